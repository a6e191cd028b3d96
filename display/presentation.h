// Putting the shown frame buffer on the screen: painting over the client
// area in a window, the full-screen layout with its black bands and the
// sliding menu strip, the scroll view of the transitions, dialog centring.
#pragma once

#include <cstdint>

#include "display/frame_buffer.h"
#include "host/host.h"

// The client sizes the window menu offers.
constexpr int CLIENT_SIZES[3][2] = {{640, 400}, {960, 600}, {1280, 800}};

constexpr int FULL_SCREEN_BAND = 40;    // black rows above and below the picture
constexpr int FULL_SCREEN_WIDTH = 640;  // the logical screen
constexpr int FULL_SCREEN_HEIGHT = 480;
constexpr int DEFAULT_MENU_BAR_HEIGHT = 20;

// The layout that the painting and the mouse mapping use. All zero in a
// window except the client size.
struct ClientLayout {
    int client_width, client_height;
    bool full_screen;
    int picture_top;  // client row of picture row 0
    int bottom_band;
    int menu_bar_height;
    bool menu_shown;
};
// A consistent copy of the current layout.
ClientLayout client_layout();

// The window-message handler of full screen: Alt slides the menu strip in,
// closing the menu slides it out. Installed only while in full screen.
int full_screen_handler(HostWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam);

// The window-message handler of the painting: WM_DESTROY, WM_SIZE, WM_PAINT
// and WM_MOVE give 1, all other messages 0.
int paint_handler(HostWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam);
// Paints the shown buffer as WM_PAINT does.
void paint_window(HostWindow window);

int client_width();
int client_height();
bool in_full_screen();
int picture_top_offset();
int menu_bar_height();
bool full_screen_menu_shown();

bool enter_full_screen();
void leave_full_screen();
void show_full_screen_menu(bool show);
// False once any full-screen step has failed in this process.
bool full_screen_available();

// The scroll view of the transitions.
void create_scroll_buffer();
void free_scroll_buffer();
void set_scroll_offset(int columns, int rows);
// The scroll buffer, or null when none exists.
FrameBuffer* scroll_buffer();
int scroll_offset_columns();
int scroll_offset_rows();
// Composes the view of the shown and the other buffer into the scroll buffer
// for the current offset (done before every paint while the offset is not 0).
void compose_scroll_view();

// Text input is off on this host, so there is no input-method window to
// remove; kept for the callers that do it after every mode change.
void destroy_ime_window();

// Where a window of the given size lands when centred over the reference
// rectangle and kept on a screen of the given size.
void centred_position(const HostRect* window, const HostRect* reference, int screen_width, int screen_height,
                      int* x, int* y);
// Moves the window (its outer rectangle) centred over the reference window.
void centre_dialog(HostWindow window, HostWindow reference);

// Forgets the layout, full-screen state and scroll view (tests).
void reset_presentation();
