// EDO pictures from resources and from memory, drawn into the draw buffer.
#include "resources/edo.h"

#include <cstring>

#include "display/frame_buffer.h"
#include "resources/memory.h"
#include "resources/resource.h"

namespace {

constexpr size_t READ_BUFFER_SIZE = 16384;
constexpr size_t CACHED_NAME_SIZE = 260;

struct PictureCache {
    uint8_t header[EDO_HEADER_SIZE];
    char name[CACHED_NAME_SIZE];
    PaletteLevels palette;
};
PictureCache cache;

// A text that names no resource, so that the first request reads a header.
const char* initial_name() { return SJ("江戸の初期文字列"); }

void remember_name(const char* name) {
    // A name too long for the cache is not kept: the next request reads again.
    if (std::strlen(name) < CACHED_NAME_SIZE)
        std::strcpy(cache.name, name);
    else
        std::strcpy(cache.name, initial_name());
}

// Reads the header of a file into the cache; a short file leaves zeros.
void read_header(FILE* f, const char* name) {
    std::memset(cache.header, 0, EDO_HEADER_SIZE);
    size_t n = std::fread(cache.header, 1, EDO_HEADER_SIZE, f);
    (void)n;
    remember_name(name);
}

EdoCanvas draw_canvas() {
    uint8_t* pixels = draw_buffer_base() + PICTURE_PIXELS_OFFSET;
    // Bottom-up: row y of the picture is row 399 - y of the bitmap.
    return {pixels + size_t(PICTURE_HEIGHT - 1) * PICTURE_WIDTH, -PICTURE_WIDTH, PICTURE_WIDTH,
            PICTURE_HEIGHT};
}

void finish(int column, int y) {
    mark_dirty(column * 8, y, edo_width_cols(cache.header) * 8, edo_height(cache.header));
}

}  // namespace

void reset_picture_cache() {
    std::memset(&cache, 0, sizeof cache);
    std::strcpy(cache.name, initial_name());
}

const uint8_t* picture_header(const char* name) {
    if (!cache.name[0]) reset_picture_cache();
    // strncmp stops at the end of a name shorter than the tag (the tag holds no zero byte).
    if (std::strncmp(name, reinterpret_cast<const char*>(EDO_TAG), EDO_TAG_SIZE) == 0)
        return reinterpret_cast<const uint8_t*>(name);
    if (std::strcmp(name, cache.name) == 0) return cache.header;
    FILE* f = open_resource(name, "rb");
    read_header(f, name);
    close_resource(f);
    return cache.header;
}

int picture_width_cols(const char* name) { return edo_width_cols(picture_header(name)); }
int picture_height(const char* name) { return edo_height(picture_header(name)); }

const PaletteLevels* picture_palette(const char* name) {
    edo_unpack_palette(picture_header(name), cache.palette.level);
    return &cache.palette;
}

void load_picture(const char* name, int column, int y) {
    if (!cache.name[0]) reset_picture_cache();
    FILE* f = open_resource(name, "rb");
    read_header(f, name);
    auto* buffer = static_cast<uint8_t*>(mem_alloc(READ_BUFFER_SIZE));
    EdoStream stream{nullptr, 0, f, buffer, READ_BUFFER_SIZE};
    edo_decode(cache.header, stream, draw_canvas(), column * 8, y);
    mem_free(buffer);
    close_resource(f);
    finish(column, y);
}

void load_picture_image(const uint8_t* image, size_t size, int column, int y) {
    if (!cache.name[0]) reset_picture_cache();
    std::memset(cache.header, 0, EDO_HEADER_SIZE);
    if (size > 0) std::memcpy(cache.header, image, size < EDO_HEADER_SIZE ? size : EDO_HEADER_SIZE);
    std::strcpy(cache.name, SJ("メモリ使用"));
    if (size > EDO_HEADER_SIZE) {
        EdoStream stream{image + EDO_HEADER_SIZE, size - EDO_HEADER_SIZE, nullptr, nullptr, 0};
        edo_decode(cache.header, stream, draw_canvas(), column * 8, y);
    }
    finish(column, y);
}
