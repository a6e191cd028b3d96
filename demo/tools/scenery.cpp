// Pieces of scenery the demo's pictures share.
#include <algorithm>
#include <cmath>

#include "demo/tools/scenes.h"

// Each star takes three draws from the generator, big or not, so raising count adds stars without
// moving the earlier ones. A bottom of zero or less still leaves a range of one row.
void draw_stars(Canvas& c, int seed, int count, int bottom, int dim, int bright) {
    Scatter s{uint32_t(seed)};
    for (int i = 0; i < count; ++i) {
        int x = s.next(c.width), y = s.next(std::max(1, bottom));
        bool big = s.next(9) == 0;
        c.put(x, y, big ? bright : dim);
        if (big) {
            c.put(x - 1, y, dim), c.put(x + 1, y, dim);
            c.put(x, y - 1, dim), c.put(x, y + 1, dim);
        }
    }
}

// Puff offsets and radii are in tenths of size, and x, y is the centre of the first puff, not of
// the cloud. At size 40 the cloud reaches from x - 64 to x + 172.
void draw_cloud(Canvas& c, int x, int y, int size, const Paint& paint) {
    static const int puffs[][3] = {{0, 0, 10}, {9, -4, 12}, {20, -1, 10}, {29, 2, 8},
                                   {-9, 3, 7}, {12, 4, 9},  {38, 4, 5}};
    for (const auto& p : puffs)
        fill_ellipse(c, x + p[0] * size / 10, y + p[1] * size / 10, p[2] * size / 10, p[2] * size / 22,
                     paint);
}

// Spacing, number and length of the glints all grow with depth below y0. At a depth of 90 the next
// row is 7 lines down, and a row has 13 glints of at least 11 pixels.
void draw_sea(Canvas& c, int y0, const std::vector<int>& ramp, int glint, int seed) {
    fill_rect(c, 0, y0, c.width, c.height - y0, vertical(ramp, y0, c.height));
    Scatter s{uint32_t(seed)};
    // Short glints, longer and further apart towards the viewer.
    for (int y = y0 + 2; y < c.height; y += 2 + (y - y0) / 18) {
        int n = 6 + (y - y0) / 12;
        for (int i = 0; i < n; ++i) {
            int len = 2 + (y - y0) / 10 + s.next(4);
            int x = s.next(c.width);
            for (int k = 0; k < len; ++k) c.put(x + k, y, glint);
        }
    }
}

// The three weights add up to 1, so the result stays within a of y; a smaller value is a higher
// hill. The seed only shifts the waves. The lambda copies what it needs and can outlive this call.
std::function<double(int)> ridge(double y, double a, int seed) {
    double p1 = seed * 0.7, p2 = seed * 1.3, p3 = seed * 2.1;
    return [=](int x) {
        return y - a * (0.55 * std::sin(x * 0.011 + p1) + 0.3 * std::sin(x * 0.027 + p2) +
                        0.15 * std::sin(x * 0.063 + p3));
    };
}

// Only a house's left edge is checked against x1, so the last one may run past it. Scale must be
// at least 1: at 0 the width and gap are both zero and the loop never advances.
void draw_houses(Canvas& c, int x0, int x1, int ground, int wall, int roof, int window_colour, int seed,
                 int scale) {
    Scatter s{uint32_t(seed)};
    for (int x = x0; x < x1;) {
        int w = (22 + s.next(26)) * scale, h = (14 + s.next(22)) * scale;
        int top = ground - h;
        fill_rect(c, x, top, w, h, solid(wall));
        int peak = (6 + s.next(8)) * scale;
        if (s.next(3))
            fill_polygon(c,
                         {{double(x - 3 * scale), double(top)},
                          {x + w / 2.0, double(top - peak)},
                          {double(x + w + 3 * scale), double(top)}},
                         solid(roof));
        else
            fill_rect(c, x - 2 * scale, top - 3 * scale, w + 4 * scale, 3 * scale, solid(roof));
        // Windows draw from the same generator as the walls, so turning them on or off also
        // changes every house after the first.
        if (window_colour >= 0)
            for (int wy = top + 4 * scale; wy + 4 * scale < ground; wy += 9 * scale)
                for (int wx = x + 4 * scale; wx + 4 * scale < x + w; wx += 8 * scale)
                    if (s.next(3) == 0) fill_rect(c, wx, wy, 3 * scale, 4 * scale, solid(window_colour));
        x += w + s.next(6) * scale;
    }
}

