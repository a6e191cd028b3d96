// The bookkeeping of a program's one window, kept alike by both backends:
// whether it is open and has been shown, its client size in a window and in
// full screen, whether full screen shows the menu strip, and the WM_SIZE a
// change of size sends. host_client_size and host_menu_bar_height live
// here. A backend keeps what it draws with and asks its window system for
// the rest (where the window stands, its borders, whether full screen can
// be had).
#pragma once

#include "host/host.h"

// The handle of the one window a program opens.
constexpr HostWindow HOST_MAIN_WINDOW = 1;
// The menu strip: a 16-pixel font with 2 pixels above and below.
constexpr int HOST_MENU_BAR_HEIGHT = 20;
// Full screen is a logical screen of this size.
constexpr int FULL_SCREEN_WIDTH = 640;
constexpr int FULL_SCREEN_HEIGHT = 480;

// The window is open with this client size (in a window).
void window_state_open(int client_width, int client_height);
// The window is open and is this one.
bool window_state_is(HostWindow window);
bool window_state_full_screen();
// In full screen: the strip is shown over the top rows.
bool window_state_menu_shown();
// The client size in a window, kept over full screen.
void window_state_window_size(int* width, int* height);
// The window is shown: true the first time, once WM_SIZE with the client
// size has been sent.
bool window_state_first_show();
// host_set_client_size's rules: false for another window or a size that is
// not positive. The size is kept for the window; true when it applies now
// (in a window, not in full screen).
bool window_state_set_client_size(HostWindow window, int width, int height);
// The window system has entered or left full screen: the strip is hidden.
void window_state_set_full_screen(bool full_screen);
// host_show_full_screen_menu's rules: false, and nothing changed, for
// another window or when not in full screen.
bool window_state_show_full_screen_menu(HostWindow window, bool show);
// The client size changed: WM_SIZE with the size now, the client area invalid.
void window_state_size_changed();
// Nothing open.
void window_state_reset();
