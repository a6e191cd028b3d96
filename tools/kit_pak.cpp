// novari-kit pak: build, list and extract the archive EDOFILE.PAK.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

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
    if (fseeko(in, static_cast<off_t>(from), SEEK_SET) != 0 || !kit_output_open(out_path, &out)) return false;
    if (!kit_copy_bytes(in, to - from, out.file)) {
        kit_output_abandon(&out);
        return false;
    }
    return kit_output_commit(&out);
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

// Whether a Shift-JIS file name fits a key whole: at most 8 bytes before
// its last dot and 3 after it.
bool fits_key(const std::string& sjis) {
    size_t dot = sjis.rfind('.');
    size_t base = dot == std::string::npos ? sjis.size() : dot;
    size_t ext = dot == std::string::npos ? 0 : sjis.size() - dot - 1;
    return base <= 8 && ext <= 3;
}

// The key of a name as the game asks for it: host and command-line names are
// UTF-8, the game's names Shift-JIS. False with the error printed when the
// name has no Shift-JIS form, or (with whole) when the key would cut it.
bool sjis_key(const std::string& utf8, char key[ARCHIVE_KEY_LENGTH + 1], bool whole = false) {
    std::string sjis(utf8.size() * 2 + 4, '\0');
    if (!host_utf8_to_sjis(utf8.c_str(), sjis.data(), sjis.size())) {
        kit_fail("'%s' has no Shift-JIS form", utf8.c_str());
        return false;
    }
    sjis.resize(std::strlen(sjis.c_str()));
    if (whole && !fits_key(sjis)) {
        kit_fail(
            "'%s' does not fit an archive key (8 characters, a dot, 3; Shift-JIS bytes): "
            "rename it, or give --cut-names",
            utf8.c_str());
        return false;
    }
    archive_key(sjis.c_str(), key);
    return true;
}

// A host file name for a key: its name and extension without the padding,
// in UTF-8. Bytes that a host name cannot hold safely (a slash, control
// bytes) and the names "." and ".." are written as %XX, so that no entry of
// a damaged archive can name a path outside the directory.
std::string file_name_of(const char* key) {
    std::string base(key, 8), ext(key + 8, ARCHIVE_KEY_LENGTH - 8);
    base.erase(base.find_last_not_of(' ') + 1);
    ext.erase(ext.find_last_not_of(' ') + 1);
    std::string name = ext.empty() ? base : base + "." + ext, sjis;
    for (unsigned char c : name) {
        bool unsafe = c < 0x20 || c == 0x7F || c == '/' || c == '%';
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", c);
        sjis += unsafe ? std::string(escaped) : std::string(1, static_cast<char>(c));
    }
    if (sjis.empty() || sjis == "." || sjis == "..") sjis = "%2E" + sjis;
    // Shift-JIS trail bytes are never '/' or control bytes: the escapes
    // above leave every character whole.
    char utf8[ARCHIVE_KEY_LENGTH * 9 + 8];
    return host_sjis_to_utf8(sjis.c_str(), utf8, sizeof utf8) ? std::string(utf8) : sjis;
}

// The size of an entry: from its offset to the next larger offset of any
// entry, or to the end of the file.
uint64_t entry_end(const PakFile& pak, const ArchiveEntry& entry) {
    uint64_t end = pak.size;
    for (const ArchiveEntry& e : pak.entries) {
        if (e.offset > entry.offset && e.offset < end) end = e.offset;
    }
    return end;
}

// A file of an archive being built. Its size is known before any byte is
// read (a file larger than an archive holds is refused at once), its bytes
// are copied when the archive is written; standard input, which has no size
// beforehand, is held.
struct PakSource {
    const char* path;
    uint64_t size = 0;
    bool held = false;
    std::string bytes;
};

