// Data files of the game: virtual paths ("@a:title.edo"), the archive
// EDOFILE.PAK and its directory, and opening a resource from either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int VIRTUAL_PATH_PREFIXES = 8;   // letters A to H
constexpr size_t ARCHIVE_ENTRY_SIZE = 16;  // 12-byte name key, 32-bit offset
constexpr size_t ARCHIVE_KEY_LENGTH = 11;  // 8 + 3 characters, then a zero byte

// The file name a virtual path stands for, or the path itself when it does
// not begin with '@'. The text lives until the next call.
const char* resolve_virtual_path(const char* path);

// One record of the archive's directory: the 11-character key with its
// zero byte, then the entry's offset in the file.
struct ArchiveEntry {
    char name[ARCHIVE_KEY_LENGTH + 1];
    uint32_t offset;
};

// The records a directory holds, as the game reads it, from its count bytes
// and the size of the file: a negative count holds none, and no more are
// read than the file has room for. Also for novari-kit pak.
size_t archive_record_count(const uint8_t count[2], uint64_t file_size);
ArchiveEntry archive_record(const uint8_t record[ARCHIVE_ENTRY_SIZE]);

// Reads the directory of the archive at that path once; later calls change
// nothing.
void load_archive_directory(const char* path);

// The text to open for a path: the archive's path when the file's 8.3 key is
// in the directory (the entry's offset is then pending for open_resource),
// else the path unchanged.
const char* find_archive_entry(const char* path);

// The archive key of a path: base name and extension in capitals, padded
// with blanks to 8 and 3 characters; out holds 12 bytes (with the zero).
void archive_key(const char* path, char out[ARCHIVE_KEY_LENGTH + 1]);

// An open stream at the resource's first byte. Asks the player to retry
// while the file cannot be opened and ends the program (code 1) when the
// player declines; never gives null.
FILE* open_resource(const char* path, const char* mode);
int close_resource(FILE* stream);
// Whether open_resource would find the file at once (in the archive's
// directory or as a loose file), without asking the player anything.
bool resource_exists(const char* path);

// The path with its extension replaced by the one given (without the dot);
// a leading '@' survives. The text lives until the next call.
const char* replace_extension(const char* path, const char* extension);

// The loaded directory, for inspection and tests.
int archive_entry_count();
bool archive_entry(int index, char name[ARCHIVE_KEY_LENGTH + 2], uint32_t* offset);
// Forgets the archive directory (tests).
void reset_resources();
