#include "resources/resource.h"

#include <cstring>
#include <string>

#include "host/host.h"
#include "resources/little_endian.h"
#include "resources/memory.h"
#include "resources/program.h"

namespace {

// Results are built in buffers of their own. They are twice the longest
// Windows path, and a longer result is cut: the file-system view refuses
// anything that long, so a cut path can only fail to open, never name
// another file.
constexpr size_t RESULT_SIZE = HOST_MAX_PATH * 2;

struct Resources {
    char prefixes[VIRTUAL_PATH_PREFIXES][HOST_MAX_PATH];  // no operation sets them
    bool loaded;
    int count;
    ArchiveEntry* entries;
    char archive_path[HOST_MAX_PATH];
    bool pending;
    uint32_t pending_offset;
    char resolved[RESULT_SIZE];
    char replaced[RESULT_SIZE];
};

Resources& res() {
    static Resources r{};
    return r;
}

void append(char* out, const char* text) {
    size_t used = std::strlen(out);
    size_t room = RESULT_SIZE - 1 - used;
    size_t n = std::strlen(text);
    if (n > room) n = room;
    std::memcpy(out + used, text, n);
    out[used + n] = '\0';
}

// The parts of a path as the C library's path splitting gives them: drive
// "X:", directory up to its last separator, base name, extension with its dot.
struct PathParts {
    std::string drive, dir, base, ext;
};

bool is_lead_byte(char c) {
    auto b = static_cast<unsigned char>(c);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The byte after the last separator; the trail byte of a double-byte
// character (that of "表" is a backslash) is no separator.
size_t name_start(const std::string& s) {
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (is_lead_byte(s[i]) && i + 1 < s.size()) {
            ++i;
        } else if (s[i] == '\\' || s[i] == '/') {
            start = i + 1;
        }
    }
    return start;
}

PathParts split_path(const char* path) {
    PathParts p;
    std::string s = path;
    if (s.size() >= 2 && s[1] == ':' && !is_lead_byte(s[0])) {
        p.drive = s.substr(0, 2);
        s = s.substr(2);
    }
    size_t start = name_start(s);
    p.dir = s.substr(0, start);
    s = s.substr(start);
    size_t dot = s.rfind('.');
    if (dot != std::string::npos) {
        p.ext = s.substr(dot);
        s = s.substr(0, dot);
    }
    p.base = s;
    return p;
}

// Capitals of the ASCII letters; double-byte characters stay as they are.
std::string upper(std::string s) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (is_lead_byte(s[i])) {
            ++i;
        } else if (s[i] >= 'a' && s[i] <= 'z') {
            s[i] = static_cast<char>(s[i] - 'a' + 'A');
        }
    }
    return s;
}

long file_size(FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    long size = std::ftell(f);
    return std::fseek(f, 2, SEEK_SET) == 0 ? size : -1;
}

// The entries that the count names and the file holds: a damaged count
// (negative, or more entries than the file has room for) reads no further
// than the file's end.
int read_directory(FILE* f) {
    uint8_t head[2];
    if (std::fread(head, 1, 2, f) != 2) return 0;
    long size = file_size(f);
    size_t count = archive_record_count(head, size < 0 ? 0 : static_cast<uint64_t>(size));
    Resources& r = res();
    r.entries = static_cast<ArchiveEntry*>(mem_alloc(sizeof(ArchiveEntry) * count));
    int n = 0;
    uint8_t record[ARCHIVE_ENTRY_SIZE];
    while (static_cast<size_t>(n) < count && std::fread(record, 1, sizeof record, f) == sizeof record)
        r.entries[n++] = archive_record(record);
    return n;
}

// "ファイル[%s]が開けません\nリトライしますか？" with the path put in.
std::string retry_message(const char* path) {
    std::string message = SJ("ファイル[%s]が開けません\nリトライしますか？");
    message.replace(message.find("%s"), 2, path);
    return message;
}

}  // namespace

size_t archive_record_count(const uint8_t count[2], uint64_t file_size) {
    int16_t named = get_i16(count);
    uint64_t room = file_size < 2 ? 0 : (file_size - 2) / ARCHIVE_ENTRY_SIZE;
    if (named < 0) return 0;
    return static_cast<uint64_t>(named) < room ? static_cast<size_t>(named) : static_cast<size_t>(room);
}

