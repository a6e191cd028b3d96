// The story's pictures. Pictures shown together share a palette: a picture
// pair shows in the first picture's colours, a figure shown over a scene
// brings its own palette to the whole screen, and the opening dissolves a
// picture in with the colours already set.
#include <algorithm>
#include <cmath>

#include "demo/tools/scenes.h"

namespace {

// A summer day: the pair, the beach with Sakura, the street, the shrine.
void day_palette(Canvas& c) {
    c.colour(2, 3, 7, 14);     // sky
    c.colour(3, 8, 11, 15);    // sky near the sea
    c.colour(4, 10, 11, 13);   // cloud shade
    c.colour(5, 1, 5, 10);     // deep sea
    c.colour(6, 3, 9, 13);     // sea
    c.colour(7, 14, 12, 8);    // sand, skin shade
    c.colour(8, 9, 6, 3);      // wood
    c.colour(9, 4, 9, 3);      // leaves
    c.colour(10, 2, 5, 3);     // deep leaves
    c.colour(11, 15, 12, 10);  // skin
    c.colour(12, 13, 3, 3);    // red
}

// Night of the festival and of the first ending.
void night_palette(Canvas& c) {
    c.colour(2, 0, 1, 4);
    c.colour(3, 2, 3, 8);
    c.colour(4, 1, 3, 6);      // night sea
    c.colour(5, 15, 5, 5);     // red fire
    c.colour(6, 15, 13, 6);    // gold fire
    c.colour(7, 6, 14, 9);     // green fire
    c.colour(8, 15, 9, 3);     // lantern
    c.colour(9, 1, 1, 2);      // silhouettes
    c.colour(10, 12, 13, 10);  // beam
    c.colour(11, 5, 7, 12);    // glint
    c.colour(12, 9, 9, 10);    // tower
}

// Dawn: the second ending and the opening.
void dawn_palette(Canvas& c) {
    c.colour(2, 3, 4, 9);
    c.colour(3, 12, 7, 10);
    c.colour(4, 15, 11, 9);
    c.colour(5, 15, 14, 11);
    c.colour(6, 5, 6, 10);    // sea
    c.colour(7, 2, 3, 7);     // deep sea
    c.colour(8, 2, 2, 4);     // silhouettes
    c.colour(9, 15, 13, 10);  // glint
    c.colour(10, 3, 5, 5);    // hills
    c.colour(11, 6, 6, 9);    // train
    c.colour(12, 15, 14, 8);  // lit windows
}

const TextStyle SIGN{"ＭＳ ゴシック", 16, INK_NIGHT, -1, false, 2};

void day_sky(Canvas& c, int horizon) {
    fill_rect(c, 0, 0, c.width, horizon, vertical({2, 2, 3}, 0, horizon));
}

void fireworks(Canvas& c, int cx, int cy, int r, int colour, int core) {
    for (int k = 0; k < 24; ++k) {
        double a = k * 3.14159265 / 12;
        for (int d = r / 3; d < r; d += 3) {
            int x = cx + int(std::cos(a) * d), y = cy + int(std::sin(a) * d + d * d / (8.0 * r));
            c.put(x, y, colour);
            if (d > r * 2 / 3) c.put(x, y + 1, colour);
        }
    }
    fill_ellipse(c, cx, cy, 3, 3, solid(core));
}

void crowd(Canvas& c, int ground, int colour, int seed) {
    Scatter s{uint32_t(seed)};
    for (int x = -10; x < c.width + 10; x += 9 + s.next(12)) {
        int h = 40 + s.next(22);
        fill_ellipse(c, x, ground - h, 7, 8, solid(colour));
        fill_polygon(c,
                     {{x - 11.0, double(ground)},
                      {x - 8.0, double(ground - h + 9)},
                      {x + 8.0, double(ground - h + 9)},
                      {x + 11.0, double(ground)}},
                     solid(colour));
    }
}

}  // namespace

