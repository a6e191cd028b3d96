// The pictures around the story: the maker logo, the title, the main menu,
// the resume frame, the setup picture and the bonus screen.
#include <cmath>

#include "demo/tools/scenes.h"

namespace {

const TextStyle MINCHO{"ＭＳ 明朝", 16, INK_WHITE, INK_BLACK, false, 0};
const TextStyle GOTHIC{"ＭＳ ゴシック", 16, INK_WHITE, INK_BLACK, false, 0};

TextStyle sized(TextStyle s, int size, int ink, int shadow, bool outline = false, int spacing = 0) {
    s.size = size, s.ink = ink, s.shadow = shadow, s.outline = outline, s.spacing = spacing;
    return s;
}

void draw_main_menu(Canvas& c, bool lit) {
    dusk_palette(c);
    dusk_cape(c, 210, 4);
    dusk_lighthouse(c, 210, 560, 120, 6);
    // Buttons in a column over the sea; the highlighted look glows gold.
    static const char* labels[] = {"はじめから", "つづきから", "おまけ", "おわる"};
    for (int i = 0; i < 4; ++i) {
        int x = 48, y = 64 + i * 60, w = 176, h = 40;
        fill_rect(c, x + 4, y + 4, w, h, solid(INK_BLACK));
        fill_rect(c, x, y, w, h, lit ? vertical({6, 5}, y, y + h) : mix(INK_NIGHT, 2, 4));
        fill_rect(c, x, y, w, 2, solid(lit ? INK_WHITE : FRAME_PALE));
        fill_rect(c, x, y + h - 2, w, 2, solid(lit ? INK_WHITE : FRAME_MID));
        fill_rect(c, x, y, 2, h, solid(lit ? INK_WHITE : FRAME_PALE));
        fill_rect(c, x + w - 2, y, 2, h, solid(lit ? INK_WHITE : FRAME_MID));
        TextStyle label = sized(MINCHO, 24, lit ? INK_NIGHT : INK_WHITE, lit ? 6 : INK_BLACK);
        draw_text_centred(c, x + w / 2, y + 8, labels[i], label);
    }
    // The caption strip below: pale paper that the game writes on in black.
    fill_rect(c, 0, 332, 640, 68, vertical({FRAME_PALE, INK_WHITE}, 332, 400));
    fill_rect(c, 0, 330, 640, 2, solid(FRAME_MID));
    draw_text(c, 440, 376, "しおさいの灯", sized(MINCHO, 16, FRAME_MID, -1));
}

}  // namespace

void draw_korvel(Canvas& c) {
    c.colour(2, 2, 4, 8);
    c.colour(3, 3, 7, 12);
    c.colour(4, 8, 12, 15);
    fill_rect(c, 0, 0, 640, 400, radial({2, 2, INK_BLACK}, 320, 180, 360, 0.8));
    // The emblem: a ring with a wave crest inside.
    fill_ellipse(c, 320, 160, 64, 64, solid(4));
    fill_ellipse(c, 320, 160, 56, 56, vertical({3, 2}, 104, 216));
    for (int k = 0; k < 3; ++k) {
        int y = 150 + k * 20;
        for (int x = 270; x <= 370; ++x) {
            double w = y - 8 * std::sin((x - 270) * 0.12 + k);
            double dx = x - 320, dy = w - 160;
            if (dx * dx + dy * dy < 54 * 54) fill_rect(c, x, int(w), 1, 4, solid(k ? 4 : INK_WHITE));
        }
    }
    draw_text_centred(c, 320, 250, "KORVEL", sized(GOTHIC, 40, INK_WHITE, 2, false, 10));
    draw_text_centred(c, 320, 300, "コルヴェル", sized(GOTHIC, 16, 4, -1, false, 6));
}

void draw_title(Canvas& c) {
    dusk_palette(c);
    dusk_cape(c, 250, 4);
    dusk_lighthouse(c, 250, 540, 130, 6);
    // The beam of the lamp.
    int lamp = int(dusk_ground(c, 250, 540)) + 130 / 16 - 130 - 130 / 20 - 130 / 18;
    fill_polygon(c, {{540.0, double(lamp)}, {0, lamp - 60.0}, {0, lamp + 10.0}}, mix(3, 6, 2));
    TextStyle big = sized(MINCHO, 56, INK_WHITE, 2, true, 4);
    draw_text(c, 64, 96, "しおさいの灯", big);
    draw_text(c, 80, 170, "S H I O S A I   N O   A K A R I", sized(GOTHIC, 12, 6, 2, false, 1));
    draw_text(c, 472, 316, "KORVEL 2026", sized(GOTHIC, 12, 9, 2));
}

