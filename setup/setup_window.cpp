// The setup window and its painting.
#include "setup/setup_window.h"

#include <cstring>

#include "display/frame_buffer.h"
#include "display/palette.h"
#include "display/presentation.h"
#include "platform/input.h"
#include "platform/message_pump.h"
#include "platform/text.h"
#include "resources/program.h"

namespace {

// Opens the setup window, shows the middle of the 640 x 400 frame buffer in it and keeps it in
// place. create_setup_window registers setup_window_handler, which records size messages in
// setup_view, paints, and answers position changes with the pinned rectangle. Painting and
// map_setup_point both take their horizontal shift from hidden_columns, so the mouse hits what is
// seen. The window is centred before it is pinned.
struct SetupWindow {
    int client_x = 0, client_y = 0;
    int client_width = SETUP_CLIENT_WIDTH, client_height = SETUP_CLIENT_HEIGHT;
    bool pinned = false;
    HostRect pin{};
};

// The defaults give (640 - 480) / 2 = 80 hidden columns even before the first WM_SIZE arrives.
SetupWindow setup_view;

// The part of the frame buffer the window shows starts this far right.
int hidden_columns() { return (PICTURE_WIDTH - setup_view.client_width) / 2; }

void paint_setup_window(HostWindow window) {
    host_begin_paint(window);
    if (FrameBuffer* shown = frame_buffer(shown_buffer(-1))) {
        int count = palette_entry_count();
        // Refreshed on each paint, so the picture uses the shadow table's colours as they are at
        // that moment.
        copy_shadow_colour_table(shown->colour_table, count);
        HostPicture picture{shown->pixels, shown->colour_table, count};
        // The whole picture one to one, moved left by the hidden columns: the
        // client area shows source x (640 - cw) / 2 onwards and rows 0 to ch - 1.
        host_paint_picture(window, &picture, -hidden_columns(), 0, PICTURE_WIDTH, PICTURE_HEIGHT);
    }
    // Called even when there is no shown buffer, as each begun paint must be ended.
    host_end_paint(window);
}

}  // namespace

// Client (0, 0) becomes (80, 0) and (479, 303) becomes (559, 303). The result is 0 in every case.
int map_setup_point(int client_x, int client_y, int32_t* x, int32_t* y) {
    *x = static_cast<int32_t>(static_cast<int64_t>(client_x) * 640 / 640 + hidden_columns());
    *y = static_cast<int32_t>(static_cast<int64_t>(client_y) * 400 / 400);
    // Positions outside the client area are brought to the nearest edge: client x -100 gives -20,
    // then 0.
    if (*x > 639) *x = 639;
    if (*x < 0) *x = 0;
    if (*y > 399) *y = 399;
    if (*y < 0) *y = 0;
    return 0;
}

int setup_window_handler(HostWindow window, uint32_t message, uintptr_t, intptr_t lparam) {
    switch (message) {
    case WM_DESTROY: host_post_quit_message(0); return 1;
    case WM_MOVE:
        // The halves are signed, because a window partly left of or above the screen has negative
        // coordinates.
        setup_view.client_x = static_cast<int16_t>(lparam & 0xFFFF);
        setup_view.client_y = static_cast<int16_t>((lparam >> 16) & 0xFFFF);
        return 1;
    case WM_SIZE:
        setup_view.client_width = static_cast<int>(lparam & 0xFFFF);
        setup_view.client_height = static_cast<int>((lparam >> 16) & 0xFFFF);
        return 1;
    case WM_PAINT: paint_setup_window(window); return 1;
    case WM_WINDOWPOSCHANGING: {
        // Before pinning the message counts as unhandled, which lets create_setup_window centre
        // the window.
        if (!setup_view.pinned || lparam == 0) return 0;
        auto* pos = reinterpret_cast<HostWindowPos*>(lparam);
        // The request is overwritten in place, position and size alike: a pin of left 80, top 40,
        // right 560, bottom 344 becomes 80, 40, 480, 304.
        const HostRect& pin = setup_view.pin;
        *pos = HostWindowPos{pin.left, pin.top, pin.right - pin.left, pin.bottom - pin.top};
        return 1;
    }
    default: return 0;
    }
}

void centre_window_on_screen(HostWindow window) {
    HostRect outer{};
    host_window_rect(window, &outer);
    HostDisplayInfo screen{};
    host_display_info(&screen);
    int w = outer.right - outer.left, h = outer.bottom - outer.top;
    // Half the spare space goes on each side: an outer size of 486 x 330 on a 1024 x 768 screen is
    // placed at (269, 219).
    host_move_window(window, (screen.width - w) / 2, (screen.height - h) / 2);
}

void pin_window_rect(const HostRect* outer) {
    setup_view.pin = *outer;
    setup_view.pinned = true;
}

void create_setup_window() {
    HostWindow window =
        host_create_window(SJ("ノヴァリ セットアップ"), SETUP_CLIENT_WIDTH, SETUP_CLIENT_HEIGHT);
    if (window == HOST_NO_WINDOW) exit_program(1);
    host_set_window_proc(main_window_proc);
    set_main_window(window, SJ("ノヴァリ セットアップ"));
    palette_init(16);
    // This program paints its window itself: its handler takes the slot of
    // the game's painting.
    init_frame_buffers();
    unregister_window_handler(paint_handler);
    register_window_handler(setup_window_handler);
    init_text_renderer();
    install_keyboard_handler();
    set_mouse_mapper(map_setup_point);
    install_mouse_handler();
    centre_window_on_screen(window);
    host_show_window(window, true);
    host_update_window(window);
    HostRect outer{};
    // Read after centring and showing, so that the pin holds the final outer rectangle, borders
    // included.
    host_window_rect(window, &outer);
    pin_window_rect(&outer);
}

void reset_setup_window() { setup_view = SetupWindow{}; }
