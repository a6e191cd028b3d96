/*
 * Ties each picture's file name to its canvas size, drawing function and key colour in one shared
 * table. Sizes must match the functions, since many draw at fixed coordinates such as 640 by 400.
 */
#include "demo/tools/scenes.h"

const std::vector<PictureSpec>& demo_pictures() {
    // Built on the first call and kept, so the reference stays valid. Key 4 for sakura must match
    // the background draw_sakura fills.
    static const std::vector<PictureSpec> pictures = {
        {"korvel", 640, 400, draw_korvel, -1},
        {"title", 640, 400, draw_title, -1},
        {"off", 640, 400, draw_menu_off, -1},
        {"on", 640, 400, draw_menu_on, -1},
        {"WAKU", 640, 400, draw_waku, -1},
        {"stage", 640, 400, draw_stage, -1},
        {"ts1", 480, 280, draw_ts1, -1},
        {"omake", 640, 400, draw_omake, -1},
        {"station", 480, 300, draw_station, -1},
        {"sky", 640, 400, draw_sky, -1},
        {"town", 640, 400, draw_town, -1},
        {"room", 480, 300, draw_room, -1},
        {"beach", 640, 400, draw_beach, -1},
        {"sakura", 120, 260, draw_sakura, 4},
        {"street", 480, 300, draw_street, -1},
        {"shrine", 480, 300, draw_shrine, -1},
        {"cape", 640, 400, draw_cape, -1},
        {"festival", 640, 400, draw_festival, -1},
        {"endlight", 640, 400, draw_end_light, -1},
        {"endtrain", 640, 400, draw_end_train, -1},
        {"dawnsea", 640, 400, draw_dawn_sea, -1},
        {"dawncape", 480, 300, draw_dawn_cape, -1},
    };
    return pictures;
}