// False, with the error printed, when the file cannot be read or would take
// the archive past room bytes.
bool size_source(PakSource* s, uint64_t room) {
    if (kit_is_stdio(s->path)) {
        unsigned char* data;
        size_t size;
        if (!kit_read_file(s->path, &data, &size, static_cast<size_t>(room)))
            return kit_fail("cannot read %s", s->path), false;
        s->bytes.assign(reinterpret_cast<const char*>(data), size);
        std::free(data);
        s->size = size;
        s->held = true;
    } else {
        struct stat st;
        if (stat(s->path, &st) != 0 || !S_ISREG(st.st_mode)) return kit_fail("cannot read %s", s->path), false;
        s->size = static_cast<uint64_t>(st.st_size);
    }
    if (s->size > room) return kit_fail("the archive would pass 4 GiB at %s", s->path), false;
    return true;
}

// The bytes of a source, exactly as many as its size said.
bool write_source(const PakSource& s, FILE* out) {
    if (s.held) return std::fwrite(s.bytes.data(), 1, s.bytes.size(), out) == s.bytes.size();
    FILE* in = std::fopen(s.path, "rb");
    if (!in) return false;
    bool ok = kit_copy_bytes(in, s.size, out);
    std::fclose(in);
    return ok;
}

// Empty files point at the archive's end: the entries carry no lengths, so
// an empty file sharing its offset with the next file would extract as that
// file's bytes.
int pak_build(int count, char** files, const char* out_path, bool cut_names) {
    if (!kit_check_output(out_path)) return 1;
    if (count > static_cast<int>(MAX_ENTRIES))
        return kit_fail("at most %zu files fit an archive", MAX_ENTRIES);
    std::vector<std::string> keys;
    std::vector<PakSource> sources;
    uint64_t end = 2 + ARCHIVE_ENTRY_SIZE * static_cast<uint64_t>(count);
    for (int i = 0; i < count; ++i) {
        char key[ARCHIVE_KEY_LENGTH + 1];
        if (!sjis_key(base_name(files[i]), key, !cut_names)) return 1;
        for (size_t k = 0; k < keys.size(); ++k) {
            if (keys[k] == key)
                return kit_fail("%s and %s share the key \"%s\"", files[k], files[i], key_text(key).c_str());
        }
        keys.push_back(key);
        sources.push_back(PakSource{files[i]});
        if (!size_source(&sources.back(), UINT32_MAX - end)) return 1;
        end += sources.back().size;
    }
    std::string directory;
    append_le(&directory, static_cast<uint32_t>(count), 2);
    uint32_t offset = static_cast<uint32_t>(2 + ARCHIVE_ENTRY_SIZE * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        directory.append(keys[i].c_str(), ARCHIVE_KEY_LENGTH + 1);
        append_le(&directory, sources[i].size == 0 ? static_cast<uint32_t>(end) : offset, 4);
        offset += static_cast<uint32_t>(sources[i].size);
    }
    SafeOutput out;
    if (!kit_output_open(out_path, &out)) return kit_write_failed(out_path);
    if (std::fwrite(directory.data(), 1, directory.size(), out.file) != directory.size()) {
        kit_output_abandon(&out);
        return kit_write_failed(out_path);
    }
    for (const PakSource& s : sources) {
        if (!write_source(s, out.file)) {
            bool write_failed = std::ferror(out.file);
            kit_output_abandon(&out);
            if (write_failed) return kit_write_failed(out_path);
            // A file that got shorter since its size was taken ends early.
            return kit_fail("cannot copy %s into %s", s.path, out_path);
        }
    }
    if (!kit_output_commit(&out)) return kit_write_failed(out_path);
    return 0;
}

int pak_list(const char* path) {
    PakFile pak;
    if (!open_archive(path, &pak)) return 1;
    for (const ArchiveEntry& e : pak.entries) {
        uint64_t size = e.offset > pak.size ? 0 : entry_end(pak, e) - e.offset;
        std::printf("\"%s\" %u %llu\n", key_text(e.name).c_str(), e.offset,
                    static_cast<unsigned long long>(size));
    }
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
        return kit_fail("%s: the entry for %s starts at %u, past the end (%llu bytes)", path, name,
                        found->offset, static_cast<unsigned long long>(pak.size));
    if (!copy_entry(pak.file, found->offset, entry_end(pak, *found), out_path))
        return kit_write_failed(out_path);
    return 0;
}