void draw_station(Canvas& c) {
    dusk_palette(c);
    fill_rect(c, 0, 0, 480, 190, vertical({3, 4, 5, 6}, 0, 190));
    fill_ellipse(c, 120, 186, 22, 22, solid(6));
    draw_sea(c, 190, {8, 7}, 9, 5);
    // The platform, its roof and the name board.
    fill_rect(c, 0, 220, 480, 80, solid(10));
    fill_rect(c, 0, 220, 480, 4, solid(12));
    fill_polygon(c, {{250, 40}, {480, 30}, {480, 54}, {250, 58}}, solid(10));
    for (int x = 270; x < 480; x += 70) fill_rect(c, x, 56, 5, 164, solid(10));
    fill_rect(c, 300, 120, 120, 40, solid(12));
    fill_rect(c, 302, 122, 116, 36, solid(INK_WHITE));
    draw_text_centred(c, 360, 124, "しおみ", SIGN);
    draw_text_centred(c, 360, 142, "SHIOMI", {"ＭＳ ゴシック", 12, FRAME_MID, -1, false, 2});
    fill_rect(c, 330, 160, 4, 60, solid(10));
    fill_rect(c, 386, 160, 4, 60, solid(10));
    // Rails and wires.
    for (int y : {262, 282}) fill_rect(c, 0, y, 480, 3, solid(11));
    for (int x = 0; x < 480; x += 24) fill_rect(c, x, 258, 10, 30, mix(10, 11, 6));
    draw_line(c, 0, 30, 250, 46, 10);
    draw_line(c, 0, 36, 250, 50, 10);
    // A bench with a waiting suitcase.
    fill_rect(c, 60, 196, 90, 6, solid(11));
    fill_rect(c, 66, 202, 4, 18, solid(10));
    fill_rect(c, 140, 202, 4, 18, solid(10));
    fill_rect(c, 110, 178, 30, 20, solid(4));
    fill_rect(c, 120, 174, 10, 4, solid(10));
}

void draw_sky(Canvas& c) {
    day_palette(c);
    fill_rect(c, 0, 0, 640, 400, vertical({2, 2, 3, 3}, 0, 400));
    // A tower of summer cloud, lit from the left.
    Paint cloud = radial({INK_WHITE, INK_WHITE, FRAME_PALE, 4}, 200, 120, 340);
    draw_cloud(c, 220, 250, 120, cloud);
    draw_cloud(c, 260, 170, 100, cloud);
    draw_cloud(c, 300, 100, 70, cloud);
    draw_cloud(c, 60, 110, 30, solid(INK_WHITE));
    draw_cloud(c, 520, 80, 22, solid(FRAME_PALE));
    // Gulls.
    for (auto [x, y] : {std::pair{110, 200}, {136, 186}, {520, 240}}) {
        draw_line(c, x - 8, y - 3, x, y, INK_NIGHT);
        draw_line(c, x, y, x + 8, y - 3, INK_NIGHT);
    }
}

// The view below the sky of draw_sky: its sky goes on from where that one
// ends, so that the pair's scroll has no seam.
void draw_town(Canvas& c) {
    day_palette(c);
    fill_rect(c, 0, 0, 640, 120, vertical({3, 3, 3, 4}, 0, 120));
    draw_cloud(c, 90, 70, 30, solid(INK_WHITE));
    draw_cloud(c, 430, 50, 40, solid(FRAME_PALE));
    draw_sea(c, 120, {6, 5}, 3, 9);
    // The cape and its lighthouse far off.
    fill_profile(
        c, 470, 639, 160, [](int x) { return 122 - (x - 470) * 0.25; }, solid(10));
    draw_lighthouse(c, 600, 84, 36, INK_WHITE, 12, 13, INK_WHITE);
    // The hillside the town stands on.
    fill_profile(c, 0, 639, 400, ridge(178, 6, 2), vertical({7, 9, 9}, 170, 400));
    // Roofs going down the hill to the harbour.
    for (int row = 0; row < 4; ++row)
        draw_houses(c, -20 + row * 13, 660, 190 + row * 48, row % 2 ? FRAME_PALE : INK_WHITE,
                    row % 2 ? 12 : 13, -1, 30 + row, 1 + row / 2);
    fill_profile(c, 0, 639, 400, ridge(380, 12, 8), solid(9));
    fill_profile(c, 0, 639, 400, ridge(396, 10, 5), solid(10));
}

