// The demo's pictures, each drawn by a function of its own, and the pieces
// of scenery they share.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "demo/tools/canvas.h"

struct PictureSpec {
    const char* name;  // file name without extension
    int width, height;
    void (*draw)(Canvas&);
    int key;  // key colour for a picture drawn over a scene (variant B), or -1
};

// Every picture of the demo, in a fixed order.
const std::vector<PictureSpec>& demo_pictures();

// Scenery. Colours are palette indices the caller has set.
void draw_stars(Canvas& c, int seed, int count, int bottom, int dim, int bright);
void draw_cloud(Canvas& c, int x, int y, int size, const Paint& paint);
// Sea from y0 to the bottom: bands of the ramp with dithered glints.
void draw_sea(Canvas& c, int y0, const std::vector<int>& ramp, int glint, int seed);
// A ridge of hills: base height y, amplitude a, wave seed.
std::function<double(int)> ridge(double y, double a, int seed);
// A row of houses along the ground line y, from x0 to x1; lit windows in
// window_colour (or none with -1).
void draw_houses(Canvas& c, int x0, int x1, int ground, int wall, int roof, int window_colour, int seed,
                 int scale = 1);
// A lighthouse standing on (x, base), h high; lamp lit in lamp colour.
void draw_lighthouse(Canvas& c, int x, int base, int h, int body, int stripe, int shade, int lamp);
// A girl in a summer dress seen from the front, feet on (cx, base), h high.
struct GirlColours {
    int hair, skin, skin_shade, dress, dress_shade, outline, ribbon;
};
void draw_girl(Canvas& c, int cx, int base, int h, const GirlColours& colours);

// The dusk palette (colours 2..12) and a cape at dusk over the sea, as the
// title, the main menu, setup and the story share them.
void dusk_palette(Canvas& c);
void dusk_cape(Canvas& c, int horizon, int scale_x);
// The height of that cape's ground at x, and a lighthouse standing on it.
double dusk_ground(const Canvas& c, int horizon, int x);
void dusk_lighthouse(Canvas& c, int horizon, int x, int h, int lamp);

// Pictures (scenes_menus.cpp, scenes_story.cpp).
void draw_korvel(Canvas& c);
void draw_title(Canvas& c);
void draw_menu_off(Canvas& c);
void draw_menu_on(Canvas& c);
void draw_waku(Canvas& c);
void draw_stage(Canvas& c);
void draw_ts1(Canvas& c);
void draw_omake(Canvas& c);
void draw_station(Canvas& c);
void draw_sky(Canvas& c);
void draw_town(Canvas& c);
void draw_room(Canvas& c);
void draw_beach(Canvas& c);
void draw_sakura(Canvas& c);
void draw_street(Canvas& c);
void draw_shrine(Canvas& c);
void draw_cape(Canvas& c);
void draw_festival(Canvas& c);
void draw_end_light(Canvas& c);
void draw_end_train(Canvas& c);
void draw_dawn_sea(Canvas& c);
void draw_dawn_cape(Canvas& c);
