// Helpers shared by the subcommands of novari-kit and novari-kit-sdl.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "host/common/png_io.h"
#include "host/common/safe_write.h"
#include "tools/kit.h"

int kit_fail(const char* format, ...) {
    std::fputs("novari-kit: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    return 1;
}

bool kit_read_file(const char* host_path, unsigned char** data, size_t* size) {
    FILE* f = std::fopen(host_path, "rb");
    if (!f) return false;
    size_t capacity = 1 << 16, used = 0;
    auto* buffer = static_cast<unsigned char*>(std::malloc(capacity));
    bool ok = buffer != nullptr;
    while (ok) {
        if (used == capacity) {
            auto* larger = static_cast<unsigned char*>(std::realloc(buffer, capacity * 2));
            if (!larger) {
                ok = false;  // too large to hold: a failure, not a crash
                break;
            }
            buffer = larger;
            capacity *= 2;
        }
        size_t n = std::fread(buffer + used, 1, capacity - used, f);
        used += n;
        if (n == 0) break;
    }
    ok = ok && !std::ferror(f);
    std::fclose(f);
    if (!ok) {
        std::free(buffer);
        return false;
    }
    *data = buffer;
    *size = used;
    return true;
}

// Outputs are written like the game's own files: a failed write leaves
// whatever stood at the path before.
bool kit_write_file(const char* host_path, const void* data, size_t size) {
    return write_file_safely(host_path, data, size);
}


void kit_plain_palette(PngColour palette[256]) {
    static const uint8_t base[16][3] = {
        {0, 0, 0},     {0, 0, 170},   {170, 0, 0},   {170, 0, 170}, {0, 170, 0},  {0, 170, 170},
        {170, 85, 0},  {170, 170, 170}, {85, 85, 85}, {85, 85, 255}, {255, 85, 85}, {255, 85, 255},
        {85, 255, 85}, {85, 255, 255}, {255, 255, 85}, {255, 255, 255}};
    for (int i = 0; i < 256; ++i)
        palette[i] = i < 16 ? PngColour{base[i][0], base[i][1], base[i][2]}
                            : PngColour{uint8_t(i), uint8_t(i), uint8_t(i)};
}

bool kit_read_manifest(const char* path,
                       const std::function<bool(const std::string& line, std::string* error)>& line) {
    unsigned char* data = nullptr;
    size_t size = 0;
    if (!kit_read_file(path, &data, &size)) return kit_fail("cannot read %s", path), false;
    std::istringstream lines(std::string(reinterpret_cast<char*>(data), size));
    std::free(data);
    std::string text;
    for (int number = 1; std::getline(lines, text); ++number) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos || text[first] == '#') continue;
        std::string error;
        if (!line(text, &error)) return kit_fail("%s:%d: %s", path, number, error.c_str()), false;
    }
    return true;
}

std::string kit_directory_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}
