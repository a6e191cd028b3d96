// Text in the picture: Shift-JIS characters rendered one at a time with the
// chosen font and put into the draw buffer as ink and paper, and numbers as
// full-width digits. Positions are an 8-pixel column and a pixel row; a
// single-byte character takes one column, a double-byte character two.
#pragma once

#include <cstdint>

constexpr int FONT_COUNT = 5;
constexpr int GLYPH_CELLS = 64;

// One entry of the font table.
struct FontDescription {
    const char* face;  // UTF-8 here; given to the host in Shift-JIS
    int height;        // pixels
    int width;         // average character width
    int weight;        // 700: bold
};
extern const FontDescription FontTable[FONT_COUNT];

// The result of rendering one character; one instance, overwritten by the
// next rendering.
struct Glyph {
    int32_t width;   // the cell: average width (single-byte) or maximum width (double-byte)
    int32_t height;  // the font's height, at least the size asked for
    int32_t code;    // a byte below 256, or lead byte × 256 + trail byte
    uint8_t cells[GLYPH_CELLS][GLYPH_CELLS];  // row 0 at the top; 0 = ink, nonzero = paper
};

// Once, after the frame buffers exist: installs the clean-up as an exit
// handler and creates font 0.
void init_text_renderer();
// Takes the font (0..4; any other index takes 0) and gives its index. Before
// init_text_renderer it only remembers the choice.
int select_font(int index);
int current_font();
// size 16: the current font, cells at least 16 high; size 32: the font at
// double size, cells at least 32 high.
const Glyph* render_glyph(int code, int size);

// colour below 256: ink colour on paper (-1: transparent). colour 256 and
// above: ink colour & 15 over a shadow in (colour >> 4) & 15 one pixel right
// and down; paper is then the shadow's cell. "\n" starts the next line
// (20 rows down, back at col), "\\" draws a backslash, any other escape is
// dropped.
void draw_text_sized(const char* text, int col, int y, int colour, int paper, int size);
// Size 16 and size 32, each followed by an immediate repaint of the window.
void draw_text(int col, int y, int colour, int paper, const char* text);
void draw_text_large(int col, int y, int colour, int paper, const char* text);

int is_sjis_lead_byte(int byte);
// The value in full-width digits with a full-width minus, right-aligned in
// width full-width characters (width 0: as long as it is). Static; the next
// call overwrites it.
const char* format_number(int value, int width);

// Releases the font and forgets the renderer (exit handler; tests).
void release_text_renderer();
void reset_text_renderer();
