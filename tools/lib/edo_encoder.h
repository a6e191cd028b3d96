// Writing EDO pictures, for the tools and the tests: the bit writer, the
// stream encoder, and the reduction of true-colour pictures to 16 colours
// of 4-bit levels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Bits in the order the decoder takes them: each byte from its lowest bit,
// a multi-bit field first bit most significant. The stream is padded to a
// whole 16-bit word.
struct EdoBitWriter {
    std::vector<uint8_t> bytes;
    int used = 8;  // bits used in the last byte

    void bit(unsigned b);
    void field(unsigned value, int n);
    void position_code(int code);
    void colour_choice(int index);
    void length(unsigned n);  // 0..65534
    void pad_to_word();
};

enum EdoVariant { EDO_VARIANT_A = 0, EDO_VARIANT_B = 1 };

struct EdoPicture {
    int width;              // pixels, a multiple of 8
    int height;             // rows
    const uint8_t* pixels;  // width × height colour indices 0..15, top row first
    uint8_t levels[48];     // blue, red, green of colours 0..15, each 0..15
};

struct EdoEncodeOptions {
    EdoVariant variant = EDO_VARIANT_A;
    int key = -1;  // key colour 0..15, or -1
};

// Gives the whole file (header and stream). Variant B with a key colour
// leaves runs of units whose two pixels are both the key colour to skip
// runs, so the picture drawn over a scene keeps the scene there.
// Gives an empty vector for a width that is not a positive multiple of 8 (at
// most 8 × 32767), a height outside 1..32767, or a pixel above 15.
std::vector<uint8_t> encode_edo(const EdoPicture& picture, const EdoEncodeOptions& options);

// Reduction of true colour to 16 colours of 4-bit levels.
enum EdoDither { EDO_DITHER_NONE = 0, EDO_DITHER_ORDERED = 1, EDO_DITHER_DIFFUSION = 2 };

// rgb: width × height triples of 8-bit red, green, blue. Fills indices
// (width × height) and levels (blue, red, green per colour).
void quantise_to_16(const uint8_t* rgb, int width, int height, EdoDither dither, uint8_t* indices,
                    uint8_t levels[48]);