// h measures the tower's wall alone; gallery, lantern and cap rise above it, 6 + 13 + 10 pixels
// for h = 120. draw_title repeats the gallery and lantern proportions to aim its beam, so change
// them together.
void draw_lighthouse(Canvas& c, int x, int base, int h, int body, int stripe, int shade, int lamp) {
    double wb = h * 0.16, wt = h * 0.10;
    int top = base - h;
    // The tower tapers; stripes are bands of the same taper, the right side in shade.
    for (int y = top; y < base; ++y) {
        double t = double(y - top) / h;
        double half = (wt + (wb - wt) * t) / 2;
        // Seven equal bands counted from the top; the odd ones are striped, which leaves plain
        // body colour at both ends.
        bool band = (int((y - top) / (h / 7.0)) % 2) == 1;
        for (int i = int(x - half); i <= int(x + half); ++i) {
            int colour = band ? stripe : body;
            // With half = 8, columns from x + 3 are dithered and those from x + 6 are full shade.
            if (i > x + half * 0.35) colour = (i > x + half * 0.7) ? shade : mix(colour, shade, 8)(i, y);
            c.put(i, y, colour);
        }
    }
    // Gallery, lantern room and cap.
    int gy = top - h / 20;
    // The extra row overlaps the tower's top row and keeps the gallery visible when h / 20 is
    // zero.
    fill_rect(c, int(x - wt * 0.8), gy, int(wt * 1.6), h / 20 + 1, solid(shade));
    int lh = h / 9;
    fill_rect(c, int(x - wt * 0.45), gy - lh, int(wt * 0.9), lh, solid(lamp));
    for (int k = -1; k <= 1; ++k)
        draw_line(c, int(x + k * wt * 0.22), gy - lh, int(x + k * wt * 0.22), gy, shade);
    fill_polygon(c,
                 {{x - wt * 0.6, double(gy - lh)},
                  {double(x), double(gy - lh - h / 12)},
                  {x + wt * 0.6, double(gy - lh)}},
                 solid(shade));
    // A door at the foot.
    fill_ellipse(c, x, base - h / 14, int(wb * 0.12) + 1, h / 28 + 1, solid(shade));
    // The ellipse is centred on this rectangle's top edge, so its upper half forms the arch.
    fill_rect(c, int(x - wb * 0.12), base - h / 14, int(wb * 0.24) + 2, h / 14, solid(shade));
}

// Painted back to front, so the order matters: the skirt hides the tops of the legs and the fringe
// covers the forehead.
void draw_girl(Canvas& c, int cx, int base, int h, const GirlColours& g) {
    double u = h / 100.0;  // one hundredth of her height
    // Takes hundredths of her height, x from her middle and y down from the top. For sakura (cx
    // 60, base 258, h 254), P(0, 0) is (60, 4).
    auto P = [&](double x, double y) { return Point{cx + x * u, base - h + y * u}; };
    // Long hair behind her shoulders.
    fill_polygon(c, {P(-11, 8), P(11, 8), P(14, 40), P(9, 44), P(-9, 44), P(-14, 40)}, solid(g.hair));
    // Legs, arms, neck.
    fill_rect(c, int(cx - 6 * u), int(base - 32 * u), int(4 * u), int(30 * u), solid(g.skin));
    fill_rect(c, int(cx + 2 * u), int(base - 32 * u), int(4 * u), int(30 * u), solid(g.skin_shade));
    fill_polygon(c, {P(-13, 24), P(-9, 24), P(-12, 54), P(-15, 54)}, solid(g.skin));
    fill_polygon(c, {P(9, 24), P(13, 24), P(15, 54), P(12, 54)}, solid(g.skin_shade));
    fill_rect(c, int(cx - 2.5 * u), int(base - h + 16 * u), int(5 * u), int(6 * u), solid(g.skin_shade));
    // The dress: a bodice and a flared skirt, shaded on the right.
    std::vector<Point> dress = {P(-9, 21), P(9, 21), P(11, 40), P(19, 70), P(-19, 70), P(-11, 40)};
    fill_polygon(c, dress, horizontal({g.dress, g.dress, g.dress_shade}, int(cx - 19 * u), int(cx + 19 * u)));
    fill_rect(c, int(cx - 10 * u), int(base - h + 38 * u), int(20 * u), int(2.5 * u), solid(g.ribbon));
    // Shoes.
    fill_ellipse(c, int(cx - 4 * u), base - int(1.5 * u), int(3.5 * u), int(1.5 * u) + 1, solid(g.outline));
    fill_ellipse(c, int(cx + 4 * u), base - int(1.5 * u), int(3.5 * u), int(1.5 * u) + 1, solid(g.outline));
    // Head, face shading and fringe.
    fill_ellipse(c, cx, int(base - h + 11 * u), int(7.5 * u), int(8.5 * u), solid(g.skin));
    fill_ellipse(c, int(cx + 3 * u), int(base - h + 12 * u), int(4 * u), int(7 * u),
                 mix(g.skin, g.skin_shade, 8));
    fill_polygon(c, {P(-8.5, 10), P(-7, 3), P(0, 0.5), P(7, 3), P(8.5, 10), P(5, 6), P(1, 8), P(-3, 5.5)},
                 solid(g.hair));
    // A ribbon in her hair.
    fill_polygon(c, {P(4, 2), P(10, -1), P(9, 5)}, solid(g.ribbon));
    // Eyes.
    fill_rect(c, int(cx - 4 * u), int(base - h + 11 * u), std::max(1, int(1.4 * u)), std::max(2, int(2 * u)),
              solid(g.outline));
    // Mirrors the left eye: that one spans -4 to -2.6, this one 2.6 to 4. The minimum sizes keep
    // eyes visible on a small figure, as at h = 50, where the width would round down to 0.
    fill_rect(c, int(cx + 2.6 * u), int(base - h + 11 * u), std::max(1, int(1.4 * u)),
              std::max(2, int(2 * u)), solid(g.outline));
}

