// Helpers shared by the subcommands of novari-kit and novari-kit-sdl.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "host/common/escape.h"
#include "host/common/file_read.h"
#include "host/common/png_io.h"
#include "host/common/safe_write.h"
#include "resources/edo_decoder.h"
#include "tools/kit.h"

namespace {

// One message, one line: names from data cannot break it. Gives the exit
// code: a message that begins with "usage:" is a usage error.
__attribute__((format(printf, 1, 0))) int print_error(const char* format, va_list args) {
    // The text is formatted before it is escaped, so control bytes that arrive through a %s
    // argument are escaped with the rest. vsnprintf stops at 4095 characters and still ends the
    // string, so a very long path shortens the message instead of overrunning the buffer.
    char text[4096];
    std::vsnprintf(text, sizeof text, format, args);
    std::fprintf(stderr, "novari-kit: %s\n", escape_control_bytes(text).c_str());
    return std::strncmp(text, "usage:", 6) == 0 ? KIT_USAGE : KIT_FAILED;
}

}  // namespace

// The exit code follows from the finished wording: "usage: cpx ..." gives KIT_USAGE, "cannot read
// x" gives KIT_FAILED. Rewording a message can therefore change what a caller returns.
int kit_fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int code = print_error(format, args);
    va_end(args);
    return code;
}

// Drops the code print_error worked out, because a message such as "cpx encode: unknown option"
// does not begin with "usage:" and would count as KIT_FAILED.
int kit_usage_error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    print_error(format, args);
    va_end(args);
    return KIT_USAGE;
}

bool kit_is_stdio(const char* path) { return std::strcmp(path, "-") == 0; }

// Prints its own message on failure, so callers just return 1. They call it before reading the
// input, so a bad output path stops the command before any work is done.
bool kit_check_output(const char* host_path) {
    if (kit_is_stdio(host_path)) return true;
    // The same steps as the write itself, up to the new file beside the
    // target, which goes again at once.
    SafeOutput probe;
    if (!safe_output_open(host_path, &probe)) {
        kit_write_failed(host_path);
        return false;
    }
    safe_output_abandon(&probe);
    return true;
}

int kit_write_failed(const char* host_path) {
    return kit_fail("cannot write %s: %s", host_path, safe_write_reason(host_path, errno).c_str());
}

// On true the caller owns *data and must free it, even when *size is 0. On false neither output
// has been touched.
bool kit_read_file(const char* host_path, unsigned char** data, size_t* size, size_t max_size) {
    std::string bytes;
    if (kit_is_stdio(host_path)) host_path = "/dev/stdin";
    if (!read_host_file(host_path, max_size, &bytes, FileKinds::streams)) return false;
    // malloc(0) may return null, which the next test would take for a lack of memory, so an empty
    // file gets one byte.
    auto* buffer = static_cast<unsigned char*>(std::malloc(bytes.size() ? bytes.size() : 1));
    if (!buffer) return false;  // too large to hold: a failure, not a crash
    std::memcpy(buffer, bytes.data(), bytes.size());
    *data = buffer;
    *size = bytes.size();
    return true;
}

bool kit_check_size(const char* path, size_t size, size_t max_size, const char* what) {
    if (size <= max_size) return true;
    kit_fail("%s: larger than %s can be (%zu bytes)", path, what, max_size);
    return false;
}

bool kit_read_picture(const char* path, std::vector<uint8_t>* file) {
    unsigned char* data = nullptr;
    size_t size = 0;
    // The comma operator prints the message, throws away kit_fail's exit code and makes the
    // function return false.
    if (!kit_read_file(path, &data, &size, KIT_MAX_PICTURE)) return kit_fail("cannot read %s", path), false;
    file->assign(data, data + size);
    std::free(data);
    // The length is tested first because the header is read without further checks later on:
    // callers use file->data() as a full header and subtract EDO_HEADER_SIZE from the file's size.
    if (size < EDO_HEADER_SIZE || !edo_has_tag(file->data(), size))
        return kit_fail("%s: not an EDO picture", path), false;
    return kit_check_size(path, size, KIT_MAX_PICTURE, "a picture");
}

// Outputs are written like the game's own files: a failed write leaves
// whatever stood at the path before.
bool kit_write_file(const char* host_path, const void* data, size_t size) {
    // fwrite may do no more than fill the stdio buffer, so a full disk or closed pipe can show up
    // only at the flush; both results count.
    if (kit_is_stdio(host_path))
        return std::fwrite(data, 1, size, stdout) == size && std::fflush(stdout) == 0;
    return write_file_safely(host_path, data, size);
}

bool kit_output_open(const char* host_path, SafeOutput* out) {
    // For "-" the handle is reset and given stdout as its file. That pointer is the mark by which
    // kit_output_commit and kit_output_abandon know there is no file to put in place or remove.
    if (!kit_is_stdio(host_path)) return safe_output_open(host_path, out);
    *out = SafeOutput{};
    out->file = stdout;
    return true;
}

