/*
 * Turns a picture of palette indices stored bottom row first into top-down rows of 32-bit colour
 * words. convert_picture first has the colour table expanded to 256 words, then derives a smaller
 * lookup table from the first 16 of them and runs one row converter over every row. On x86-64
 * processors with SSSE3 that is the shuffle version, elsewhere the pair table version. Both fall
 * back to the full 256 words for a group holding an index above 15, so the two paths give the same
 * pixels.
 */
#include "host/common/picture_convert.h"

#include <algorithm>
#include <cstring>

namespace {

// Pictures use the colours 0..15. Without a byte shuffle, a table of the 256 pairs of those
// colours turns two pixels into two words with one load and one store; a
// group of eight pixels with any other value goes one pixel at a time.
struct PairTable {
    uint64_t pair[256];  // index: first pixel | second pixel << 4
};

void build_pairs(const uint32_t words[256], PairTable* table) {
    for (int i = 0; i < 256; ++i) {
        // The first pixel goes in the low half, which a little-endian store puts at the lower
        // address. Index 0x21 is colour 1 followed by colour 2, so its entry is words[1] |
        // words[2] << 32.
        uint64_t first = words[i & 15], second = words[i >> 4];
        table->pair[i] = first | (second << 32);
    }
}

void convert_row(const uint8_t* from, uint32_t* to, const uint32_t words[256], const PairTable& table) {
    for (int x = 0; x < HOST_PICTURE_WIDTH; x += 8) {
        uint64_t group;
        std::memcpy(&group, from + x, 8);
        // One test covers eight pixels: a bit in any high nibble means an index of 16 or more,
        // such as 0x10, which the pair table cannot hold. The step of 8 needs a width divisible by
        // 8.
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

#if defined(__x86_64__)
#include <immintrin.h>

// Sixteen pixels of colours 0..15 at a time: a byte shuffle looks up each
// component in a 16-byte table, and unpacking interleaves them into words.
struct ShuffleTables {
    __m128i blue, green, red;
};

__attribute__((target("ssse3"))) void convert_row_shuffle(const uint8_t* from, uint32_t* to,
                                                          const uint32_t words[256],
                                                          const ShuffleTables& tables) {
    const __m128i high = _mm_set1_epi8(static_cast<char>(0xF0));
    const __m128i alpha = _mm_set1_epi8(static_cast<char>(0xFF));
    const __m128i zero = _mm_setzero_si128();
    for (int x = 0; x < HOST_PICTURE_WIDTH; x += 16) {
        __m128i index = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        // The shuffle selects by the low four bits and gives zero when bit 7 is set, so 0x12 would
        // wrongly come out as colour 2. The mask is 0xFFFF only when all sixteen high nibbles are
        // zero.
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(index, high), zero)) != 0xFFFF) {
            for (int k = 0; k < 16; ++k) to[x + k] = words[from[x + k]];
            continue;
        }
        __m128i b = _mm_shuffle_epi8(tables.blue, index);
        __m128i g = _mm_shuffle_epi8(tables.green, index);
        __m128i r = _mm_shuffle_epi8(tables.red, index);
        // The byte unpack gives b0 g0 b1 g1 and r0 FF r1 FF; the 16-bit unpack below joins them as
        // b0 g0 r0 FF, which is 0xFFRRGGBB in little-endian memory.
        __m128i bg_low = _mm_unpacklo_epi8(b, g), bg_high = _mm_unpackhi_epi8(b, g);
        __m128i ra_low = _mm_unpacklo_epi8(r, alpha), ra_high = _mm_unpackhi_epi8(r, alpha);
        auto* out = reinterpret_cast<__m128i*>(to + x);
        _mm_storeu_si128(out, _mm_unpacklo_epi16(bg_low, ra_low));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(bg_low, ra_low));
        _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(bg_high, ra_high));
        _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(bg_high, ra_high));
    }
}

ShuffleTables shuffle_tables(const uint32_t words[256]) {
    alignas(16) uint8_t blue[16], green[16], red[16];
    for (int i = 0; i < 16; ++i) {
        blue[i] = static_cast<uint8_t>(words[i]);
        green[i] = static_cast<uint8_t>(words[i] >> 8);
        red[i] = static_cast<uint8_t>(words[i] >> 16);
    }
    return ShuffleTables{_mm_load_si128(reinterpret_cast<const __m128i*>(blue)),
                         _mm_load_si128(reinterpret_cast<const __m128i*>(green)),
                         _mm_load_si128(reinterpret_cast<const __m128i*>(red))};
}

// convert_row_shuffle is compiled for SSSE3 whatever the build's own target is, so it may run only
// after this returned true.
bool have_shuffle() {
    static const bool have = __builtin_cpu_supports("ssse3");
    return have;
}
#endif

}  // namespace

void picture_colour_words(const HostPicture* picture, uint32_t words[256]) {
    // The clamp keeps the loop inside the table: a negative count makes every word black, and one
    // above 256 reads no further than entry 255.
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
    auto* row_out = reinterpret_cast<uint8_t*>(out);
#if defined(__x86_64__)
    if (have_shuffle()) {
        ShuffleTables tables = shuffle_tables(words);
        for (int y = 0; y < HOST_PICTURE_HEIGHT; ++y) {
            // Output row 0 comes from stored row 399, at offset 399 * 640 = 255360. The pitch
            // counts bytes, hence the byte pointer for the output.
            const uint8_t* from = picture->pixels + (HOST_PICTURE_HEIGHT - 1 - y) * HOST_PICTURE_WIDTH;
            convert_row_shuffle(from, reinterpret_cast<uint32_t*>(row_out + y * pitch), words, tables);
        }
        return;
    }
#endif
    PairTable table;
    build_pairs(words, &table);
    for (int y = 0; y < HOST_PICTURE_HEIGHT; ++y) {
        const uint8_t* from = picture->pixels + (HOST_PICTURE_HEIGHT - 1 - y) * HOST_PICTURE_WIDTH;
        convert_row(from, reinterpret_cast<uint32_t*>(row_out + y * pitch), words, table);
    }
}
