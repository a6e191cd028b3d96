// The message window's layout words and its open state. The eight layout
// words are stored in saved games in this order.
#pragma once

#include <cstdint>

struct MessageWindowParams {
    int16_t x;            // 8-pixel columns
    int16_t y;            // pixels
    int16_t width;        // columns
    int16_t height;       // pixels
    int16_t frame_style;  // -1: no frame; 0..7: framed; below -1: cleared to colour 0
    int16_t menu_x;       // choice menus: 16-pixel units
    int16_t menu_y;       // choice menus: 20-pixel rows
    int16_t menu_style;   // frame style of the choice and system menus
};

struct MessageWindow {
    MessageWindowParams params;
    bool open;
};

extern MessageWindow message_window;

// Closed, every word zero (program start, tests).
void clear_message_window_state();
// The default layout below the picture (words 1 to 5 only).
void reset_message_window();
bool message_window_is_open();
void close_message_window();
