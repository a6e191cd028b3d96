// Painting the shown buffer, the full-screen layout and the scroll view.
#include "display/presentation.h"

#include <cstring>

#include "display/palette.h"
#include "platform/message_pump.h"
#include "resources/memory.h"
#include "resources/program.h"

namespace {

// Layout and scroll state shared by the painting, the full-screen switch and the scroll view. The
// layout fields change together, so go through reset_layout to return to windowed values.
struct Presentation {
    // Recorded from WM_SIZE; the window starts at the smallest size.
    int client_width = 640;
    int client_height = 400;
    bool full_screen = false;
    int picture_top = 0;
    int bottom_band = 0;
    int menu_bar_height = 0;
    bool menu_shown = false;
    // Cleared when the host refuses a switch in either direction; enter_full_screen then fails
    // until reset_presentation.
    bool available = true;
    HostRect saved_window{};
    FrameBuffer* scroll = nullptr;
    int scroll_columns = 0;
    int scroll_rows = 0;
};

Presentation view;

// Leaves the client size, the saved window position, availability and the scroll state alone,
// because they outlive a full-screen session.
void reset_layout() {
    view.full_screen = false;
    view.picture_top = 0;
    view.bottom_band = 0;
    view.menu_bar_height = 0;
    view.menu_shown = false;
}

// Undoes a refused switch. It runs before the exit and window handlers are registered, so only the
// layout and the palette released by enter_full_screen need putting back.
void abandon_full_screen() {
    reset_layout();
    view.available = false;
    destroy_ime_window();
    palette_init(-1);
}

void paint_full_screen(HostWindow window, const HostPicture* picture) {
    int top = view.picture_top;
    HostRect above{0, 0, view.client_width, top};
    // Both bands are derived from the current top, so they follow the picture when the menu strip
    // shifts it. The picture itself keeps its 640 x 400 size here, while the windowed path uses
    // the client size.
    HostRect below{0, top + PICTURE_HEIGHT, view.client_width, top + PICTURE_HEIGHT + view.bottom_band};
    host_fill_black(window, &above);
    host_fill_black(window, &below);
    host_paint_picture(window, picture, 0, top, PICTURE_WIDTH, PICTURE_HEIGHT);
}

}  // namespace

ClientLayout client_layout() {
    return ClientLayout{view.client_width, view.client_height,   view.full_screen, view.picture_top,
                        view.bottom_band,  view.menu_bar_height, view.menu_shown};
}

int client_width() { return view.client_width; }
int client_height() { return view.client_height; }
bool in_full_screen() { return view.full_screen; }
int picture_top_offset() { return view.picture_top; }
int menu_bar_height() { return view.menu_bar_height; }
bool full_screen_menu_shown() { return view.menu_shown; }
bool full_screen_available() { return view.available; }

// Painting ---------------------------------------------------------------------

int paint_handler(HostWindow window, uint32_t message, uintptr_t, intptr_t lparam) {
    switch (message) {
    case WM_DESTROY: host_post_quit_message(0); return 1;
    case WM_SIZE:
        // WM_SIZE packs the width in the low 16 bits and the height in the next 16: 0x01900280
        // gives 640 x 400.
        view.client_width = static_cast<int>(lparam & 0xFFFF);
        view.client_height = static_cast<int>((lparam >> 16) & 0xFFFF);
        return 1;
    case WM_PAINT: paint_window(window); return 1;
    case WM_MOVE: return 1;
    default: return 0;
    }
}

void paint_window(HostWindow window) {
    host_begin_paint(window);
    // The argument -1 only queries the index; 0 or 1 would switch buffers in the middle of a
    // paint.
    FrameBuffer* shown = frame_buffer(shown_buffer(-1));
    if (shown) {
        int count = palette_entry_count();
        // Palette changes reach only the shadow table, so the buffer's own table is refreshed on
        // every paint; otherwise a fade would not show.
        copy_shadow_colour_table(shown->colour_table, count);
        const uint8_t* pixels = shown->pixels;
        if (view.scroll && (view.scroll_columns != 0 || view.scroll_rows != 0)) {
            // Composed anew for each paint, since drawing goes to the two frame buffers and an
            // earlier composition would be out of date. The colours still come from the shown
            // buffer's table.
            compose_scroll_view();
            pixels = view.scroll->pixels;
        }
        HostPicture picture{pixels, shown->colour_table, count};
        if (view.full_screen) {
            paint_full_screen(window, &picture);
        } else {
            host_paint_picture(window, &picture, 0, 0, view.client_width, view.client_height);
        }
    }
    host_end_paint(window);
}

