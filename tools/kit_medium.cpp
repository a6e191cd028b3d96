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

#include "host/common/safe_write.h"
#include "tools/kit.h"

namespace {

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

// Copied a piece at a time: a large file costs no memory.
bool copy_file(const std::string& from, const std::string& to) {
    FILE* in = std::fopen(from.c_str(), "rb");
    struct stat st;
    SafeOutput out;
    if (!in || fstat(fileno(in), &st) != 0 || !S_ISREG(st.st_mode) || !safe_output_open(to.c_str(), &out)) {
        if (in) std::fclose(in);
        return false;
    }
    bool ok = kit_copy_bytes(in, static_cast<uint64_t>(st.st_size), out.file);
    std::fclose(in);
    if (!ok) {
        safe_output_abandon(&out);
        return false;
    }
    return safe_output_commit(&out);
}

struct MediumStep {
    bool pak;
    std::string path;                  // host path under the medium directory
    std::vector<std::string> sources;  // host paths
};

bool medium_step(const std::string& line, const std::string& base, const char* dir,
                 std::vector<MediumStep>* steps, std::string* error) {
    std::istringstream words(line);
    std::string kind, path, source, relative;
    words >> kind;
    if ((kind != "file" && kind != "pak") || !(words >> path))
        return *error = "expected 'file PATH SOURCE' or 'pak PATH SOURCE...'", false;
    if (!medium_path(path, &relative)) return *error = "'" + path + "' is no path on a medium", false;
    MediumStep step{kind == "pak", std::string(dir) + "/" + relative, {}};
    while (words >> source) step.sources.push_back(base + source);
    if (step.sources.empty() || (!step.pak && step.sources.size() != 1))
        return *error = "'file' takes one source, 'pak' one or more", false;
    for (const MediumStep& s : *steps)
        if (s.path == step.path) return *error = path + " is already on the medium", false;
    steps->push_back(step);
    return true;
}

int medium_build(const char* manifest, const char* dir) {
    if (!directory_is_empty_or_missing(dir))
        return kit_fail("%s is not empty: a medium is built into a new directory", dir);
    std::vector<MediumStep> steps;
    std::string base = kit_directory_of(manifest);
    if (!kit_read_manifest(manifest, [&](const std::string& line, std::string* error) {
            return medium_step(line, base, dir, &steps, error);
        }))
        return 1;
    if (steps.empty()) return kit_fail("%s: no files", manifest);
    mkdir(dir, 0777);
    int files = 0, entries = 0;
    for (const MediumStep& s : steps) {
        make_parents(s.path);
        if (s.pak) {
            if (kit_pak_build(s.sources, s.path.c_str()) != 0) return 1;
            entries += static_cast<int>(s.sources.size());
        } else if (!copy_file(s.sources[0], s.path)) {
            return kit_fail("cannot copy %s to %s", s.sources[0].c_str(), s.path.c_str());
        }
        ++files;
    }
    std::printf("medium %s: %d files, %d in archives\n", dir, files, entries);
    return 0;
}

}  // namespace

int kit_medium(int argc, char** argv) {
    if (argc == 4 && !std::strcmp(argv[1], "build")) return medium_build(argv[2], argv[3]);
    return kit_fail("usage: medium build MANIFEST DIR");
}