// Every entry into a new directory beside DIR that takes its place once all
// are written. An entry whose key comes again later is written once more as
// NAME~2, NAME~3, ... (the game only ever reads the first), so nothing is lost.
int pak_extract_all(const char* path, const char* dir) {
    PakFile pak;
    if (!open_archive(path, &pak)) return 1;
    SafeDirectory out;
    if (!safe_directory_open(dir, &out)) return kit_write_failed(dir);
    std::vector<std::string> written;
    for (const ArchiveEntry& e : pak.entries) {
        std::string name = file_name_of(e.name);
        int copies = 1;
        for (const std::string& w : written) copies += w == name;
        written.push_back(name);
        if (copies > 1) name.append("~").append(std::to_string(copies));
        if (e.offset > pak.size) {
            safe_directory_abandon(&out);
            return kit_fail("%s: the entry \"%s\" starts past the end", path, key_text(e.name).c_str());
        }
        std::string file = out.temp + "/" + name;
        if (!copy_entry(pak.file, e.offset, entry_end(pak, e), file.c_str())) {
            safe_directory_abandon(&out);
            return kit_write_failed((std::string(dir) + "/" + name).c_str());
        }
    }
    if (!safe_directory_commit(&out)) return kit_write_failed(dir);
    std::printf("%s: %zu entries\n", dir, pak.entries.size());
    return 0;
}

// The files of a directory, sorted by name; files starting with a dot
// (.gitkeep, editor leftovers) are left out, as are subdirectories.
bool directory_files(const char* dir, std::vector<std::string>* files) {
    DIR* d = opendir(dir);
    if (!d) return kit_fail("cannot read %s: %s", dir, std::strerror(errno)), false;
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        struct stat st;
        std::string full = std::string(dir) + "/" + e->d_name;
        if (e->d_name[0] != '.' && stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(full);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    files->insert(files->end(), names.begin(), names.end());
    return true;
}

}  // namespace

int kit_pak_build(const std::vector<std::string>& files, const char* out_path, bool cut_names) {
    std::vector<char*> names;
    for (const std::string& f : files) names.push_back(const_cast<char*>(f.c_str()));
    return pak_build(static_cast<int>(names.size()), names.data(), out_path, cut_names);
}

namespace {

constexpr const char* PAK_USAGE =
    "usage: pak build OUT DIR|FILE... [--cut-names] | pak list PAK | pak extract PAK NAME OUT | "
    "pak extract PAK --all DIR";

// pak build OUT DIR|FILE... [--cut-names]: directories stand for their files.
int pak_build_command(int argc, char** argv) {
    bool cut_names = false;
    std::vector<std::string> files;
    for (int i = 3; i < argc; ++i) {
        struct stat st;
        if (!std::strcmp(argv[i], "--cut-names"))
            cut_names = true;
        else if (!std::strncmp(argv[i], "--", 2))
            return kit_usage_error("pak build: unknown option '%s'", argv[i]);
        else if (stat(argv[i], &st) == 0 && S_ISDIR(st.st_mode)) {
            if (!directory_files(argv[i], &files)) return 1;
        } else
            files.push_back(argv[i]);
    }
    return kit_pak_build(files, argv[2], cut_names);
}

}  // namespace

int kit_pak(int argc, char** argv) {
    const char* op = argc > 1 ? argv[1] : "";
    if (!std::strcmp(op, "build") && argc >= 3 && std::strncmp(argv[2], "--", 2))
        return pak_build_command(argc, argv);
    if (!std::strcmp(op, "list") && argc == 3) return pak_list(argv[2]);
    if (!std::strcmp(op, "extract") && argc == 5 && !std::strcmp(argv[3], "--all"))
        return pak_extract_all(argv[2], argv[4]);
    if (!std::strcmp(op, "extract") && argc == 5) return pak_extract(argv[2], argv[3], argv[4]);
    return kit_fail("%s", PAK_USAGE);
}
