// The EDO picture format: a 102-byte header and a bit stream of vertical
// pixel pairs ("units": high four bits the upper pixel, low four bits the
// lower one). Each unit is copied from one of fourteen recent positions or
// coded as two colours chosen from an order that depends on the pixel above.
//
// This file is the format itself, over plain memory: header fields, the
// palette, the colour order table, and the decoder that draws into any
// 8-bit canvas. resources/edo.h puts it on the frame buffer and the files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr size_t EDO_HEADER_SIZE = 102;
constexpr size_t EDO_TAG_SIZE = 5;
extern const uint8_t EDO_TAG[EDO_TAG_SIZE];  // ".江戸" in Shift-JIS

// Header layout.
constexpr size_t EDO_FLAGS_OFFSET = 7;
constexpr size_t EDO_WIDTH_OFFSET = 8;    // signed 16-bit, 8-pixel columns
constexpr size_t EDO_HEIGHT_OFFSET = 10;  // signed 16-bit, rows
constexpr size_t EDO_PALETTE_OFFSET = 12;
constexpr size_t EDO_ORDER_OFFSET = 36;

constexpr uint8_t EDO_FLAG_SKIP_RUNS = 0x80;  // variant B
constexpr uint8_t EDO_FLAG_KEY = 0x40;        // bits 0-3 hold the key colour

constexpr int EDO_RING_UNITS = 2048;
constexpr int EDO_POSITION_CODES = 14;
constexpr int EDO_LENGTH_CHAIN = 30000;  // a run of this length is followed by another length

bool edo_has_tag(const uint8_t* data, size_t size);
int edo_width_cols(const uint8_t* header);
int edo_height(const uint8_t* header);
// The key colour, or -1 when the picture has none.
int edo_key_colour(const uint8_t* header);
bool edo_uses_skip_runs(const uint8_t* header);

// The 48 palette levels (blue, red, green for colours 0..15).
void edo_unpack_palette(const uint8_t* header, uint8_t levels[48]);

// Row c: the eight colours the header lists below a pixel of colour c, then
// the other colours in increasing order. A row whose listed colours repeat
// (a damaged header) is cut at 16 entries.
struct EdoColourOrder {
    uint8_t row[16][16];
};
void edo_build_colour_order(const uint8_t* header, EdoColourOrder* order);

// How many units back position code p reads, for a picture width W in pixels.
unsigned edo_position_distance(int code, int width_pixels);

// Where a decode draws: pixel (x, y) of the canvas, y from the top, lies at
// origin + y * row_step + x. The frame buffer is bottom-up, so its row_step
// is negative.
struct EdoCanvas {
    uint8_t* origin;
    ptrdiff_t row_step;
    int width;
    int height;
};

// The bit stream: bytes from memory, refilled from a file when one is given.
// Past the end of the data the stream gives zero bits and counts as ended.
struct EdoStream {
    const uint8_t* data;
    size_t size;
    FILE* file;            // null for a memory source
    uint8_t* file_buffer;  // file source: the read buffer
    size_t file_buffer_size;
};

// Decodes the picture of the header with its top-left corner at (x, y) of
// the canvas. Pixels outside the canvas, and the row below the picture that
// the last pair of an odd height would reach, are dropped; pixels of the key
// colour and pixels under skip runs keep what the canvas held. The decode
// ends at the end of the picture, at the bottom of the canvas, or when the
// stream has run out at the start of a code. Gives false in that last case:
// the data ended before the picture did.
bool edo_decode(const uint8_t* header, const EdoStream& stream, const EdoCanvas& canvas, int x, int y);
