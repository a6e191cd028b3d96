#include "host/common/picture_convert.h"

#include <algorithm>
#include <cstring>

namespace {

// Pictures use the colours 0..15, so a table of the 256 pairs of those
// colours turns two pixels into two words with one load and one store; a
// group of eight pixels with any other value goes one pixel at a time.
struct PairTable {
    uint64_t pair[256];  // index: first pixel | second pixel << 4
};

void build_pairs(const uint32_t words[256], PairTable* table) {
    for (int i = 0; i < 256; ++i) {
        uint64_t first = words[i & 15], second = words[i >> 4];
        table->pair[i] = first | (second << 32);
    }
}

void convert_row(const uint8_t* from, uint32_t* to, const uint32_t words[256],
                 const PairTable& table) {
    for (int x = 0; x < HOST_PICTURE_WIDTH; x += 8) {
        uint64_t group;
        std::memcpy(&group, from + x, 8);
        if (group & 0xF0F0F0F0F0F0F0F0ull) {
            for (int k = 0; k < 8; ++k) to[x + k] = words[from[x + k]];
            continue;
        }
        for (int k = 0; k < 8; k += 2) {
            uint64_t two = table.pair[from[x + k] | (from[x + k + 1] << 4)];
            std::memcpy(to + x + k, &two, 8);
        }
    }
}

}  // namespace

void picture_colour_words(const HostPicture* picture, uint32_t words[256]) {
    int count = std::clamp(picture->colour_count, 0, 256);
    for (int i = 0; i < 256; ++i) {
        if (i >= count) {
            words[i] = 0xFF000000u;
            continue;
        }
        const uint8_t* c = picture->colours + 4 * i;  // blue, green, red, reserved
        words[i] = 0xFF000000u | (uint32_t{c[2]} << 16) | (uint32_t{c[1]} << 8) | c[0];
    }
}

void convert_picture(const HostPicture* picture, uint32_t* out, size_t pitch) {
    uint32_t words[256];
    picture_colour_words(picture, words);
    PairTable table;
    build_pairs(words, &table);
    auto* row_out = reinterpret_cast<uint8_t*>(out);
    for (int y = 0; y < HOST_PICTURE_HEIGHT; ++y) {
        const uint8_t* from = picture->pixels + (HOST_PICTURE_HEIGHT - 1 - y) * HOST_PICTURE_WIDTH;
        convert_row(from, reinterpret_cast<uint32_t*>(row_out + y * pitch), words, table);
    }
}