bool kit_output_commit(SafeOutput* out) {
    if (out->file != stdout) return safe_output_commit(out);
    // The handle lets go of stdout without closing it, since the process may still print. ferror
    // also catches a write that failed earlier, before this last flush.
    out->file = nullptr;
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

void kit_output_abandon(SafeOutput* out) {
    if (out->file != stdout) return safe_output_abandon(out);
    out->file = nullptr;
}

// Copies exactly count bytes or fails: an input that ends early is an error, though the pieces
// before it have already been written. A count of 100000 goes as 65536 and then 34464 bytes.
bool kit_copy_bytes(FILE* in, uint64_t count, FILE* out) {
    char buffer[65536];
    while (count > 0) {
        size_t want = count < sizeof buffer ? static_cast<size_t>(count) : sizeof buffer;
        if (std::fread(buffer, 1, want, in) != want || std::fwrite(buffer, 1, want, out) != want) return false;
        count -= want;
    }
    return true;
}

// The manifest goes in last, and only then does the commit put the directory in place. If the
// manifest cannot be written, the whole directory is given up. The message names the path under
// dir, which the user knows, not the temporary one.
int kit_finish_extract(SafeDirectory* out, const char* dir, const std::string& manifest) {
    std::string manifest_path = out->temp + "/manifest.txt";
    if (!kit_write_file(manifest_path.c_str(), manifest.data(), manifest.size())) {
        safe_directory_abandon(out);
        return kit_write_failed((std::string(dir) + "/manifest.txt").c_str());
    }
    if (!safe_directory_commit(out)) return kit_write_failed(dir);
    return 0;
}

// Multiplying by 17 spreads 0..15 evenly over 0..255. Stored levels 0, 15, 8 are blue 0, red 15,
// green 8 and become red 255, green 136, blue 0.
void kit_edo_palette(const uint8_t* header, PngColour palette[16]) {
    uint8_t levels[48];
    edo_unpack_palette(header, levels);
    for (int c = 0; c < 16; ++c)  // levels are blue, red, green
        palette[c] = {uint8_t(levels[3 * c + 1] * 17), uint8_t(levels[3 * c + 2] * 17),
                      uint8_t(levels[3 * c] * 17)};
}

bool kit_read_palette(const char* path, PngColour palette[16]) {
    unsigned char* data = nullptr;
    size_t size = 0;
    if (!kit_read_file(path, &data, &size, KIT_MAX_PICTURE)) return kit_fail("cannot read %s", path), false;
    std::vector<uint8_t> file(data, data + size);
    std::free(data);
    if (!kit_check_size(path, size, KIT_MAX_PICTURE, "a picture")) return false;
    // The EDO tag is tried first; whatever lacks it, or is shorter than a header, is handed to the
    // PNG reader, whose error then goes into the message.
    if (size >= EDO_HEADER_SIZE && edo_has_tag(file.data(), size)) {
        kit_edo_palette(file.data(), palette);
        return true;
    }
    PngImage image;
    std::string error;
    if (!png_read_memory(file.data(), size, &image, &error))
        return kit_fail("%s is neither an EDO picture nor a PNG (%s)", path, error.c_str()), false;
    if (!image.indexed)
        return kit_fail("%s: a palette is taken from a palette PNG, not a true-colour one", path), false;
    // Exactly 16 entries are filled: a shorter palette is topped up with black, and entries from
    // 16 on are ignored.
    for (int c = 0; c < 16; ++c) palette[c] = c < image.palette_count ? image.palette[c] : PngColour{0, 0, 0};
    return true;
}

void kit_plain_palette(PngColour palette[256]) {
    static const uint8_t base[16][3] = {{0, 0, 0},     {0, 0, 170},    {170, 0, 0},    {170, 0, 170},
                                        {0, 170, 0},   {0, 170, 170},  {170, 85, 0},   {170, 170, 170},
                                        {85, 85, 85},  {85, 85, 255},  {255, 85, 85},  {255, 85, 255},
                                        {85, 255, 85}, {85, 255, 255}, {255, 255, 85}, {255, 255, 255}};
    // Entries from 16 on are greys equal to their own index, so index 200 becomes (200, 200, 200).
    for (int i = 0; i < 256; ++i)
        palette[i] = i < 16 ? PngColour{base[i][0], base[i][1], base[i][2]}
                            : PngColour{uint8_t(i), uint8_t(i), uint8_t(i)};
}

bool kit_read_manifest(const char* path,
                       const std::function<bool(const std::string& line, std::string* error)>& line) {
    unsigned char* data = nullptr;
    size_t size = 0;
    if (!kit_read_file(path, &data, &size, KIT_MAX_TEXT)) return kit_fail("cannot read %s", path), false;
    if (!kit_check_size(path, size, KIT_MAX_TEXT, "a manifest")) return std::free(data), false;
    std::istringstream lines(std::string(reinterpret_cast<char*>(data), size));
    std::free(data);
    std::string text;
    // The number goes up for blank and comment lines too, because continue still runs the
    // increment, so the line in an error message matches the one in an editor.
    for (int number = 1; std::getline(lines, text); ++number) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        // This position only decides whether to skip the line. The callback gets the text with its
        // leading blanks, and with any '#' that stands later in the line.
        size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos || text[first] == '#') continue;
        std::string error;
        if (!line(text, &error)) return kit_fail("%s:%d: %s", path, number, error.c_str()), false;
    }
    return true;
}

// The slash is kept so that a file name can be appended directly: "menus/a.txt" gives "menus/",
// and "a.txt" gives an empty string, which leaves the name relative to the current directory.
std::string kit_directory_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}
