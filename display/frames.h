// Decorated frames for message windows, prompts and menus, drawn from nine
// tiles of parts bank 0 per style, and the blinking "▼" of the click wait.
//
// A frame is placed by its interior: x16 the left edge in 16-pixel units,
// line the top in 20-pixel text lines, width16 and lines its size in the
// same units. The tiles around it take the style's margins.
#pragma once

#include "display/frame_buffer.h"
#include "platform/input.h"

constexpr int FRAME_STYLES = 8;
constexpr int MARKER_COLOUR_DEFAULT = 271;  // ink 15 over shadow 0

struct FrameStyle {
    int margin_columns;  // 8-pixel columns left and right of the interior
    int margin_pixels;   // rows above and below the interior
    int first_tile;      // id in parts bank 0 of the top-left corner; eight more follow
};

// Styles outside 0..7 are ignored.
void set_frame_style(int style, int margin_columns, int margin_pixels, int first_tile);
FrameStyle frame_style(int style);

SavedArea* save_frame_area(int x16, int line, int width16, int lines, int style);
void draw_frame(int x16, int line, int width16, int lines, int style);
// save_frame_area, then draw_frame; the caller closes the frame with
// restore_area_and_free.
SavedArea* open_frame(int x16, int line, int width16, int lines, int style);

int set_marker_colour(int value);
int marker_colour();
// Shows the blinking marker at (column, y) until the player decides (1) or
// cancels (-1), or the poll (asked on every pass) gives one of those; the
// picture is left as it was.
int wait_with_marker(int column, int y, WaitPoll poll = nullptr);

// Default styles and marker colour (tests).
void reset_frames();
