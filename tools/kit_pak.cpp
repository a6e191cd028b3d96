// novari-kit pak: build, list and extract the archive EDOFILE.PAK.
#include <sys/stat.h>

#include <cstdio>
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

void append_le(std::string* out, uint32_t v, size_t bytes) {
    uint8_t le[4];
    put_u32(le, v);
    out->append(reinterpret_cast<const char*>(le), bytes);
}

// An open archive: its size and its directory as the game reads it (a count
// that does not fit the file is limited to the entries the file holds). Only
// the directory is read; an entry is read when it is extracted.
struct PakFile {
    FILE* file = nullptr;
    uint64_t size = 0;
    std::vector<ArchiveEntry> entries;
    ~PakFile() {
        if (file) std::fclose(file);
    }
};

// False, with the error printed, for a file that cannot be read or holds no
// archive at all: too short for the count, a negative count, or a count with
// not one entry in the file (an archive of no entries is the count alone).
bool open_archive(const char* path, PakFile* pak) {
    pak->file = std::fopen(path, "rb");
    struct stat st;
    if (!pak->file || fstat(fileno(pak->file), &st) != 0 || !S_ISREG(st.st_mode))
        return kit_fail("cannot read %s", path), false;
    pak->size = static_cast<uint64_t>(st.st_size);
    unsigned char count_bytes[2];
    if (pak->size < 2 || std::fread(count_bytes, 1, 2, pak->file) != 2)
        return kit_fail("%s: not an archive (too short for its entry count)", path), false;
    long count = get_i16(count_bytes);
    uint64_t fitting = (pak->size - 2) / ARCHIVE_ENTRY_SIZE;
    if (count < 0 || (count == 0 && pak->size != 2) || (count > 0 && fitting == 0))
        return kit_fail("%s: not an archive (an entry count of %ld in %llu bytes)", path, count,
                        static_cast<unsigned long long>(pak->size)),
               false;
    size_t n = archive_record_count(count_bytes, pak->size);
    std::vector<unsigned char> records(n * ARCHIVE_ENTRY_SIZE);
    if (std::fread(records.data(), 1, records.size(), pak->file) != records.size())
        return kit_fail("cannot read %s", path), false;
    for (size_t i = 0; i < n; ++i)
        pak->entries.push_back(archive_record(records.data() + i * ARCHIVE_ENTRY_SIZE));
    return true;
}

// Copies bytes [from, to) of the archive into a new output ("-": standard output).
bool copy_entry(FILE* in, uint64_t from, uint64_t to, const char* out_path) {
    SafeOutput out;
    bool to_stdout = kit_is_stdio(out_path);
    if (fseeko(in, static_cast<off_t>(from), SEEK_SET) != 0) return false;
    if (to_stdout)
        out.file = stdout;
    else if (!safe_output_open(out_path, &out))
        return false;
    char buffer[65536];
    for (uint64_t left = to - from; left > 0;) {
        size_t want = left < sizeof buffer ? static_cast<size_t>(left) : sizeof buffer;
        if (std::fread(buffer, 1, want, in) != want || std::fwrite(buffer, 1, want, out.file) != want) {
            if (!to_stdout) safe_output_abandon(&out);
            return false;
        }
        left -= want;
    }
    return to_stdout ? std::fflush(stdout) == 0 : safe_output_commit(&out);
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
    if (!kit_check_output(out_path)) return 1;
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
    if (!kit_write_file(out_path, archive.data(), archive.size()))
        return kit_fail("cannot write %s", out_path);
    return 0;
}

int pak_list(const char* path) {
    PakFile pak;
    if (!open_archive(path, &pak)) return 1;
    for (const ArchiveEntry& e : pak.entries) std::printf("\"%s\" %u\n", key_text(e.name).c_str(), e.offset);
    return 0;
}

// The bytes of an entry run to the next larger offset of any entry, or to
// the end of the file.
int pak_extract(const char* path, const char* name, const char* out_path) {
    if (!kit_check_output(out_path)) return 1;
    PakFile pak;
    if (!open_archive(path, &pak)) return 1;
    char key[ARCHIVE_KEY_LENGTH + 1];
    // A virtual path (@a:title.edo) stands for its file name, as in open_resource.
    if (!sjis_key(resolve_virtual_path(name), key)) return 1;
    const ArchiveEntry* found = nullptr;
    for (const ArchiveEntry& e : pak.entries) {
        if (std::memcmp(e.name, key, sizeof key) == 0) {
            found = &e;
            break;
        }
    }
    if (!found) return kit_fail("%s: no entry \"%s\" for %s", path, key_text(key).c_str(), name);
    if (found->offset > pak.size)
        return kit_fail("%s: the entry for %s starts at %u, past the end (%llu bytes)", path, name, found->offset,
                        static_cast<unsigned long long>(pak.size));
    uint64_t end = pak.size;
    for (const ArchiveEntry& e : pak.entries) {
        if (e.offset > found->offset && e.offset < end) end = e.offset;
    }
    if (!copy_entry(pak.file, found->offset, end, out_path)) return kit_fail("cannot write %s", out_path);
    return 0;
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
