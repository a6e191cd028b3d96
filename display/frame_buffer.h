// The two 640 x 400 frame buffers and the primitive blits on them.
//
// Every drawing operation writes into the draw buffer; the window shows the
// shown buffer. Both are packed bottom-up 8-bit bitmaps that the painting
// hands to the host as they are. Drawing into the shown buffer marks its
// rectangle dirty so the window repaints it; drawing into the hidden buffer
// costs no repaint.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int PICTURE_WIDTH = 640;
constexpr int PICTURE_HEIGHT = 400;
constexpr int PICTURE_COLUMNS = 80;  // 8-pixel columns

constexpr size_t BITMAP_HEADER_SIZE = 40;
constexpr size_t COLOUR_TABLE_SIZE = 1024;  // 256 entries of blue, green, red, reserved
constexpr size_t PICTURE_PIXELS_SIZE = 256000;
constexpr size_t PICTURE_PIXELS_OFFSET = BITMAP_HEADER_SIZE + COLOUR_TABLE_SIZE;   // 1064
constexpr size_t FRAME_BUFFER_SIZE = PICTURE_PIXELS_OFFSET + PICTURE_PIXELS_SIZE;  // 257064

// Buffer index of the scroll buffer in pixel_ptr_in and copy_rect.
constexpr int SCROLL_BUFFER = -1;

// A packed device-independent bitmap: header, colour table, then 400 rows of
// 640 bytes with the bottom row (y = 399) first. The pixel at (x, y) is
// pixels[(399 - y) * 640 + x], that is byte 256424 - 640 * y + x of the whole.
struct FrameBuffer {
    uint8_t header[BITMAP_HEADER_SIZE];
    uint8_t colour_table[COLOUR_TABLE_SIZE];
    uint8_t pixels[PICTURE_PIXELS_SIZE];
};
static_assert(sizeof(FrameBuffer) == FRAME_BUFFER_SIZE);

// A stored rectangle of pixels: this 8-byte header, then height rows of width
// bytes, top row first. A block saved from the screen has key -1. Blocks
// saved from or drawn at a position partly outside the picture keep their
// full rows: the hidden pixels are skipped, never read or written, so a block
// saved and restored at one position agrees and a block from a file is not
// sheared at the picture's edges.
struct PixelBlock {
    int16_t width;   // pixels
    int16_t height;  // rows
    int16_t key;     // palette index draw_rect_keyed leaves transparent; -1: none
    int16_t zero;
};
static_assert(sizeof(PixelBlock) == 8);

// Bytes a block of width x height pixels needs, header included.
constexpr size_t pixel_block_size(int width, int height) {
    return sizeof(PixelBlock) + static_cast<size_t>(width) * static_cast<size_t>(height);
}
inline uint8_t* block_pixels(PixelBlock* block) { return reinterpret_cast<uint8_t*>(block + 1); }
inline const uint8_t* block_pixels(const PixelBlock* block) {
    return reinterpret_cast<const uint8_t*>(block + 1);
}

// A large rectangle saved as strips of at most 10 rows.
constexpr int SAVED_AREA_STRIPS = 40;
constexpr int SAVED_AREA_STRIP_ROWS = 10;
struct SavedArea {
    int16_t column;                         // left, in 8-pixel columns
    int16_t row;                            // top, in pixels
    PixelBlock* strips[SAVED_AREA_STRIPS];  // top strip first; null after the last
};

// Buffers ------------------------------------------------------------------

// Creates both buffers (once) and installs the paint handler of the window.
void init_frame_buffers();
// The buffer itself (index AND 1), for the painting and the tests.
FrameBuffer* frame_buffer(int index);
// Writes the standard bitmap header and the colour table from the shadow
// colour table into a buffer (also used for the scroll buffer).
void init_frame_buffer_header(FrameBuffer* buffer);

// Gives the draw-buffer index; an index >= 0 first sets it to index AND 1.
int draw_buffer(int index);
// Gives the shown-buffer index; an index >= 0 first sets it to index AND 1
// and, when that changed the shown buffer, repaints the whole window at once.
int shown_buffer(int index);
// As shown_buffer, but repaints at once only on a palette display; otherwise
// the next palette change brings the new buffer on screen.
int shown_buffer_deferred(int index);
void push_draw_buffer();
int pop_draw_buffer();

// The start of the draw buffer (its header).
uint8_t* draw_buffer_base();
// A pixel of the draw buffer, or null outside the picture.
uint8_t* pixel_ptr(int x, int y);
// A pixel of a named buffer: -1 is the scroll buffer when it exists, any
// other index is taken AND 1.
uint8_t* pixel_ptr_in(int x, int y, int buffer);

// Repaint notification -----------------------------------------------------

// Asks for a repaint of the window part that shows this picture rectangle.
void invalidate_area(int x, int y, int width, int height);
// invalidate_area when the draw buffer is the shown buffer.
void mark_dirty(int x, int y, int width, int height);
// invalidate_area when that buffer is the shown buffer.
void mark_dirty_in(int x, int y, int width, int height, int buffer);

// The window rectangle (left, top, right, bottom) that invalidate_area asks
// to repaint for a picture rectangle under the current layout.
struct AreaRect {
    int left, top, right, bottom;
};
AreaRect window_area_of(int x, int y, int width, int height);

// Drawing (x in pixels unless the name says column) ------------------------

void fill_rect(int x, int y, int width, int height, int colour);
void clear_screen(int colour);
void copy_rect(int source_buffer, int source_column, int source_y, int width_columns, int height,
               int target_buffer, int target_column, int target_y);
// The block must hold at least 8 + width_columns * 8 * height bytes.
void save_rect(int column, int y, int width_columns, int height, PixelBlock* block);
void restore_rect(int column, int y, const PixelBlock* block);
void draw_rect_keyed(int column, int y, const PixelBlock* block);

SavedArea* save_area(int column, int y, int width_columns, int height);
void restore_area_and_free(SavedArea* area);
void restore_area(const SavedArea* area);
void free_area(SavedArea* area);

// Forgets the buffer selection and the ring, and clears both buffers (tests).
void reset_frame_buffers();