// Full screen ------------------------------------------------------------------

bool enter_full_screen() {
    if (!view.available) return false;
    if (view.full_screen) return true;
    HostWindow window = main_window();
    // Taken before the switch, because leave_full_screen moves the window back to this position.
    host_window_rect(window, &view.saved_window);
    view.full_screen = true;
    view.picture_top = FULL_SCREEN_BAND;
    view.bottom_band = FULL_SCREEN_BAND;
    view.menu_bar_height = DEFAULT_MENU_BAR_HEIGHT;
    view.menu_shown = false;
    view.menu_bar_height = host_menu_bar_height(window);
    // Releasing clears the initialised flag and the display kind. Without it the later
    // palette_init(-1) would return at once and not examine the display in its new mode.
    palette_release();
    if (!host_set_full_screen(window, true)) {
        abandon_full_screen();
        return false;
    }
    // Leaves full screen on program exit too. If the player has already left by then, the check at
    // the top of leave_full_screen makes that call do nothing.
    add_exit_handler(leave_full_screen);
    register_window_handler(full_screen_handler);
    host_show_full_screen_menu(window, false);
    destroy_ime_window();
    palette_init(-1);
    return true;
}

void leave_full_screen() {
    if (!view.available || !view.full_screen) return;
    HostWindow window = main_window();
    unregister_window_handler(full_screen_handler);
    palette_release();
    if (!host_set_full_screen(window, false)) view.available = false;
    // Comes before the invalidation so that the repaint takes the windowed path. This happens even
    // if the host refused the switch.
    reset_layout();
    host_move_window(window, view.saved_window.left, view.saved_window.top);
    host_invalidate_rect(window, nullptr, true);
    destroy_ime_window();
    palette_init(-1);
}

void show_full_screen_menu(bool show) {
    // The equality check keeps the offset from drifting: a repeated show would subtract the menu
    // height twice. With a top of 40 and a 20-pixel menu, showing gives 20 and hiding gives 40
    // again.
    if (!view.full_screen || view.menu_shown == show) return;
    HostWindow window = main_window();
    host_update_window(window);
    view.picture_top += show ? -view.menu_bar_height : view.menu_bar_height;
    view.menu_shown = show;
    host_show_full_screen_menu(window, show);
    // The client area moved under or out from under the strip; the host keeps
    // no pixels across that move, so the picture is painted at its new offset
    // in both directions.
    host_invalidate_rect(window, nullptr, false);
    host_update_window(window);
}

int full_screen_handler(HostWindow, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    // Windows uses the low four bits of a WM_SYSCOMMAND wParam internally, so they are masked off
    // before comparing. In WM_MENUSELECT, a high word of 0xFFFF with a zero lParam means the menu
    // was closed.
    if (message == WM_SYSCOMMAND && (wparam & 0xFFF0) == SC_KEYMENU) {
        show_full_screen_menu(true);
    } else if (message == WM_MENUSELECT && ((wparam >> 16) & 0xFFFF) == 0xFFFF && lparam == 0) {
        show_full_screen_menu(false);
    }
    return 0;
}

// Scroll view --------------------------------------------------------------------

void create_scroll_buffer() {
    if (view.scroll) return;
    // Zero offsets keep paint_window on the shown buffer until set_scroll_offset asks for a
    // scrolled view.
    view.scroll_columns = 0;
    view.scroll_rows = 0;
    view.scroll = static_cast<FrameBuffer*>(mem_alloc(sizeof(FrameBuffer)));
    std::memset(view.scroll, 0, sizeof(FrameBuffer));
    init_frame_buffer_header(view.scroll);
}