ArchiveEntry archive_record(const uint8_t record[ARCHIVE_ENTRY_SIZE]) {
    ArchiveEntry e;
    std::memcpy(e.name, record, ARCHIVE_KEY_LENGTH + 1);
    e.offset = get_u32(record + ARCHIVE_KEY_LENGTH + 1);
    return e;
}

const char* resolve_virtual_path(const char* path) {
    if (path[0] != '@') return path;
    Resources& r = res();
    char letter = path[1];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    r.resolved[0] = '\0';
    // A letter outside A to H has no prefix slot: an empty prefix.
    if (letter >= 'A' && letter < 'A' + VIRTUAL_PATH_PREFIXES) append(r.resolved, r.prefixes[letter - 'A']);
    const char* rest = path;
    while (const char* colon = std::strchr(rest, ':')) rest = colon + 1;
    append(r.resolved, rest);
    return r.resolved;
}

void archive_key(const char* path, char out[ARCHIVE_KEY_LENGTH + 1]) {
    PathParts p = split_path(path);
    std::string base = upper(p.base + std::string(12, ' ')).substr(0, 8);
    std::string ext = upper(p.ext + std::string(4, ' ')).substr(1);
    std::string key = (base + ext).substr(0, ARCHIVE_KEY_LENGTH);
    std::memcpy(out, key.c_str(), ARCHIVE_KEY_LENGTH + 1);
}

void load_archive_directory(const char* path) {
    Resources& r = res();
    if (r.loaded) return;
    // Kept whole (up to the longest Windows path): a path cut short could
    // name another file.
    std::strncpy(r.archive_path, path, HOST_MAX_PATH - 1);
    r.archive_path[HOST_MAX_PATH - 1] = '\0';
    FILE* f = open_resource(r.archive_path, "rb");
    r.count = read_directory(f);
    close_resource(f);
    r.loaded = true;
}

const char* find_archive_entry(const char* path) {
    Resources& r = res();
    r.pending = false;
    if (!r.loaded) return path;
    char key[ARCHIVE_KEY_LENGTH + 1];
    archive_key(path, key);
    for (int i = 0; i < r.count; ++i) {
        const ArchiveEntry& e = r.entries[i];
        if (std::memcmp(e.name, key, ARCHIVE_KEY_LENGTH) == 0 && e.name[ARCHIVE_KEY_LENGTH] == '\0') {
            r.pending = true;
            r.pending_offset = e.offset;
            return r.archive_path;
        }
    }
    return path;
}

FILE* open_resource(const char* path, const char* mode) {
    Resources& r = res();
    std::string name = find_archive_entry(resolve_virtual_path(path));
    bool seek = r.pending;
    uint32_t offset = r.pending_offset;
    r.pending = false;
    FILE* f;
    while (!(f = host_fopen(name.c_str(), mode))) {
        if (!ask_ok_cancel(retry_message(name.c_str()).c_str())) exit_program(1);
    }
    if (seek) fseeko(f, static_cast<off_t>(offset), SEEK_SET);
    return f;
}

int close_resource(FILE* stream) { return std::fclose(stream); }

bool resource_exists(const char* path) {
    Resources& r = res();
    std::string name = find_archive_entry(resolve_virtual_path(path));
    bool in_archive = r.pending;
    r.pending = false;
    return in_archive || host_file_exists(name.c_str());
}

const char* replace_extension(const char* path, const char* extension) {
    Resources& r = res();
    r.replaced[0] = '\0';
    const char* rest = path;
    if (rest[0] == '@') {
        append(r.replaced, "@");
        ++rest;
    }
    PathParts p = split_path(rest);
    if (p.base.empty()) {
        r.replaced[0] = '\0';
        append(r.replaced, rest);
        return r.replaced;
    }
    if (p.base.back() == '.') p.base.pop_back();
    std::string built = p.drive + p.dir + p.base + "." + extension;
    append(r.replaced, built.c_str());
    return r.replaced;
}

int archive_entry_count() { return res().loaded ? res().count : 0; }

bool archive_entry(int index, char name[ARCHIVE_KEY_LENGTH + 2], uint32_t* offset) {
    Resources& r = res();
    if (!r.loaded || index < 0 || index >= r.count) return false;
    std::memcpy(name, r.entries[index].name, ARCHIVE_KEY_LENGTH + 1);
    name[ARCHIVE_KEY_LENGTH + 1] = '\0';
    *offset = r.entries[index].offset;
    return true;
}

void reset_resources() {
    mem_free(res().entries);
    res() = Resources{};
}
