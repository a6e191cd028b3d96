// Graphical menu files (.gmw): a 540-byte header with up to 16 buttons and
// their captions, then the caption text block, then picture blocks 0 to 15
// (each present only when its size is nonzero), one after another.
//
// The header is parsed field by field; the blocks are checked before the
// menu uses them, so a damaged file is refused instead of being read past
// its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t GMW_HEADER_SIZE = 540;
constexpr int GMW_BUTTONS = 16;
constexpr int GMW_PICTURES = 16;
constexpr int16_t GMW_END_ID = 0x7FFF;
constexpr size_t GMW_BUTTON_SIZE = 22;
constexpr size_t GMW_BUTTONS_OFFSET = 18;
constexpr size_t GMW_CAPTIONS_OFFSET = 370;
constexpr size_t GMW_RUNTIME_OFFSET = 434;  // 72 bytes the file carries but nobody reads
constexpr size_t GMW_CAPTION_SIZE_OFFSET = 506;
constexpr size_t GMW_PICTURE_SIZES_OFFSET = 508;

// Highlight looks: -1 copies the button from the other frame buffer, 0 and
// 0x7FFF change nothing, 1..15 draw that picture block.
constexpr int16_t GMW_LOOK_OTHER_BUFFER = -1;

struct GmwButton {
    int16_t id;
    int16_t x, y;           // 8-pixel columns, pixel rows; relative to the menu origin
    int16_t width, height;  // columns, rows
    int16_t look;
    int16_t second_look;
    int16_t left, right, up, down;  // neighbour ids
};

struct GmwCaption {
    int16_t id;
    int16_t offset;  // into the caption block
};

struct GmwHeader {
    int16_t initial;
    int16_t menu_width, menu_height;
    int16_t default_x, default_y;
    int16_t cancel_allowed, cancel_result;
    int16_t outside_allowed, outside_result;
    GmwButton buttons[GMW_BUTTONS];
    GmwCaption captions[GMW_BUTTONS];
    uint16_t caption_size;
    uint16_t picture_sizes[GMW_PICTURES];
};

void parse_gmw_header(const uint8_t bytes[GMW_HEADER_SIZE], GmwHeader* out);
// The run-time area is written as zeros.
void write_gmw_header(const GmwHeader& header, uint8_t bytes[GMW_HEADER_SIZE]);

// The number of buttons in use: records up to the first GMW_END_ID, at most 16.
int gmw_button_count(const GmwHeader& header);

// Where each block lies in the file, from the sizes in the header.
struct GmwLayout {
    size_t caption_offset;
    size_t picture_offsets[GMW_PICTURES];
    size_t end;  // the first byte after the last block
};
GmwLayout gmw_layout(const GmwHeader& header);

// A picture block that the menu can draw: a compressed block whose payload
// decodes whole to a pixel block whose rows lie inside it. error names the
// fault otherwise.
bool check_gmw_picture(const uint8_t* block, size_t size, std::string* error);

// The caption text at an offset of a caption block, or null when the offset
// lies outside it or the text runs to its end without a terminating zero.
const char* gmw_caption_text(const char* block, size_t size, int offset);

// A whole file in memory: header, blocks that fit the file, pictures that
// decode. Gives false with a sentence in error.
bool check_gmw_file(const uint8_t* data, size_t size, std::string* error);
