/*
 * Builds 16-colour pictures in memory and writes them out as palette PNGs. The fill functions ask
 * a Paint for a pixel's colour index and store it through Canvas::put, which drops whatever falls
 * outside; ramps and mixes choose between two indices by comparing a share with the bayer
 * threshold. Text is converted to Shift-JIS, walked character by character with a cached host
 * font, and stamped from glyph masks. Palette levels are read only when the PNG is written, so
 * they may be set before or after drawing.
 */
#include "demo/tools/canvas.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <utility>

#include "host/common/png_io.h"
#include "host/host.h"

Canvas::Canvas(int w, int h) : width(w), height(h), pixels(size_t(w) * h, INK_BLACK) {
    colour(INK_BLACK, 0, 0, 0);
    colour(INK_NIGHT, 4, 6, 12);
    colour(FRAME_MID, 6, 8, 11);
    colour(FRAME_PALE, 11, 12, 14);
    colour(INK_WHITE, 15, 15, 15);
}

void Canvas::colour(int i, int red, int green, int blue) {
    levels[i * 3] = uint8_t(blue);
    levels[i * 3 + 1] = uint8_t(red);
    levels[i * 3 + 2] = uint8_t(green);
}

// The table holds each of 0..15 once, so the test share > bayer picks exactly share pixels in
// every aligned 4 × 4 block. The masks also wrap negative coordinates: -1 & 3 is 3.
int bayer(int x, int y) {
    static const int table[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return table[y & 3][x & 3];
}

// ramp needs at least one colour. With three colours and t = 0.7 the position is 1.4: i is 1 and
// share is int(6.9) = 6, so 6 pixels of 16 take ramp[2] and the rest ramp[1].
int ramp_colour(const std::vector<int>& ramp, double t, int x, int y) {
    if (ramp.size() == 1) return ramp[0];
    t = std::clamp(t, 0.0, 1.0) * double(ramp.size() - 1);
    // At t = 1 this keeps ramp[i + 1] in range; share is then 16, above every threshold, and the
    // last colour fills solidly.
    int i = std::min(int(t), int(ramp.size()) - 2);
    int share = int((t - i) * 16.0 + 0.5);  // 0..16 sixteenths of the next colour
    return share > bayer(x, y) ? ramp[i + 1] : ramp[i];
}

Paint solid(int c) {
    return [c](int, int) { return c; };
}

Paint vertical(std::vector<int> ramp, int y0, int y1) {
    return [ramp = std::move(ramp), y0, y1](int x, int y) {
        // The max avoids a division by zero when y0 equals y1.
        return ramp_colour(ramp, double(y - y0) / std::max(1, y1 - y0), x, y);
    };
}

Paint horizontal(std::vector<int> ramp, int x0, int x1) {
    return [ramp = std::move(ramp), x0, x1](int x, int y) {
        return ramp_colour(ramp, double(x - x0) / std::max(1, x1 - x0), x, y);
    };
}

Paint radial(std::vector<int> ramp, int cx, int cy, double r, double squash) {
    return [ramp = std::move(ramp), cx, cy, r, squash](int x, int y) {
        double dx = x - cx, dy = (y - cy) / squash;
        return ramp_colour(ramp, std::sqrt(dx * dx + dy * dy) / r, x, y);
    };
}

Paint mix(int a, int b, int share) {
    return [a, b, share](int x, int y) { return share > bayer(x, y) ? b : a; };
}

void fill_rect(Canvas& c, int x, int y, int w, int h, const Paint& paint) {
    for (int j = std::max(0, y); j < std::min(c.height, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(c.width, x + w); ++i) c.put(i, j, paint(i, j));
}

void fill_ellipse(Canvas& c, int cx, int cy, int rx, int ry, const Paint& paint) {
    for (int j = -ry; j <= ry; ++j) {
        double f = 1.0 - double(j * j) / double(ry * ry);
        int half = int(std::sqrt(std::max(0.0, f)) * rx + 0.5);
        for (int i = -half; i <= half; ++i) c.put(cx + i, cy + j, paint(cx + i, cy + j));
    }
}

void fill_polygon(Canvas& c, const std::vector<Point>& points, const Paint& paint) {
    if (points.size() < 3) return;
    double top = points[0].y, bottom = points[0].y;
    for (const Point& p : points) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    for (int y = std::max(0, int(top)); y <= std::min(c.height - 1, int(bottom)); ++y) {
        double sy = y + 0.5;
        std::vector<double> crossings;
        for (size_t i = 0; i < points.size(); ++i) {
            const Point& a = points[i];
            const Point& b = points[(i + 1) % points.size()];
            // An end exactly on the sample line counts as above it, so a line through a vertex
            // still gives an even number of crossings. Horizontal edges are skipped here too,
            // which keeps b.y - a.y from being zero.
            if ((a.y <= sy) == (b.y <= sy)) continue;
            crossings.push_back(a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        // Each pair bounds an inside stretch, and a pixel is filled if its centre lies in it, left
        // end included, right end not: 2.3 to 5.5 fills x = 2, 3 and 4.
        for (size_t i = 0; i + 1 < crossings.size(); i += 2)
            for (int x = int(std::ceil(crossings[i] - 0.5)); x < int(std::ceil(crossings[i + 1] - 0.5)); ++x)
                if (x >= 0 && x < c.width) c.put(x, y, paint(x, y));
    }
}

void draw_line(Canvas& c, int x0, int y0, int x1, int y1, int colour) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
    for (;;) {
        c.put(x0, y0, colour);
        if (x0 == x1 && y0 == y1) return;
        // Both tests use the error from before the step, so x and y can move together: (0, 0) to
        // (3, 1) visits (1, 0), then (2, 1).
        int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

// Column x1 is included, row bottom is not; a top at or below bottom leaves its column untouched.
void fill_profile(Canvas& c, int x0, int x1, int bottom, const std::function<double(int)>& top,
                  const Paint& paint) {
    for (int x = std::max(0, x0); x <= std::min(c.width - 1, x1); ++x)
        for (int y = std::max(0, int(top(x) + 0.5)); y < std::min(c.height, bottom); ++y)
            c.put(x, y, paint(x, y));
}

namespace {

struct CachedFont {
    std::string face;
    int size;
    HostFont font;
    HostTextMetrics metrics;
};

const CachedFont& font_for(const TextStyle& style) {
    static std::deque<CachedFont> fonts;  // references stay valid as it grows
    for (const CachedFont& f : fonts)
        if (f.face == style.face && f.size == style.size) return f;
    CachedFont f{style.face, style.size, 0, {}};
    HostFontRequest request{host_sjis(style.face), style.size, 0, 700};
    f.font = host_create_font(&request);
    host_font_metrics(f.font, &f.metrics);
    fonts.push_back(f);
    return fonts.back();
}

bool is_lead_byte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

std::string to_sjis(const std::string& utf8) {
    std::string out(utf8.size() * 2 + 1, '\0');
    if (!host_utf8_to_sjis(utf8.c_str(), out.data(), out.size())) return "?";
    // Cuts the zero filler at the first NUL, so that walk_text does not take it for characters.
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

// Calls each(x offset, character bytes, length) for every character.
template <typename Each>
int walk_text(const std::string& sjis, const TextStyle& style, Each each) {
    const CachedFont& f = font_for(style);
    int x = 0;
    for (size_t i = 0; i < sjis.size();) {
        size_t n = is_lead_byte(uint8_t(sjis[i])) && i + 1 < sjis.size() ? 2 : 1;
        each(x, f.font, sjis.data() + i, n);
        x += (n == 2 ? f.metrics.max_width : f.metrics.average_width) + style.spacing;
        i += n;
    }
    // The gap after the last character is not part of the width: three characters 16 wide with
    // spacing 2 give 54 - 2 = 52.
    return x - (sjis.empty() ? 0 : style.spacing);
}

void put_mask(Canvas& c, int x, int y, const uint8_t* mask, int colour) {
    for (int j = 0; j < HOST_GLYPH_SIZE; ++j)
        for (int i = 0; i < HOST_GLYPH_SIZE; ++i)
            if (mask[j * HOST_GLYPH_SIZE + i]) c.put(x + i, y + j, colour);
}

}  // namespace

int text_width(const std::string& utf8, const TextStyle& style) {
    return walk_text(to_sjis(utf8), style, [](int, HostFont, const char*, size_t) {});
}

void draw_text(Canvas& c, int x, int y, const std::string& utf8, const TextStyle& style) {
    std::string sjis = to_sjis(utf8);
    // One buffer serves every call, so a glyph must be stamped before the next is rendered, and
    // two threads must not draw text at once.
    static uint8_t mask[HOST_GLYPH_SIZE * HOST_GLYPH_SIZE];
    auto shadow = [&](int dx, int dy) {
        walk_text(sjis, style, [&](int at, HostFont font, const char* ch, size_t n) {
            host_render_glyph(font, ch, n, mask);
            put_mask(c, x + at + dx, y + dy, mask, style.shadow);
        });
    };
    // The whole string's shadow goes down before any ink, so no character's shadow covers its
    // neighbour's ink. An outline needs a shadow colour: with shadow -1 neither is drawn.
    if (style.shadow >= 0) {
        if (style.outline) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (dx || dy) shadow(dx, dy);
        }
        shadow(1, 1);
        if (style.outline) shadow(2, 2);
    }
    walk_text(sjis, style, [&](int at, HostFont font, const char* ch, size_t n) {
        host_render_glyph(font, ch, n, mask);
        put_mask(c, x + at, y, mask, style.ink);
    });
}

void draw_text_centred(Canvas& c, int cx, int y, const std::string& utf8, const TextStyle& style) {
    draw_text(c, cx - text_width(utf8, style) / 2, y, utf8, style);
}

bool write_canvas_png(const Canvas& c, const std::string& path) {
    PngColour palette[16];
    // The factor 17 spreads 0..15 over the full byte (15 × 17 = 255), and the indices bring the
    // levels back into red, green, blue order.
    for (int i = 0; i < 16; ++i)
        palette[i] = {uint8_t(c.levels[i * 3 + 1] * 17), uint8_t(c.levels[i * 3 + 2] * 17),
                      uint8_t(c.levels[i * 3] * 17)};
    std::string error;
    if (png_write_indexed(path.c_str(), c.width, c.height, c.pixels.data(), size_t(c.width), palette, 16, 4,
                          &error))
        return true;
    std::fprintf(stderr, "novari-demo: %s: %s\n", path.c_str(), error.c_str());
    return false;
}

int Scatter::next(int n) {
    // The sequence relies on uint32_t wrapping. The upper half is used because the low bits of
    // such a generator repeat quickly. n must be above 0.
    state = state * 1103515245u + 12345u;
    return int((state >> 16) % uint32_t(n));
}
