/*
 * Holds one process-wide record of the main window and answers size queries from it. The setters
 * only change that record. WM_SIZE goes out through send_size, which reads the size back via
 * host_client_size, so a change must be recorded before window_state_size_changed is called.
 */
#include "host/common/window_state.h"

#include "host/common/menu_model.h"

namespace {

struct WindowState {
    bool open = false;
    bool shown_once = false;
    bool full_screen = false;
    bool menu_shown = false;        // full screen only
    int width = 640, height = 400;  // the client size in a window
};

WindowState& state() {
    static WindowState s;
    return s;
}

void send_size() {
    int width = 0, height = 0;
    host_client_size(HOST_MAIN_WINDOW, &width, &height);
    // Width fills the low 16 bits and height the next 16: 640 x 400 gives 0x01900280. The masks
    // keep one from spilling into the other.
    intptr_t size = (height & 0xFFFF) << 16 | (width & 0xFFFF);
    host_send_message(HOST_MAIN_WINDOW, WM_SIZE, 0, size);
}

}  // namespace

// Leaves shown_once alone, so without a reset a reopened window gets no WM_SIZE from
// window_state_first_show.
void window_state_open(int client_width, int client_height) {
    state().open = true;
    state().width = client_width;
    state().height = client_height;
}

bool window_state_is(HostWindow window) { return state().open && window == HOST_MAIN_WINDOW; }
bool window_state_full_screen() { return state().full_screen; }
bool window_state_menu_shown() { return state().menu_shown; }

void window_state_window_size(int* width, int* height) {
    *width = state().width;
    *height = state().height;
}

bool window_state_first_show() {
    if (state().shown_once) return false;
    state().shown_once = true;
    send_size();
    return true;
}

bool window_state_set_client_size(HostWindow window, int width, int height) {
    if (!window_state_is(window) || width <= 0 || height <= 0) return false;
    state().width = width;
    state().height = height;
    // This false, unlike the one above, comes after the size was stored.
    return !state().full_screen;
}

void window_state_set_full_screen(bool full_screen) {
    state().full_screen = full_screen;
    state().menu_shown = false;
}

bool window_state_show_full_screen_menu(HostWindow window, bool show) {
    if (!window_state_is(window) || !state().full_screen) return false;
    state().menu_shown = show;
    return true;
}

void window_state_size_changed() {
    send_size();
    host_invalidate_rect(HOST_MAIN_WINDOW, nullptr, true);
}

void window_state_reset() { state() = WindowState{}; }

void host_client_size(HostWindow window, int* width, int* height) {
    const WindowState& s = state();
    // A closed or different window measures 0 x 0.
    bool is = window_state_is(window);
    *width = !is ? 0 : s.full_screen ? FULL_SCREEN_WIDTH : s.width;
    *height = !is ? 0 : s.full_screen ? FULL_SCREEN_HEIGHT : s.height;
}

int host_menu_bar_height(HostWindow window) {
    // Full screen and menu_shown play no part here.
    return window_state_is(window) && menu_model_present() ? HOST_MENU_BAR_HEIGHT : 0;
}