void draw_room(Canvas& c) {
    c.colour(2, 13, 11, 7);   // tatami
    c.colour(3, 10, 9, 5);    // tatami shade
    c.colour(4, 8, 5, 3);     // wood
    c.colour(5, 5, 3, 2);     // dark wood
    c.colour(6, 15, 14, 11);  // paper
    c.colour(7, 12, 11, 9);   // paper shade
    c.colour(8, 4, 9, 14);    // sea through the window
    c.colour(9, 9, 12, 15);   // sky through the window
    c.colour(10, 3, 7, 3);    // plant
    c.colour(11, 14, 5, 4);   // fan
    c.colour(12, 15, 12, 6);  // light
    fill_rect(c, 0, 0, 480, 300, solid(7));
    // Sliding paper screens, the window onto the sea, the floor.
    for (int x = 0; x < 480; x += 120) {
        fill_rect(c, x, 20, 120, 170, solid(6));
        for (int gx = x; gx <= x + 120; gx += 24) fill_rect(c, gx, 20, 2, 170, solid(4));
        for (int gy = 20; gy <= 190; gy += 34) fill_rect(c, x, gy, 120, 2, solid(4));
    }
    fill_rect(c, 170, 40, 160, 110, vertical({9, 9, 8}, 40, 150));
    fill_rect(c, 170, 110, 160, 40, vertical({8, 8, 3}, 110, 150));
    fill_rect(c, 168, 38, 164, 4, solid(5));
    fill_rect(c, 168, 148, 164, 4, solid(5));
    fill_rect(c, 248, 40, 4, 110, solid(5));
    fill_rect(c, 0, 0, 480, 20, solid(5));
    fill_rect(c, 0, 190, 480, 10, solid(5));
    fill_polygon(c, {{0, 200}, {480, 200}, {480, 300}, {0, 300}}, vertical({3, 2, 2}, 200, 300));
    for (int y : {226, 262}) fill_rect(c, 0, y, 480, 2, solid(3));
    fill_rect(c, 240, 200, 2, 100, solid(3));
    // A low table with a glass of barley tea and a fan.
    fill_rect(c, 60, 236, 180, 10, solid(4));
    fill_rect(c, 70, 246, 10, 24, solid(5));
    fill_rect(c, 220, 246, 10, 24, solid(5));
    fill_rect(c, 110, 220, 14, 16, vertical({12, 4}, 220, 236));
    fill_polygon(c, {{180, 234}, {160, 210}, {200, 206}}, solid(11));
    // A morning glory in a pot by the window.
    fill_rect(c, 380, 220, 40, 30, solid(5));
    for (int k = 0; k < 6; ++k) fill_ellipse(c, 372 + k * 11, 200 - (k % 3) * 16, 6, 5, solid(10));
    fill_ellipse(c, 392, 186, 6, 6, solid(8));
}

void draw_beach(Canvas& c) {
    day_palette(c);
    day_sky(c, 170);
    draw_cloud(c, 120, 120, 60, vertical({INK_WHITE, INK_WHITE, FRAME_PALE}, 96, 140));
    draw_cloud(c, 470, 90, 40, solid(INK_WHITE));
    draw_sea(c, 170, {6, 6, 5}, 3, 17);
    fill_profile(
        c, 0, 639, 400, [](int x) { return 262 + 14 * std::sin(x * 0.01) - x * 0.03; },
        vertical({7, 7, 8}, 250, 400));
    // Foam where the waves reach the sand.
    for (int x = 0; x < 640; ++x) {
        int y = int(262 + 14 * std::sin(x * 0.01) - x * 0.03);
        for (int k = 0; k < 3; ++k) c.put(x, y - k, (x / 7 + k) % 3 ? INK_WHITE : 3);
    }
    // A parasol and shells.
    fill_polygon(c, {{470, 210}, {560, 240}, {380, 240}},
                 horizontal({12, INK_WHITE, 12, INK_WHITE, 12}, 380, 560));
    fill_rect(c, 468, 210, 4, 110, solid(8));
    for (auto [x, y] : {std::pair{90, 340}, {200, 372}, {600, 350}})
        fill_ellipse(c, x, y, 5, 3, solid(INK_WHITE));
}

void draw_sakura(Canvas& c) {
    day_palette(c);
    // Colour 4 stays unused here: it is the key colour of this figure.
    fill_rect(c, 0, 0, c.width, c.height, solid(4));
    draw_girl(c, c.width / 2, c.height - 2, c.height - 6, {8, 11, 7, INK_WHITE, FRAME_PALE, INK_BLACK, 12});
}

