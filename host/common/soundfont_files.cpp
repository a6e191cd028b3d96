/*
 * Lists directories and soundfont files for a chooser and works out which directory it opens in or
 * moves to. Paths are plain strings split at the last slash, and stat decides what is a directory,
 * so a symbolic link to one counts as one.
 */
#include "host/common/soundfont_files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

namespace {

bool is_directory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_soundfont_name(const std::string& name) {
    // Five characters mean at least one before the extension, so a file named just ".sf2" does not
    // count.
    if (name.size() < 5) return false;
    const char* ext = name.c_str() + name.size() - 4;
    return strcasecmp(ext, ".sf2") == 0 || strcasecmp(ext, ".sf3") == 0;
}

std::string join(const std::string& dir, const std::string& name) {
    // The root already ends in a slash, so "/" and "a" give "/a", not "//a".
    return dir == "/" ? "/" + name : dir + "/" + name;
}

}  // namespace

bool list_soundfont_directory(const std::string& dir, std::vector<ChooserEntry>* out) {
    out->clear();
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    std::vector<ChooserEntry> dirs, files;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.empty() || name[0] == '.') continue;
        // The directory test comes first, so a directory named "x.sf2" is listed as a directory.
        if (is_directory(join(dir, name))) {
            dirs.push_back({name, true});
        } else if (is_soundfont_name(name)) {
            files.push_back({name, false});
        }
    }
    closedir(d);
    auto by_name = [](const ChooserEntry& a, const ChooserEntry& b) { return a.name < b.name; };
    std::sort(dirs.begin(), dirs.end(), by_name);
    std::sort(files.begin(), files.end(), by_name);
    if (dir != "/") out->push_back({"..", true});
    out->insert(out->end(), dirs.begin(), dirs.end());
    out->insert(out->end(), files.begin(), files.end());
    return true;
}

std::string chooser_enter(const std::string& dir, const std::string& name) {
    if (name != "..") return join(dir, name);
    size_t slash = dir.find_last_of('/');
    // "/a" has its only slash at 0, where substr would give an empty string instead of the root.
    if (slash == std::string::npos || slash == 0) return "/";
    return dir.substr(0, slash);
}

std::string chooser_start_directory(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos) {
        std::string dir = slash == 0 ? "/" : path.substr(0, slash);
        if (is_directory(dir)) return dir;
    }
    if (is_directory("/usr/share/sounds/sf2")) return "/usr/share/sounds/sf2";
    const char* home = std::getenv("HOME");
    if (home && *home == '/' && is_directory(home)) return home;
    return "/";
}
