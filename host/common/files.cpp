// The file functions of the host seam, over the file-system view.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/common/file_read.h"
#include "host/common/file_view.h"
#include "host/common/safe_write.h"
#include "host/host.h"

namespace {

// Windows' convention for texts given into a buffer: the length without the
// terminator, or the size needed (with it) when the buffer is too small.
size_t give_text(const std::string& text, char* out, size_t out_size) {
    if (!out || out_size <= text.size()) return text.size() + 1;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return text.size();
}

bool map(const char* path, std::string* host) {
    if (file_view_map(path, host)) return true;
    errno = ENOENT;
    return false;
}

bool host_stat(const char* path, struct stat* st) {
    std::string host;
    return map(path, &host) && stat(host.c_str(), st) == 0;
}

// The length of the character at s: two bytes after a Shift-JIS lead byte.
size_t char_length(const char* s) {
    auto b = static_cast<unsigned char>(*s);
    return ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && s[1] ? 2 : 1;
}

// One character of a pattern against one of a name: ASCII letters without
// regard to case, double-byte characters exactly.
bool same_char(const char* p, const char* n) {
    size_t length = char_length(p);
    if (length != char_length(n)) return false;
    if (length == 2) return p[0] == n[0] && p[1] == n[1];
    auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
    return up(*p) == up(*n);
}

// Windows wildcards: '*' any run, '?' one character (a double-byte character
// is one); "*.*" matches every name, with or without a dot.
bool wildcard_match(const char* pattern, const char* name) {
    if (std::strcmp(pattern, "*.*") == 0) return true;
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern && (*pattern == '?' || same_char(pattern, name))) {
            pattern += *pattern == '?' ? 1 : char_length(pattern);
            name += char_length(name);
        } else if (star) {
            pattern = star + 1;
            resume += char_length(resume);
            name = resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

struct FindState {
    std::vector<HostFindData> entries;
    size_t next = 0;
};

bool list_directory(const std::string& host_dir, const char* pattern, bool is_root,
                    std::vector<HostFindData>* entries) {
    DIR* d = opendir(host_dir.c_str());
    if (!d) return false;
    while (dirent* e = readdir(d)) {
        bool dot = !std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..");
        if (dot && is_root) continue;  // a drive's root has no "." and ".."
        HostFindData data{};
        if (!host_utf8_to_sjis(e->d_name, data.name, sizeof data.name)) continue;
        if (std::strlen(e->d_name) >= sizeof data.name) continue;
        if (!wildcard_match(pattern, data.name)) continue;
        struct stat st;
        if (stat((host_dir + "/" + e->d_name).c_str(), &st) != 0) continue;
        data.is_directory = S_ISDIR(st.st_mode);
        data.size = data.is_directory ? 0 : static_cast<uint64_t>(st.st_size);
        entries->push_back(data);
    }
    closedir(d);
    std::sort(entries->begin(), entries->end(),
              [](const HostFindData& a, const HostFindData& b) { return std::strcmp(a.name, b.name) < 0; });
    return true;
}

// Writes safely and tells the event log, which records every file written.
bool write_and_log(const char* windows_path, const std::string& host, const void* data, size_t size) {
    if (!write_file_safely(host.c_str(), data, size)) return false;
    char utf8[HOST_MAX_PATH * 3];
    host_sjis_to_utf8(windows_path, utf8, sizeof utf8);
    host_log("write %s", utf8);
    return true;
}

}  // namespace

FILE* host_fopen(const char* path, const char* mode) {
    std::string host;
    const char* stand_in = mode[0] == 'r' ? file_view_stand_in() : nullptr;
    if (!map(path, &host)) return stand_in ? std::fopen(stand_in, mode) : nullptr;
    // A directory is not a file to open, as on Windows (Linux would give a
    // stream whose reads fail).
    struct stat st;
    if (stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return nullptr;
    }
    FILE* f = std::fopen(host.c_str(), mode);
    if (!f && errno == ENOENT && stand_in) return std::fopen(stand_in, mode);
    return f;
}

bool host_map_path(const char* path, char* host_path, size_t host_path_size) {
    std::string host;
    if (!file_view_map(path, &host) || host.size() >= host_path_size) return false;
    std::memcpy(host_path, host.c_str(), host.size() + 1);
    return true;
}

size_t host_get_current_directory(char* out, size_t out_size) {
    return give_text(file_view_current_directory(), out, out_size);
}

bool host_set_current_directory(const char* path) { return file_view_set_current_directory(path); }

size_t host_get_windows_directory(char* out, size_t out_size) {
    std::string unused;
    file_view_map("C:\\", &unused);  // makes the directories on first use
    return give_text("C:\\WINDOWS", out, out_size);
}

size_t host_get_system_directory(char* out, size_t out_size) {
    std::string unused;
    file_view_map("C:\\", &unused);
    return give_text("C:\\WINDOWS\\SYSTEM", out, out_size);
}

bool host_create_directory(const char* path) {
    std::string host;
    return map(path, &host) && mkdir(host.c_str(), 0777) == 0;
}

bool host_remove_directory(const char* path) {
    std::string host;
    if (file_view_is_drive_root(path) || !map(path, &host)) return false;
    return rmdir(host.c_str()) == 0;
}

bool host_delete_file(const char* path) {
    std::string host;
    struct stat st;
    if (!map(path, &host) || lstat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    // A read-only file is not deleted, as on Windows.
    if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) return false;
    return unlink(host.c_str()) == 0;
}

bool host_copy_file(const char* from, const char* to, bool fail_if_exists) {
    std::string source, target, data;
    struct stat st;
    if (!map(from, &source) || !map(to, &target) || stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (fail_if_exists && access(target.c_str(), F_OK) == 0) return false;
    if (!read_host_file(source.c_str(), SIZE_MAX, &data) ||
        !write_and_log(to, target, data.data(), data.size()))
        return false;
    // The copy takes the source's attributes, the read-only one among them.
    chmod(target.c_str(), st.st_mode & 07777);
    return true;
}

bool host_file_exists(const char* path) {
    struct stat st;
    return host_stat(path, &st) && !S_ISDIR(st.st_mode);
}

bool host_directory_exists(const char* path) {
    struct stat st;
    return host_stat(path, &st) && S_ISDIR(st.st_mode);
}

bool host_set_file_attributes(const char* path, uint32_t attributes) {
    constexpr uint32_t READONLY = 0x01;
    std::string host;
    struct stat st;
    if (!map(path, &host) || stat(host.c_str(), &st) != 0) return false;
    mode_t mode = st.st_mode & 07777;
    mode = (attributes & READONLY) ? (mode & ~S_IWUSR) : (mode | S_IWUSR);
    return chmod(host.c_str(), mode) == 0;
}

bool host_write_file(const char* path, const void* data, size_t size) {
    std::string host;
    return map(path, &host) && write_and_log(path, host, data, size);
}

HostFindHandle host_find_first(const char* pattern, HostFindData* out) {
    if (!pattern) return nullptr;
    // The directory keeps its separator, so "D:\" stays the root.
    size_t cut = windows_name_start(pattern);
    std::string dir = cut ? std::string(pattern, cut) : ".";
    std::string name = pattern + cut;
    std::string host;
    auto* state = new FindState;
    if (name.empty() || !map(dir.c_str(), &host) ||
        !list_directory(host, name.c_str(), file_view_is_drive_root(dir.c_str()), &state->entries) ||
        state->entries.empty()) {
        delete state;
        return nullptr;
    }
    *out = state->entries[state->next++];
    return state;
}

bool host_find_next(HostFindHandle handle, HostFindData* out) {
    auto* state = static_cast<FindState*>(handle);
    if (!state || state->next >= state->entries.size()) return false;
    *out = state->entries[state->next++];
    return true;
}

void host_find_close(HostFindHandle handle) { delete static_cast<FindState*>(handle); }