void draw_street(Canvas& c) {
    day_palette(c);
    day_sky(c, 120);
    // The far end of the street: the sea between two houses.
    fill_rect(c, 200, 120, 80, 36, vertical({6, 5}, 120, 156));
    fill_rect(c, 200, 156, 80, 24, solid(7));
    // Two rows of shops meeting far down the street.
    fill_polygon(c, {{0, 0}, {200, 100}, {200, 180}, {0, 300}}, solid(8));
    fill_polygon(c, {{480, 0}, {280, 100}, {280, 180}, {480, 300}}, mix(8, 13, 6));
    fill_polygon(c, {{0, 300}, {200, 180}, {280, 180}, {480, 300}}, vertical({13, 4}, 180, 300));
    for (int k = 0; k < 4; ++k) {
        double t = k / 4.0, t2 = (k + 1) / 4.0;
        int c1 = k % 2 ? 12 : INK_WHITE;
        fill_polygon(c,
                     {{200 * t, 100 * t + 40},
                      {200 * t2, 100 * t2 + 40},
                      {200 * t2, 100 * t2 + 60},
                      {200 * t, 100 * t + 80}},
                     solid(c1));
        fill_polygon(c,
                     {{480 - 200 * t, 100 * t + 40},
                      {480 - 200 * t2, 100 * t2 + 40},
                      {480 - 200 * t2, 100 * t2 + 60},
                      {480 - 200 * t, 100 * t + 80}},
                     solid(k % 2 ? 6 : INK_WHITE));
    }
    // Paper lanterns along the street and a sign.
    for (int k = 0; k < 5; ++k) {
        int x = 30 + k * 38, y = 30 + k * 19, r = 12 - k * 2;
        fill_ellipse(c, x, y, r, r + r / 2, solid(12));
        fill_ellipse(c, 480 - x, y, r, r + r / 2, solid(12));
    }
    fill_rect(c, 60, 150, 30, 90, solid(INK_WHITE));
    draw_text(c, 67, 156, "氷", {"ＭＳ 明朝", 16, 12, -1, false, 0});
    draw_text(c, 67, 178, "菓", {"ＭＳ 明朝", 16, INK_NIGHT, -1, false, 0});
    draw_text(c, 67, 200, "子", {"ＭＳ 明朝", 16, INK_NIGHT, -1, false, 0});
}

void draw_shrine(Canvas& c) {
    day_palette(c);
    fill_rect(c, 0, 0, 480, 300, vertical({3, 2}, 0, 300));
    fill_profile(c, 0, 479, 300, ridge(80, 30, 2), vertical({9, 10}, 40, 200));
    fill_profile(c, 0, 479, 300, ridge(150, 20, 6), solid(10));
    // Stone steps up to the gate.
    for (int k = 0; k < 8; ++k) {
        int w = 140 + k * 30, y = 180 + k * 15;
        fill_rect(c, 240 - w / 2, y, w, 15, solid(k % 2 ? FRAME_PALE : 4));
        fill_rect(c, 240 - w / 2, y + 13, w, 2, solid(13));
    }
    // The red gate.
    fill_rect(c, 170, 60, 12, 124, solid(12));
    fill_rect(c, 298, 60, 12, 124, solid(12));
    fill_polygon(c, {{140, 50}, {340, 50}, {350, 40}, {130, 40}}, solid(INK_BLACK));
    fill_rect(c, 150, 50, 180, 10, solid(12));
    fill_rect(c, 160, 80, 160, 8, solid(12));
    fill_rect(c, 228, 60, 24, 20, solid(INK_BLACK));
    draw_text(c, 232, 62, "汐", {"ＭＳ 明朝", 16, 7, -1, false, 0});
}

void draw_cape(Canvas& c) {
    dusk_palette(c);
    dusk_cape(c, 260, 4);
    dusk_lighthouse(c, 260, 470, 200, 11);
    // The fence that keeps people out, and its notice.
    for (int x = 340; x < 620; x += 20) fill_rect(c, x, 300, 3, 40, solid(10));
    fill_rect(c, 340, 306, 280, 3, solid(10));
    fill_rect(c, 560, 276, 60, 30, solid(12));
    draw_text(c, 566, 283, "立入禁止", {"ＭＳ ゴシック", 12, INK_BLACK, -1, false, 0});
}

void draw_festival(Canvas& c) {
    night_palette(c);
    fill_rect(c, 0, 0, 640, 400, vertical({2, 2, 3}, 0, 300));
    draw_stars(c, 3, 120, 200, 3, 12);
    fireworks(c, 160, 110, 80, 5, 6);
    fireworks(c, 430, 80, 60, 6, INK_WHITE);
    fireworks(c, 540, 170, 44, 7, 6);
    draw_sea(c, 250, {4, 2}, 11, 4);
    // Lanterns on a string over the crowd.
    for (int x = 0; x < 660; x += 40) {
        int y = 236 + int(10 * std::sin(x * 0.02));
        fill_ellipse(c, x, y, 10, 13, radial({6, 8, 5}, x - 2, y - 3, 14));
    }
    crowd(c, 400, 9, 12);
}

