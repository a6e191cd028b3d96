// novari-kit pak: build, list and extract the archive EDOFILE.PAK.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/common/safe_write.h"
#include "host/host.h"
#include "resources/little_endian.h"
#include "resources/resource.h"
#include "tools/kit.h"

namespace {

constexpr size_t MAX_ENTRIES = 32767;  // the count is a signed 16-bit number

struct PakEntry {
    char key[ARCHIVE_KEY_LENGTH + 1];
    uint32_t offset;
};

void append_le(std::string* out, uint32_t v, size_t bytes) {
    uint8_t le[4];
    put_u32(le, v);
    out->append(reinterpret_cast<const char*>(le), bytes);
}

// The directory as the game reads it: a count that does not fit the file is
// limited to the entries the file holds.
std::vector<PakEntry> read_directory(const unsigned char* data, size_t size) {
    std::vector<PakEntry> entries;
    if (size < 2) return entries;
    long count = get_i16(data);
    for (long i = 0; i < count && 2 + (i + 1) * ARCHIVE_ENTRY_SIZE <= size; ++i) {
        const unsigned char* record = data + 2 + i * ARCHIVE_ENTRY_SIZE;
        PakEntry e;
        std::memcpy(e.key, record, sizeof e.key);
        e.offset = get_u32(record + 12);
        entries.push_back(e);
    }
    return entries;
}

std::string base_name(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// The 11 characters of a key, for the terminal: Shift-JIS shown in UTF-8,
// control bytes of a damaged directory (a zero, a line end) as \xNN, so that
// each entry stays on one line.
std::string key_text(const char* key) {
    std::string out, run;
    auto flush = [&] {
        char utf8[ARCHIVE_KEY_LENGTH * 3 + 1];
        host_sjis_to_utf8(run.c_str(), utf8, sizeof utf8);
        out += utf8;
        run.clear();
    };
    for (size_t i = 0; i < ARCHIVE_KEY_LENGTH; ++i) {
        auto b = static_cast<unsigned char>(key[i]);
        if (b >= 0x20 && b != 0x7F) {
            run += static_cast<char>(b);
            continue;
        }
        flush();
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
        out += escaped;
    }
    flush();
    return out;
}

// The key of a name as the game asks for it: host and command-line names are
// UTF-8, the game's names Shift-JIS. False with the error printed when the
// name has no Shift-JIS form.
bool sjis_key(const std::string& utf8, char key[ARCHIVE_KEY_LENGTH + 1]) {
    std::string sjis(utf8.size() * 2 + 4, '\0');
    if (!host_utf8_to_sjis(utf8.c_str(), sjis.data(), sjis.size())) {
        kit_fail("'%s' has no Shift-JIS form", utf8.c_str());
        return false;
    }
    archive_key(sjis.c_str(), key);
    return true;
}

// Empty files point at the archive's end: the entries carry no lengths, so
// an empty file sharing its offset with the next file would extract as that
// file's bytes.
int pak_build(int count, char** files, const char* out_path) {
    if (count > static_cast<int>(MAX_ENTRIES)) return kit_fail("at most %zu files fit an archive", MAX_ENTRIES);
    std::vector<std::string> keys, contents;
    uint64_t end = 2 + ARCHIVE_ENTRY_SIZE * static_cast<uint64_t>(count);
    for (int i = 0; i < count; ++i) {
        char key[ARCHIVE_KEY_LENGTH + 1];
        if (!sjis_key(base_name(files[i]), key)) return 1;
        for (size_t k = 0; k < keys.size(); ++k) {
            if (keys[k] == key)
                return kit_fail("%s and %s share the key \"%s\"", files[k], files[i],
                                key_text(key).c_str());
        }
        keys.push_back(key);
        unsigned char* bytes;
        size_t size;
        if (!kit_read_file(files[i], &bytes, &size)) return kit_fail("cannot read %s", files[i]);
        contents.emplace_back(reinterpret_cast<const char*>(bytes), size);
        std::free(bytes);
        end += size;
        if (end > UINT32_MAX) return kit_fail("the archive would pass 4 GiB at %s", files[i]);
    }
    std::string archive;
    append_le(&archive, static_cast<uint32_t>(count), 2);
    uint32_t offset = static_cast<uint32_t>(2 + ARCHIVE_ENTRY_SIZE * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        archive.append(keys[i].c_str(), ARCHIVE_KEY_LENGTH + 1);
        append_le(&archive, contents[i].empty() ? static_cast<uint32_t>(end) : offset, 4);
        offset += static_cast<uint32_t>(contents[i].size());
    }
    for (const std::string& c : contents) archive += c;
    if (!write_file_safely(out_path, archive.data(), archive.size()))
        return kit_fail("cannot write %s", out_path);
    return 0;
}

bool read_archive(const char* path, unsigned char** data, size_t* size) {
    if (kit_read_file(path, data, size)) return true;
    kit_fail("cannot read %s", path);
    return false;
}

int pak_list(const char* path) {
    unsigned char* data;
    size_t size;
    if (!read_archive(path, &data, &size)) return 1;
    for (const PakEntry& e : read_directory(data, size)) {
        std::printf("\"%s\" %u\n", key_text(e.key).c_str(), e.offset);
    }
    std::free(data);
    return 0;
}

// The bytes of an entry run to the next larger offset of any entry, or to
// the end of the file.
int pak_extract(const char* path, const char* name, const char* out_path) {
    unsigned char* data;
    size_t size;
    if (!read_archive(path, &data, &size)) return 1;
    std::vector<PakEntry> entries = read_directory(data, size);
    char key[ARCHIVE_KEY_LENGTH + 1];
    // A virtual path (@a:title.edo) stands for its file name, as in open_resource.
    if (!sjis_key(resolve_virtual_path(name), key)) {
        std::free(data);
        return 1;
    }
    const PakEntry* found = nullptr;
    for (const PakEntry& e : entries) {
        if (std::memcmp(e.key, key, sizeof key) == 0) {
            found = &e;
            break;
        }
    }
    int result = 0;
    if (!found) {
        result = kit_fail("%s: no entry \"%s\" for %s", path, key_text(key).c_str(), name);
    } else if (found->offset > size) {
        result = kit_fail("%s: the entry for %s starts at %u, past the end (%zu bytes)", path, name,
                          found->offset, size);
    } else {
        uint64_t end = size;
        for (const PakEntry& e : entries) {
            if (e.offset > found->offset && e.offset < end) end = e.offset;
        }
        if (!write_file_safely(out_path, data + found->offset, end - found->offset))
            result = kit_fail("cannot write %s", out_path);
    }
    std::free(data);
    return result;
}

}  // namespace

int kit_pak_build(const std::vector<std::string>& files, const char* out_path) {
    std::vector<char*> names;
    for (const std::string& f : files) names.push_back(const_cast<char*>(f.c_str()));
    return pak_build(static_cast<int>(names.size()), names.data(), out_path);
}

int kit_pak(int argc, char** argv) {
    const char* op = argc > 1 ? argv[1] : "";
    if (!std::strcmp(op, "build") && argc >= 3) return pak_build(argc - 3, argv + 3, argv[2]);
    if (!std::strcmp(op, "list") && argc == 3) return pak_list(argv[2]);
    if (!std::strcmp(op, "extract") && argc == 5) return pak_extract(argv[2], argv[3], argv[4]);
    return kit_fail("usage: pak build OUT FILE... | pak list PAK | pak extract PAK NAME OUT");
}