void free_scroll_buffer() {
    if (!view.scroll) return;
    mem_free(view.scroll);
    // The null pointer sends paint_window back to the shown buffer, whatever offsets remain, and
    // makes a second call harmless.
    view.scroll = nullptr;
}

FrameBuffer* scroll_buffer() { return view.scroll; }
int scroll_offset_columns() { return view.scroll_columns; }
int scroll_offset_rows() { return view.scroll_rows; }

void set_scroll_offset(int columns, int rows) {
    // The two buffers repeat every 160 columns and 800 rows, so offsets wrap to -80..79 and
    // -400..399. The remainder keeps its sign, hence both corrections: 100 columns become -60,
    // -100 become 60, and 500 rows become -300.
    int sx = columns % 160;
    if (sx >= 80) sx -= 160;
    if (sx < -80) sx += 160;
    int sy = rows % 800;
    if (sy >= 400) sy -= 800;
    if (sy < -400) sy += 800;
    view.scroll_columns = sx;
    view.scroll_rows = sy;
    host_invalidate_rect(main_window(), nullptr, false);
}

// Needs the scroll buffer to exist. The shown buffer fills the part still in view and the other
// buffer the part scrolled in; a row offset counts only when the column offset is 0.
void compose_scroll_view() {
    int s = shown_buffer(-1);
    int o = 1 - s;
    int sx = view.scroll_columns, sy = view.scroll_rows;
    const int H = PICTURE_HEIGHT, C = PICTURE_COLUMNS;
    if (sx > 0) {
        // For sx = 10, shown columns 10..79 go to 0..69 and the other buffer's 0..9 to 70..79. For
        // sx = -10, the other buffer's 70..79 go to 0..9 and shown 0..69 to 10..79.
        copy_rect(s, sx, 0, C - sx, H, SCROLL_BUFFER, 0, 0);
        copy_rect(o, 0, 0, sx, H, SCROLL_BUFFER, C - sx, 0);
    } else if (sx < 0) {
        copy_rect(o, C + sx, 0, -sx, H, SCROLL_BUFFER, 0, 0);
        copy_rect(s, 0, 0, C + sx, H, SCROLL_BUFFER, -sx, 0);
    } else if (sy > 0) {
        copy_rect(s, 0, sy, C, H - sy, SCROLL_BUFFER, 0, 0);
        copy_rect(o, 0, 0, C, sy, SCROLL_BUFFER, 0, H - sy);
    } else if (sy < 0) {
        copy_rect(o, 0, H + sy, C, -sy, SCROLL_BUFFER, 0, 0);
        copy_rect(s, 0, 0, C, H + sy, SCROLL_BUFFER, 0, -sy);
    } else {
        copy_rect(s, 0, 0, C, H, SCROLL_BUFFER, 0, 0);
    }
}

// Input method and dialogs -------------------------------------------------------

void destroy_ime_window() {}

void centred_position(const HostRect* window, const HostRect* reference, int screen_width, int screen_height,
                      int* x, int* y) {
    auto place = [](int ref_start, int ref_size, int size, int screen) {
        // On an 800-pixel screen, a 200-pixel window over a 640-pixel reference at 100 lands at
        // 320. With the reference at 500 it would be 720, which is pulled back to 600; at -300 it
        // would be -80, which becomes 0.
        int at = ref_start + (ref_size - size) / 2;
        if (at < 0) return 0;
        if (at + size > screen) return screen - size;
        return at;
    };
    *x = place(reference->left, reference->right - reference->left, window->right - window->left,
               screen_width);
    *y = place(reference->top, reference->bottom - reference->top, window->bottom - window->top,
               screen_height);
}

void centre_dialog(HostWindow window, HostWindow reference) {
    HostRect own{}, ref{};
    host_window_rect(window, &own);
    host_window_rect(reference, &ref);
    HostDisplayInfo screen{};
    host_display_info(&screen);
    int x = 0, y = 0;
    centred_position(&own, &ref, screen.width, screen.height, &x, &y);
    host_move_window(window, x, y);
}

void reset_presentation() {
    // Must come first: the assignment below overwrites the only pointer to the scroll buffer.
    free_scroll_buffer();
    view = Presentation{};
}
