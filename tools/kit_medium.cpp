// novari-kit medium: lays out a distribution medium from a manifest.
//
// The manifest has one statement a line ('#' starts a comment line):
//
//   file PATH SOURCE        copy SOURCE to PATH on the medium
//   pak PATH SOURCE...      an archive of the sources, keyed by their file names
//
// PATH is the file's place on the medium, with '\' or '/' between names
// (BIN\WNOVARI.EXE); SOURCE a host path relative to the manifest. The
// medium directory must be missing or empty, so that nothing of an older
// medium stays behind, and the same manifest and sources always give the
// same files.
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>

#include "tools/kit.h"

namespace {

std::string directory_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// A medium path: names of letters, digits and ._-, joined by '\' or '/';
// never absolute, never "..".
bool medium_path(const std::string& text, std::string* host_relative) {
    std::string out, name;
    auto end_name = [&] {
        if (name.empty() || name == "." || name == "..") return false;
        out += (out.empty() ? "" : "/") + name;
        name.clear();
        return true;
    };
    for (char c : text) {
        if (c == '\\' || c == '/') {
            if (!end_name()) return false;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-') {
            name += c;
        } else {
            return false;
        }
    }
    if (!end_name()) return false;
    *host_relative = out;
    return true;
}

bool directory_is_empty_or_missing(const char* dir) {
    DIR* d = opendir(dir);
    if (!d) return true;
    bool empty = true;
    while (dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) empty = false;
    closedir(d);
    return empty;
}

// Makes the directories above a file.
void make_parents(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0777);
}

bool copy_file(const std::string& from, const std::string& to) {
    unsigned char* data = nullptr;
    size_t size = 0;
    if (!kit_read_file(from.c_str(), &data, &size)) return false;
    bool ok = kit_write_file(to.c_str(), data, size);
    std::free(data);
    return ok;
}

struct MediumStep {
    int line;
    bool pak;
    std::string path;                  // host path under the medium directory
    std::vector<std::string> sources;  // host paths
};

bool read_manifest(const char* manifest, const std::string& dir, std::vector<MediumStep>* steps) {
    unsigned char* data = nullptr;
    size_t size = 0;
    if (!kit_read_file(manifest, &data, &size)) return kit_fail("cannot read %s", manifest), false;
    std::istringstream in(std::string(reinterpret_cast<char*>(data), size));
    std::free(data);
    std::string base = directory_of(manifest), line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        std::string kind, path, source;
        if (!(words >> kind) || kind[0] == '#') continue;
        MediumStep step{number, kind == "pak", "", {}};
        std::string relative;
        if ((kind != "file" && kind != "pak") || !(words >> path))
            return kit_fail("%s:%d: expected 'file PATH SOURCE' or 'pak PATH SOURCE...'", manifest, number), false;
        if (!medium_path(path, &relative))
            return kit_fail("%s:%d: '%s' is no path on a medium", manifest, number, path.c_str()), false;
        step.path = dir + "/" + relative;
        while (words >> source) step.sources.push_back(base + source);
        if (step.sources.empty() || (!step.pak && step.sources.size() != 1))
            return kit_fail("%s:%d: 'file' takes one source, 'pak' one or more", manifest, number), false;
        for (const MediumStep& s : *steps)
            if (s.path == step.path)
                return kit_fail("%s:%d: %s is already on the medium", manifest, number, path.c_str()), false;
        steps->push_back(step);
    }
    if (steps->empty()) return kit_fail("%s: no files", manifest), false;
    return true;
}

int medium_build(const char* manifest, const char* dir) {
    if (!directory_is_empty_or_missing(dir))
        return kit_fail("%s is not empty: a medium is built into a new directory", dir);
    std::vector<MediumStep> steps;
    if (!read_manifest(manifest, dir, &steps)) return 1;
    mkdir(dir, 0777);
    int files = 0, entries = 0;
    for (const MediumStep& s : steps) {
        make_parents(s.path);
        if (s.pak) {
            if (kit_pak_build(s.sources, s.path.c_str()) != 0) return 1;
            entries += static_cast<int>(s.sources.size());
        } else if (!copy_file(s.sources[0], s.path)) {
            return kit_fail("%s:%d: cannot copy %s to %s", manifest, s.line, s.sources[0].c_str(),
                            s.path.c_str());
        }
        ++files;
    }
    std::printf("medium %s: %d files, %d in archives\n", dir, files, entries);
    return 0;
}

}  // namespace

int kit_medium(int argc, char** argv) {
    if (argc == 4 && !std::strcmp(argv[1], "build")) return medium_build(argv[2], argv[3]);
    std::fprintf(stderr, "usage: novari-kit medium build MANIFEST DIR\n");
    return 2;
}
