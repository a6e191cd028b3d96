// Frames from parts-bank tiles and the click-wait marker.
#include "display/frames.h"

#include "platform/input.h"
#include "platform/text.h"
#include "resources/parts_bank.h"

namespace {

// Shared by every function here; reads of a style go through style_of, so a bad style number never
// indexes past the table.
struct Frames {
    FrameStyle styles[FRAME_STYLES];
    int marker_colour;
};
Frames frames = {
    {{2, 16, 0}, {2, 16, 0}, {2, 16, 0}, {2, 16, 0}, {2, 16, 0}, {2, 16, 0}, {2, 16, 0}, {2, 16, 0}},
    MARKER_COLOUR_DEFAULT};

// A style number outside the table uses style 0.
const FrameStyle& style_of(int style) {
    return frames.styles[style >= 0 && style < FRAME_STYLES ? style : 0];
}

// One row of tiles: the left tile, width16 middle tiles, the right tile.
void tile_row(int c0, int y, int width16, int mx, int first) {
    // The left tile starts mx columns outside the interior: c0 = 4, mx = 2, width16 = 3 put tiles
    // at columns 2, then 4, 6, 8, then 10.
    draw_part(c0 - mx, y, 0, first);
    for (int i = 0; i < width16; ++i) draw_part(c0 + 2 * i, y, 0, first + 1);
    draw_part(c0 + 2 * width16, y, 0, first + 2);
}

}  // namespace

void reset_frames() {
    for (FrameStyle& s : frames.styles) s = {2, 16, 0};
    frames.marker_colour = MARKER_COLOUR_DEFAULT;
}

void set_frame_style(int style, int margin_columns, int margin_pixels, int first_tile) {
    if (style < 0 || style >= FRAME_STYLES) return;
    frames.styles[style] = {margin_columns, margin_pixels, first_tile};
}

FrameStyle frame_style(int style) { return style_of(style); }

SavedArea* save_frame_area(int x16, int line, int width16, int lines, int style) {
    const FrameStyle& s = style_of(style);
    // With margins 2 and 16, x16 = 2, line = 1, width16 = 10, lines = 3 save 24 columns by 92 rows
    // from column 2, y = 4.
    return save_area(2 * x16 - s.margin_columns, 20 * line - s.margin_pixels,
                     2 * (width16 + s.margin_columns), 2 * s.margin_pixels + 20 * lines);
}

void draw_frame(int x16, int line, int width16, int lines, int style) {
    const FrameStyle& s = style_of(style);
    int c0 = 2 * x16, y0 = 20 * line, p = s.first_tile;
    tile_row(c0, y0 - s.margin_pixels, width16, s.margin_columns, p);
    // Two 10-pixel steps fill each text line: lines = 3 gives rows at y0 to y0 + 50, and the
    // bottom edge follows at y0 + 60.
    for (int k = 0; k < 2 * lines; ++k) tile_row(c0, y0 + 10 * k, width16, s.margin_columns, p + 3);
    tile_row(c0, y0 + 20 * lines, width16, s.margin_columns, p + 6);
}

SavedArea* open_frame(int x16, int line, int width16, int lines, int style) {
    // Must precede draw_frame, which overwrites the pixels being saved.
    SavedArea* area = save_frame_area(x16, line, width16, lines, style);
    draw_frame(x16, line, width16, lines, style);
    return area;
}

int set_marker_colour(int value) {
    frames.marker_colour = value;
    return value;
}

int marker_colour() { return frames.marker_colour; }

int wait_with_marker(int column, int y, WaitPoll poll) {
    constexpr int COLUMNS = 3, ROWS = 20;
    alignas(PixelBlock) uint8_t saved[pixel_block_size(COLUMNS * 8, ROWS)];
    auto* block = reinterpret_cast<PixelBlock*>(saved);
    save_rect(column, y, COLUMNS, ROWS, block);
    // A button still held from before would otherwise end the wait at once.
    wait_input_release();
    int r;
    for (;;) {
        draw_text(column, y, frames.marker_colour, -1, SJ("▼"));
        r = wait_decide_or_cancel(24, poll);
        if (r != 0) break;
        restore_rect(column, y, block);
        r = wait_decide_or_cancel(19, poll);
        if (r != 0) break;
    }
    // If the first wait ended the loop, the marker is still on the picture and is removed here;
    // after the second, this rewrites the same pixels.
    restore_rect(column, y, block);
    return r;
}
