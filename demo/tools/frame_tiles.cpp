// The tiles of the five frame styles in parts bank 0. Each style's nine
// tiles are cut from one small frame drawn by a rule that looks only at the
// distances to the frame's edges, so edges repeat and corners meet them.
#include "demo/tools/frame_tiles.h"

#include <algorithm>
#include <cmath>

#include "demo/tools/canvas.h"

namespace {

// Left out of corners and edges: no tile uses this colour for itself.
constexpr int TILE_KEY = 2;

struct StyleLook {
    int first_tile;
    int margin_columns, margin_pixels;
    int corner_radius;
    // The colour at distance d from the edge; along is the position along it.
    int (*rim)(int d, int along, bool top_left);
};

int rim_message(int d, int, bool) {
    static const int rim[] = {INK_BLACK, INK_BLACK, FRAME_PALE, FRAME_PALE, INK_WHITE, FRAME_MID, FRAME_MID};
    return d < 7 ? rim[d] : INK_NIGHT;
}

int rim_menu(int d, int along, bool) {
    if (d == 0) return INK_BLACK;
    if (d <= 2) return INK_WHITE;
    if (d == 3) return INK_BLACK;
    if (d == 5) return along % 4 < 2 ? FRAME_MID : INK_NIGHT;
    return INK_NIGHT;
}

int rim_heavy(int d, int, bool top_left) {
    if (d == 0 || d == 7) return INK_BLACK;
    if (d <= 2) return top_left ? INK_WHITE : FRAME_MID;
    if (d < 7) return FRAME_PALE;
    return INK_NIGHT;
}

int rim_dotted(int d, int along, bool) {
    if (d == 0) return INK_BLACK;
    if (d == 2) return along % 4 < 2 ? INK_WHITE : INK_NIGHT;
    if (d == 4) return FRAME_MID;
    return INK_NIGHT;
}

int rim_thin(int d, int, bool) {
    if (d == 0) return FRAME_PALE;
    if (d == 1) return INK_BLACK;
    return INK_NIGHT;
}

const StyleLook LOOKS[] = {
    {0, 2, 16, 8, rim_message}, {10, 2, 16, 5, rim_menu}, {30, 2, 16, 0, rim_heavy},
    {40, 2, 16, 4, rim_dotted}, {50, 1, 2, 0, rim_thin},
};

// The colour at (x, y) of a frame w × h.
int frame_pixel(const StyleLook& look, int x, int y, int w, int h) {
    int ex = std::min(x, w - 1 - x), ey = std::min(y, h - 1 - y);
    int r = look.corner_radius;
    int d = std::min(ex, ey);
    if (ex < r && ey < r) {
        // The rim follows the rounded corner.
        double dist = std::sqrt(double((r - ex) * (r - ex) + (r - ey) * (r - ey)));
        if (dist > r + 0.25) return TILE_KEY;
        d = std::max(0, int(r - dist + 0.5));
    }
    int along = ey < ex ? x : y;
    bool top_left = (ey < ex) ? y < h / 2 : x < w / 2;
    return look.rim(d, along, top_left);
}

}  // namespace

std::vector<FrameTile> frame_tiles() {
    std::vector<FrameTile> tiles;
    for (const StyleLook& look : LOOKS) {
        int bx = look.margin_columns * 8, by = look.margin_pixels;
        int w = 2 * bx + 16, h = 2 * by + 10;
        // The nine tiles in bank order: corners, edges and the fill.
        const int xs[] = {0, bx, bx + 16}, ws[] = {bx, 16, bx};
        const int ys[] = {0, by, by + 10}, hs[] = {by, 10, by};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                FrameTile t;
                t.id = look.first_tile + row * 3 + col;
                t.width = ws[col], t.height = hs[row];
                t.transparent = !(row == 1 && col == 1);
                for (int y = 0; y < t.height; ++y)
                    for (int x = 0; x < t.width; ++x)
                        t.pixels.push_back(uint8_t(frame_pixel(look, xs[col] + x, ys[row] + y, w, h)));
                tiles.push_back(t);
            }
    }
    return tiles;
}

int frame_tile_key() { return TILE_KEY; }