// Dusk over the cape: the palette the title, the main menu and setup share.
void dusk_palette(Canvas& c) {
    // Colours 2 to 6 follow the sky from top to horizon, the order dusk_cape's gradient lists them
    // in.
    c.colour(2, 3, 2, 7);      // night blue
    c.colour(3, 6, 3, 9);      // violet
    c.colour(4, 11, 5, 8);     // rose
    c.colour(5, 15, 9, 6);     // sunset orange
    c.colour(6, 15, 13, 8);    // gold
    c.colour(7, 2, 4, 8);      // deep sea
    c.colour(8, 4, 7, 11);     // sea
    c.colour(9, 9, 10, 13);    // sea glint
    c.colour(10, 2, 2, 4);     // land shadow
    c.colour(11, 5, 4, 6);     // land
    c.colour(12, 13, 12, 11);  // tower white
}

// The slope lifts the ground by 0.35 a column right of 60% of the width: 61.6 pixels at x = 560 on
// a 640 canvas. Land, lighthouse and title beam all rely on this one formula.
double dusk_ground(const Canvas& c, int horizon, int x) {
    return ridge(horizon - 20, 18, 3)(x) - (x - c.width * 6 / 10) * 0.35;
}

// Call after dusk_cape, which would paint over the tower. The foot is sunk h / 16 into the sloping
// ground, 7 pixels for h = 120.
void dusk_lighthouse(Canvas& c, int horizon, int x, int h, int lamp) {
    draw_lighthouse(c, x, int(dusk_ground(c, horizon, x)) + h / 16, h, 12, 4, 10, lamp);
}

// scale_x counts quarters and moves only the clouds: 4 puts them at 80 and 420, 3 at 60 and 315
// for the narrower setup picture.
void dusk_cape(Canvas& c, int horizon, int scale_x) {
    fill_rect(c, 0, 0, c.width, horizon, vertical({2, 3, 4, 5, 6}, 0, horizon));
    draw_stars(c, 7, 60, horizon / 3, 3, 12);
    draw_cloud(c, 80 * scale_x / 4, horizon / 2, 40, solid(4));
    draw_cloud(c, 420 * scale_x / 4, horizon / 3, 55, solid(3));
    fill_ellipse(c, c.width * 3 / 10, horizon, 26, 26, solid(6));
    // Must follow the sun, which is centred on the horizon, so that the sea hides its lower half.
    draw_sea(c, horizon, {8, 7, 7, 2}, 9, 11);
    // The sun's road on the water.
    for (int y = horizon + 2; y < c.height; y += 3)
        for (int k = 0; k < 6 + (y - horizon) / 6; ++k)
            if ((k * 7 + y) % 5 == 0) c.put(c.width * 3 / 10 - (y - horizon) / 3 + k * 4, y, 6);
    // The cape from the right.
    fill_profile(
        c, c.width * 6 / 10, c.width - 1, c.height, [&](int x) { return dusk_ground(c, horizon, x); },
        solid(10));
    // The lighter slope starts lower, leaving a dark rim about 17 pixels deep at its left end and
    // 44 at the right edge of a 640 canvas.
    fill_profile(
        c, c.width * 64 / 100, c.width - 1, c.height,
        [&](int x) { return dusk_ground(c, horizon, x) + 14 + (x - c.width * 6 / 10) * 0.12; },
        mix(10, 11, 5));
}
