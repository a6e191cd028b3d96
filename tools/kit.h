// novari-kit: one command with subcommands. Each subcommand is a function
// that takes the arguments after its name and gives the exit code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// The exit codes of every subcommand: 0 done, 1 failed (a file that cannot
// be read, is of the wrong kind or cannot be written), 2 a usage error.
constexpr int KIT_FAILED = 1;
constexpr int KIT_USAGE = 2;

// Prints "novari-kit: <message>" on stderr and gives 1, for one-line errors;
// a message that begins with "usage:" is a usage error and gives 2, so that
// every subcommand that answers a wrong command line with its usage line
// exits as the others do.
int kit_fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same for a wrong command line told in other words ("--wav needs the
// WAV file to write"): the message, and 2.
int kit_usage_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True when host_path can be written: "-" (standard output), or a path whose
// directory takes a new file and whose target is no directory or read-only
// file. Else says so and gives false. Subcommands check their outputs with
// it before any work starts, so that a typing mistake costs no long run.
bool kit_check_output(const char* host_path);
// "cannot write PATH: REASON" with the reason the failed write left in
// errno, and 1. Call it straight after the failing write.
int kit_write_failed(const char* host_path);
// True for "-", the name of standard input or output.
bool kit_is_stdio(const char* path);

// The help of a subcommand: the one-line summary that `novari-kit --help`
// shows beside its name, and the lines of `novari-kit SUB --help` that
// describe its actions and options, one a line.
struct KitHelp {
    const char* name;
    const char* summary;
    const char* details;
};
// Null for a subcommand without help text (its usage line stands alone).
const KitHelp* kit_find_help(const char* name);

// Whole host files, for the subcommands that read and write them ("-" is
// standard input or output). At most
// max_size + 1 bytes are read: a size past max_size says the file is larger
// than its format can be, and the first bytes tell its kind.
bool kit_read_file(const char* host_path, unsigned char** data, size_t* size, size_t max_size = SIZE_MAX - 1);
// True when size is within max_size; else says the file is larger than
// `what` can be and gives false.
bool kit_check_size(const char* path, size_t size, size_t max_size, const char* what);
// What the formats can hold: a compressed block or a scenario file (a
// scenario is at most 48 KiB, a block decodes to at most 64 KiB, and no
// encoding takes more than a few bytes a byte), and texts, pictures, menu
// files and tunes, far beyond any real one.
constexpr size_t KIT_MAX_BLOCK = 1u << 20;
constexpr size_t KIT_MAX_TEXT = 16u << 20;
constexpr size_t KIT_MAX_PICTURE = 16u << 20;
constexpr size_t KIT_MAX_TUNE = 16u << 20;
bool kit_write_file(const char* host_path, const void* data, size_t size);
struct SafeOutput;
// An output written piece by piece: standard output for "-", else a new file
// beside the target as kit_write_file writes it (false, errno set, when it
// cannot be made). Commit puts it in place (false when a write failed);
// abandon leaves the target as it was.
bool kit_output_open(const char* host_path, SafeOutput* out);
bool kit_output_commit(SafeOutput* out);
void kit_output_abandon(SafeOutput* out);
// Copies count bytes of in to out, a piece at a time; false when a read or
// write fails or in ends first.
bool kit_copy_bytes(FILE* in, uint64_t count, FILE* out);

struct SafeDirectory;
// The end of an extract into out (opened for dir): writes the manifest as
// manifest.txt and puts the directory in place; 0, else 1 with a message
// and nothing left behind.
int kit_finish_extract(SafeDirectory* out, const char* dir, const std::string& manifest);

// Runs novari-kit-sdl (the same subcommands on the SDL backend, for those
// that open a window or play sound in real time) from the directory of this
// program, with argv as its arguments after the program name, and gives its
// exit status (128 + the signal when it was killed). No shell is involved.
int kit_run_sdl_program(int argc, char** argv);

// An EDO picture file whole; false with the error printed when it cannot be
// read, is no picture (told from its first bytes) or is larger than one can be.
bool kit_read_picture(const char* path, std::vector<uint8_t>* file);

struct PngColour;
// The 16 colours of a picture's palette: an EDO picture's levels (level x 17)
// or the first 16 entries of a palette PNG. False with the error printed.
bool kit_read_palette(const char* path, PngColour palette[16]);
// The colours of an EDO header, level x 17.
void kit_edo_palette(const uint8_t* header, PngColour palette[16]);

// The sixteen colours of a plain PC palette, then greys: for writing
// pictures that carry no colours of their own (parts, menu pictures).
void kit_plain_palette(PngColour palette[256]);

// Reads a host file and hands it to the reader of its format; a file that
// cannot be read, or that the reader refuses, gives a one-line error.
template <typename Parsed>
bool kit_read_with(const char* path, Parsed* out,
                   bool (*reader)(const uint8_t*, size_t, Parsed*, std::string*), size_t max_size,
                   const char* what) {
    unsigned char* data = nullptr;
    size_t size = 0;
    if (!kit_read_file(path, &data, &size, max_size)) return kit_fail("cannot read %s", path), false;
    if (!kit_check_size(path, size, max_size, what)) return std::free(data), false;
    std::string error;
    bool ok = reader(data, size, out, &error);
    std::free(data);
    if (!ok) kit_fail("%s: %s", path, error.c_str());
    return ok;
}

// Reads a manifest (a host file) and calls line for each line that is
// neither blank nor a comment ('#' first), without its line end. The first
// line refused gives "MANIFEST:LINE: error" and false; so does a manifest
// that cannot be read.
bool kit_read_manifest(const char* path,
                       const std::function<bool(const std::string& line, std::string* error)>& line);
// The directory part of a host path with its slash ("" for none): manifests
// name their files relative to themselves.
std::string kit_directory_of(const std::string& path);

// Builds the archive OUT from the files (keys from their names), as
// `pak build` does; gives the exit code, with the error printed. A name that
// does not fit the 8.3 key is an error, unless cut_names.
int kit_pak_build(const std::vector<std::string>& files, const char* out_path, bool cut_names = false);

// A scenario source whole, as UTF-8 (converted from code page 932 when
// cp932); false with the error printed.
bool kit_read_source(const char* path, bool cp932, std::string* text);
bool kit_source_from_cp932(const char* path, std::string* text);
// The name given to --encoding: true for utf-8 or cp932 (and its other
// names), with *cp932 set.
bool kit_parse_encoding(const char* name, bool* cp932);
