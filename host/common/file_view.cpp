#include "host/common/file_view.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/host.h"

namespace {

constexpr int DRIVE_COUNT = 26;
constexpr int DRIVE_C = 2;
constexpr int DRIVE_D = 3;

struct FileView {
    std::string prefix;
    std::string roots[DRIVE_COUNT];  // host directory of each drive, empty = not mapped
    int current_drive = DRIVE_D;
    std::vector<std::string> current;  // components below the current drive's root
    bool windows_ready = false;        // C:\WINDOWS\SYSTEM exists
};

FileView& view() {
    static FileView v;
    return v;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_lead_byte(char c) {
    auto b = static_cast<unsigned char>(c);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The next character of a Shift-JIS text: two bytes after a lead byte.
const char* next_char(const char* s) { return (is_lead_byte(*s) && s[1]) ? s + 2 : s + 1; }

char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_name(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

// The host spelling of a component: Shift-JIS names become UTF-8.
std::string host_spelling(const std::string& component) {
    bool ascii = std::all_of(component.begin(), component.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return component;
    char utf8[HOST_MAX_PATH * 3];
    host_sjis_to_utf8(component.c_str(), utf8, sizeof utf8);
    return utf8;
}

// Windows refuses these characters in names; ':' would also name a stream.
bool valid_component(const std::string& c) {
    for (const char* s = c.c_str(); *s; s = next_char(s)) {
        if (is_lead_byte(*s)) continue;
        if (static_cast<unsigned char>(*s) < 0x20 || std::strchr("<>:\"|?*", *s)) return false;
    }
    return true;
}

// Splits a Windows path into its drive and the components below the root,
// applying "." and "..". False when the path is refused.
bool parse_windows_path(const char* path, int* drive, std::vector<std::string>* parts) {
    FileView& v = view();
    size_t length = std::strlen(path);
    if (length == 0 || length >= HOST_MAX_PATH) return false;
    // A leading '/' is a host path, a leading pair of separators a network path.
    if (path[0] == '/' || (is_separator(path[0]) && is_separator(path[1]))) return false;
    const char* rest = path;
    *drive = v.current_drive;
    if (((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') && path[1] == ':') {
        *drive = (path[0] | 0x20) - 'a';
        rest = path + 2;
    }
    if (v.roots[*drive].empty()) return false;
    parts->clear();
    if (!is_separator(*rest) && *drive == v.current_drive) *parts = v.current;
    while (*rest) {
        while (is_separator(*rest)) ++rest;
        const char* end = rest;
        while (*end && !is_separator(*end)) end = next_char(end);
        std::string c(rest, end);
        rest = end;
        if (c.empty() || c == ".") continue;
        if (c == "..") {
            if (parts->empty()) return false;  // would leave the drive's root
            parts->pop_back();
            continue;
        }
        // Windows ignores trailing dots and blanks of a name.
        while (!c.empty() && (c.back() == '.' || c.back() == ' ')) c.pop_back();
        if (c.empty() || !valid_component(c)) return false;
        parts->push_back(c);
    }
    return true;
}

// The entry of a host directory that matches a name without regard to case:
// the exact spelling first, else the smallest matching name.
bool find_entry(const std::string& dir, const std::string& name, std::string* found) {
    struct stat st;
    if (lstat((dir + "/" + name).c_str(), &st) == 0) {
        *found = name;
        return true;
    }
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    bool any = false;
    while (dirent* e = readdir(d)) {
        if (!same_name(name, e->d_name)) continue;
        if (!any || std::strcmp(e->d_name, found->c_str()) < 0) *found = e->d_name;
        any = true;
    }
    closedir(d);
    return any;
}

bool real_path(const std::string& path, std::string* out) {
    char buffer[PATH_MAX];
    if (!realpath(path.c_str(), buffer)) return false;
    *out = buffer;
    return true;
}

bool inside(const std::string& path, const std::string& root) {
    if (root == "/") return true;
    return path.compare(0, root.size(), root) == 0 &&
           (path.size() == root.size() || path[root.size()] == '/');
}

// An existing host path is confined when it resolves inside a mapped drive.
bool confined(const std::string& existing) {
    std::string real;
    if (!real_path(existing, &real)) return false;  // a dangling link leads nowhere we know
    for (const std::string& root : view().roots) {
        std::string real_root;
        if (!root.empty() && real_path(root, &real_root) && inside(real, real_root)) return true;
    }
    return false;
}

bool make_directory(const std::string& path) { return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST; }

// The prefix with the directories above it: on a fresh account even
// ~/.local/share may not exist yet.
void make_directories(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        make_directory(path.substr(0, slash));
    make_directory(path);
}

// Drive C: with its Windows and system directories comes into being the first
// time any path is used.
void prepare_drive_c() {
    FileView& v = view();
    if (v.windows_ready || v.prefix.empty()) return;
    v.windows_ready = true;
    make_directories(v.prefix);
    make_directory(v.roots[DRIVE_C]);
    std::string windows;
    if (!find_entry(v.roots[DRIVE_C], "WINDOWS", &windows)) windows = "WINDOWS";
    std::string windows_dir = v.roots[DRIVE_C] + "/" + windows;
    make_directory(windows_dir);
    std::string system;
    if (!find_entry(windows_dir, "SYSTEM", &system)) make_directory(windows_dir + "/SYSTEM");
}

bool map_parts(int drive, const std::vector<std::string>& parts, std::string* out) {
    std::string host = view().roots[drive];
    std::string existing = host;
    bool exists = true;
    for (const std::string& part : parts) {
        std::string name = host_spelling(part);
        if (exists) {
            std::string found;
            exists = find_entry(host, name, &found);
            if (exists) name = found;
        }
        host += "/" + name;
        if (exists) existing = host;
    }
    if (!confined(existing)) return false;
    *out = host;
    return true;
}

// The Windows spelling of a host path below a drive's root; false when a
// name has no Shift-JIS form.
bool windows_parts_of(const std::string& relative, std::vector<std::string>* parts) {
    parts->clear();
    size_t start = 0;
    while (start < relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        if (end > start) {
            char sjis[HOST_MAX_PATH];
            if (!host_utf8_to_sjis(relative.substr(start, end - start).c_str(), sjis, sizeof sjis))
                return false;
            parts->push_back(sjis);
        }
        start = end + 1;
    }
    return true;
}

}  // namespace

void file_view_configure(const char* prefix_dir, const char* start_dir) {
    // Copied first: a caller may pass the view's own prefix, which the reset clears.
    std::string prefix = prefix_dir, start = start_dir;
    FileView& v = view();
    v = FileView{};
    v.prefix = prefix;
    while (v.prefix.size() > 1 && v.prefix.back() == '/') v.prefix.pop_back();
    v.roots[DRIVE_C] = v.prefix + "/drive_c";
    std::string real_start, real_c;
    if (real_path(start, &real_start)) start = real_start;
    if (real_path(v.roots[DRIVE_C], &real_c) && inside(start, real_c) &&
        windows_parts_of(start.substr(real_c.size()), &v.current)) {
        v.current_drive = DRIVE_C;
        return;
    }
    v.roots[DRIVE_D] = start;
    v.current_drive = DRIVE_D;
}

bool file_view_map(const char* windows_path, std::string* host_path) {
    if (!windows_path) return false;
    prepare_drive_c();
    int drive;
    std::vector<std::string> parts;
    return parse_windows_path(windows_path, &drive, &parts) && map_parts(drive, parts, host_path);
}

std::string file_view_current_directory() {
    FileView& v = view();
    std::string out(1, static_cast<char>('A' + v.current_drive));
    out += ":\\";
    for (size_t i = 0; i < v.current.size(); ++i) {
        if (i) out += '\\';
        out += v.current[i];
    }
    return out;
}

bool file_view_set_current_directory(const char* windows_path) {
    if (!windows_path) return false;
    prepare_drive_c();
    int drive;
    std::vector<std::string> parts;
    std::string host;
    struct stat st;
    if (!parse_windows_path(windows_path, &drive, &parts) || !map_parts(drive, parts, &host) ||
        stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    view().current_drive = drive;
    view().current = parts;
    return true;
}

bool file_view_is_drive_root(const char* windows_path) {
    int drive;
    std::vector<std::string> parts;
    return windows_path && parse_windows_path(windows_path, &drive, &parts) && parts.empty();
}

size_t windows_name_start(const char* windows_path) {
    size_t start = 0;
    for (const char* s = windows_path; *s; s = next_char(s)) {
        if (is_separator(*s) || *s == ':') start = static_cast<size_t>(s - windows_path) + 1;
    }
    return start;
}

const std::string& file_view_prefix() { return view().prefix; }

uint32_t file_view_drives() {
    uint32_t bits = 0;
    for (int d = 0; d < DRIVE_COUNT; ++d) {
        if (!view().roots[d].empty()) bits |= 1u << d;
    }
    return bits;
}

uint32_t host_logical_drives() { return file_view_drives(); }

namespace {
std::string stand_in_path;
}

void file_view_set_stand_in(const char* host_path) { stand_in_path = host_path ? host_path : ""; }

const char* file_view_stand_in() { return stand_in_path.empty() ? nullptr : stand_in_path.c_str(); }
