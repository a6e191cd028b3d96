// Helpers shared by the subcommands of novari-kit and novari-kit-sdl.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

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
    for (;;) {
        if (used == capacity) {
            capacity *= 2;
            buffer = static_cast<unsigned char*>(std::realloc(buffer, capacity));
        }
        size_t n = std::fread(buffer + used, 1, capacity - used, f);
        used += n;
        if (n == 0) break;
    }
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) {
        std::free(buffer);
        return false;
    }
    *data = buffer;
    *size = used;
    return true;
}

bool kit_write_file(const char* host_path, const void* data, size_t size) {
    FILE* f = std::fopen(host_path, "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

