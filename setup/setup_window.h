// The setup program's window: 480 x 304 pixels of the frame buffer from
// column 80, one pixel per pixel, centred on the screen and pinned there.
#pragma once

#include <cstdint>

#include "host/host.h"

constexpr int SETUP_CLIENT_WIDTH = 480;
constexpr int SETUP_CLIENT_HEIGHT = 304;

// Opens the window with the shared services (palette, frame buffers with
// setup_window_handler in place of the game's painting, text, keyboard and
// the shifted mouse), centres and shows it, and pins it.
void create_setup_window();

// The window-message handler that paints the setup window: 1 handled, else 0.
int setup_window_handler(HostWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam);

void centre_window_on_screen(HostWindow window);
void pin_window_rect(const HostRect* outer);

// A client position in frame-buffer coordinates: x shifted by the 80 hidden
// columns of pixels, then clamped as the game's mouse handler does.
int map_setup_point(int client_x, int client_y, int32_t* x, int32_t* y);

// Forgets the client size and the pinning (tests).
void reset_setup_window();