void draw_end_light(Canvas& c) {
    night_palette(c);
    fill_rect(c, 0, 0, 640, 400, vertical({2, 3}, 0, 260));
    draw_stars(c, 9, 160, 240, 11, INK_WHITE);
    draw_sea(c, 260, {4, 2}, 11, 6);
    // Two beams sweep out over the sea.
    fill_polygon(c, {{420, 110}, {0, 40}, {0, 170}}, mix(3, 10, 5));
    fill_polygon(c, {{420, 110}, {0, 70}, {0, 140}}, mix(3, 10, 10));
    fill_polygon(c, {{420, 110}, {640, 80}, {640, 130}}, mix(3, 10, 4));
    for (int y = 262; y < 400; y += 3)
        for (int k = 0; k < 30; k += 3) c.put(60 + (y * 7 + k * 13) % 300, y, 10);
    fill_profile(
        c, 300, 639, 400, [](int x) { return 250 + (x - 300) * 0.12; }, solid(9));
    draw_lighthouse(c, 420, 252, 160, 12, 9, 9, 10);
    fill_ellipse(c, 420, 110, 10, 8, solid(INK_WHITE));
    // Two figures watching from the rocks.
    fill_ellipse(c, 560, 262, 6, 7, solid(INK_BLACK));
    fill_polygon(c, {{551, 300}, {554, 269}, {566, 269}, {569, 300}}, solid(INK_BLACK));
    fill_ellipse(c, 582, 266, 5, 6, solid(INK_BLACK));
    fill_polygon(c, {{572, 300}, {576, 272}, {588, 272}, {594, 300}}, solid(INK_BLACK));
}

void draw_end_train(Canvas& c) {
    dawn_palette(c);
    fill_rect(c, 0, 0, 640, 230, vertical({2, 3, 4, 5}, 0, 230));
    fill_ellipse(c, 470, 226, 30, 30, solid(INK_WHITE));
    draw_sea(c, 230, {6, 7}, 9, 21);
    fill_profile(c, 0, 639, 260, ridge(222, 16, 4), solid(10));
    // A bridge along the coast and the first train on it.
    fill_rect(c, 0, 260, 640, 10, solid(8));
    for (int x = 20; x < 640; x += 80) {
        fill_rect(c, x, 270, 14, 130, solid(8));
        fill_polygon(c, {{x + 14.0, 270}, {x + 30.0, 270}, {x + 14.0, 290}}, solid(8));
        fill_polygon(c, {{x + 64.0, 270}, {x + 80.0, 270}, {x + 80.0, 290}}, solid(8));
    }
    for (int car = 0; car < 3; ++car) {
        int x = 90 + car * 130;
        fill_rect(c, x, 220, 124, 40, solid(11));
        fill_rect(c, x, 240, 124, 4, solid(12));
        for (int w = 0; w < 5; ++w) fill_rect(c, x + 8 + w * 23, 226, 14, 10, solid(12));
    }
    fill_polygon(c, {{90, 220}, {70, 240}, {70, 260}, {90, 260}}, solid(11));
    draw_line(c, 0, 206, 640, 206, 8);
}

void draw_dawn_sea(Canvas& c) {
    dawn_palette(c);
    fill_rect(c, 0, 0, 640, 240, vertical({2, 2, 3, 4, 5}, 0, 240));
    draw_stars(c, 5, 40, 80, 3, 5);
    draw_cloud(c, 120, 150, 50, solid(3));
    draw_cloud(c, 470, 120, 40, solid(4));
    fill_ellipse(c, 320, 240, 36, 20, solid(INK_WHITE));
    draw_sea(c, 240, {6, 6, 7}, 9, 2);
    for (int y = 242; y < 400; y += 3)
        for (int k = -8; k <= 8; ++k) c.put(320 + k * (4 + (y - 240) / 16) + (y % 7), y, 9);
}

// The dawn sea's own middle (the opening dissolves this picture into it,
// columns 10 to 69), with the cape and its lighthouse.
void draw_dawn_cape(Canvas& c) {
    Canvas sea(640, 400);
    draw_dawn_sea(sea);
    std::copy(sea.levels, sea.levels + 48, c.levels);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) c.put(x, y, sea.at(x + 80, y));
    fill_profile(
        c, 300, 479, 300, [](int x) { return 206 - (x - 300) * 0.4; }, solid(8));
    draw_lighthouse(c, 410, 164, 104, 11, 8, 8, 5);
    for (int k = 0; k < 3; ++k) {
        int x = 80 + k * 26, y = 90 - k * 8;
        draw_line(c, x - 7, y - 3, x, y, 8);
        draw_line(c, x, y, x + 7, y - 3, 8);
    }
}