void draw_menu_off(Canvas& c) { draw_main_menu(c, false); }
void draw_menu_on(Canvas& c) { draw_main_menu(c, true); }

void draw_waku(Canvas& c) {
    c.colour(2, 2, 3, 7);
    c.colour(3, 4, 6, 11);
    c.colour(4, 7, 10, 14);
    c.colour(5, 14, 12, 8);
    fill_rect(c, 0, 0, 640, 400, solid(2));
    // Overlapping waves (rows of concentric arcs) round the edge.
    for (int row = 0; row < 400 / 12 + 2; ++row)
        for (int col = -1; col < 640 / 32 + 2; ++col) {
            int cx = col * 32 + (row % 2) * 16, cy = row * 12;
            for (int r = 16; r > 0; r -= 4)
                fill_ellipse(c, cx, cy, r, r, solid(r % 8 == 0 ? 3 : (r == 4 ? 4 : 2)));
        }
    fill_rect(c, 24, 20, 592, 360, solid(2));
    fill_rect(c, 24, 20, 592, 2, solid(5));
    fill_rect(c, 24, 378, 592, 2, solid(5));
    fill_rect(c, 24, 20, 2, 360, solid(5));
    fill_rect(c, 614, 20, 2, 360, solid(5));
    draw_text_centred(c, 320, 150, "しおさいの灯", sized(MINCHO, 32, 4, INK_BLACK));
}

// What stands round the scenes of 480 x 300 (shown at column 10): black,
// and under the scene a sheet for the frameless message window, whose blue
// text and black marker need a light ground. Only the colours every palette
// shares, so that it looks the same under each scene.
void draw_stage(Canvas& c) {
    fill_rect(c, 0, 0, 640, 400, solid(INK_BLACK));
    fill_rect(c, 84, 304, 472, 92, solid(FRAME_MID));
    fill_rect(c, 86, 306, 468, 88, solid(FRAME_PALE));
    fill_rect(c, 88, 308, 464, 84, solid(INK_WHITE));
}

void draw_ts1(Canvas& c) {
    dusk_palette(c);
    dusk_cape(c, 180, 3);
    dusk_lighthouse(c, 180, 420, 96, 6);
    draw_text(c, 24, 28, "しおさいの灯", sized(MINCHO, 40, INK_WHITE, 2, true, 2));
    draw_text(c, 32, 82, "セットアップ", sized(GOTHIC, 16, 6, 2, false, 4));
    fill_rect(c, 0, 276, 480, 4, solid(FRAME_MID));
}

void draw_omake(Canvas& c) {
    c.colour(2, 1, 2, 6);
    c.colour(3, 3, 3, 9);
    c.colour(4, 8, 9, 14);
    c.colour(5, 15, 13, 7);
    c.colour(6, 13, 6, 9);
    fill_rect(c, 0, 0, 640, 400, vertical({INK_BLACK, 2, 3}, 0, 400));
    draw_stars(c, 21, 220, 400, 4, INK_WHITE);
    // Two paper lanterns on a string.
    draw_line(c, 0, 60, 640, 90, FRAME_MID);
    for (int i = 0; i < 5; ++i) {
        int x = 70 + i * 125, y = 64 + i * 30 / 5 + 22;
        fill_ellipse(c, x, y, 18, 24, radial({5, 6}, x - 4, y - 6, 26));
        fill_rect(c, x - 8, y - 26, 16, 4, solid(INK_BLACK));
        fill_rect(c, x - 8, y + 22, 16, 4, solid(INK_BLACK));
    }
    draw_text_centred(c, 320, 150, "おまけ", sized(MINCHO, 40, INK_WHITE, 3, true, 8));
    draw_text_centred(c, 320, 210, "〜 見てきた結末 〜", sized(MINCHO, 16, 4, INK_BLACK));
}
