// A 16-colour picture drawn from code: colour indices with their palette of
// 4-bit levels, filled through paints (flat colours, and ramps of palette
// colours blended with a 4 × 4 ordered dither, the look of the era's
// 16-colour pictures), plus shapes and text in the game's fonts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Colours every demo palette shares, so that the frames of the parts bank and
// the message window's text read the same over every picture.
enum SharedColour : uint8_t {
    INK_BLACK = 0,   // outlines, shadows
    INK_NIGHT = 1,   // the framed window's fill; the frameless window's ink
    FRAME_MID = 13,  // frame lines
    FRAME_PALE = 14,
    INK_WHITE = 15,
};

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // top row first
    uint8_t levels[48] = {};      // blue, red, green per colour, 0..15

    Canvas(int w, int h);
    // Sets colour i from red, green, blue levels 0..15. Colours 0, 1, 13, 14
    // and 15 start as the shared ones.
    void colour(int i, int red, int green, int blue);
    void put(int x, int y, int c) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[y * width + x] = uint8_t(c);
    }
    int at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height ? pixels[y * width + x] : -1;
    }
};

// Gives the colour of a pixel.
using Paint = std::function<int(int x, int y)>;

// 0..15: the 4 × 4 ordered-dither threshold of a pixel.
int bayer(int x, int y);
// A position t (0.0 .. 1.0) along a ramp of colours, dithered at (x, y).
int ramp_colour(const std::vector<int>& ramp, double t, int x, int y);

Paint solid(int c);
// Top to bottom from y0 to y1 (and left to right from x0 to x1) along ramp.
Paint vertical(std::vector<int> ramp, int y0, int y1);
Paint horizontal(std::vector<int> ramp, int x0, int x1);
// From the centre outwards to radius r.
Paint radial(std::vector<int> ramp, int cx, int cy, double r, double squash = 1.0);
// Two colours mixed in a fixed share (0..16 of 16 are b).
Paint mix(int a, int b, int share);

void fill_rect(Canvas& c, int x, int y, int w, int h, const Paint& paint);
void fill_ellipse(Canvas& c, int cx, int cy, int rx, int ry, const Paint& paint);
struct Point {
    double x, y;
};
void fill_polygon(Canvas& c, const std::vector<Point>& points, const Paint& paint);
void draw_line(Canvas& c, int x0, int y0, int x1, int y1, int colour);
// Everything at or under a height profile: for each x from x0 to x1, the
// pixels from top(x) down to bottom.
void fill_profile(Canvas& c, int x0, int x1, int bottom, const std::function<double(int)>& top,
                  const Paint& paint);

// Text in one of the game's faces ("ＭＳ 明朝", "ＭＳ ゴシック", ...), UTF-8,
// drawn at pixel (x, y) as the game's text renderer draws it, bold. shadow
// -1 for none; outline draws the shadow colour all round.
struct TextStyle {
    const char* face = "ＭＳ 明朝";
    int size = 16;
    int ink = INK_WHITE;
    int shadow = -1;
    bool outline = false;
    int spacing = 0;  // extra pixels between characters
};
int text_width(const std::string& utf8, const TextStyle& style);
void draw_text(Canvas& c, int x, int y, const std::string& utf8, const TextStyle& style);
void draw_text_centred(Canvas& c, int cx, int y, const std::string& utf8, const TextStyle& style);

// Writes the canvas as a 16-entry palette PNG (levels × 17).
bool write_canvas_png(const Canvas& c, const std::string& path);

// Deterministic noise for scattering stars and windows: the same on every run.
struct Scatter {
    uint32_t state;
    explicit Scatter(uint32_t seed) : state(seed) {}
    int next(int n);  // 0..n-1
};
