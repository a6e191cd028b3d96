// Helpers shared by the subcommands of novari-kit and novari-kit-sdl.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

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

