// The message window: its layout words, its open, close and clear
// operations, the text printer with its control codes and the click wait.
// The eight layout words are stored in saved games in this order.
#pragma once

#include <cstdint>

#include "display/frame_buffer.h"

struct InstructionOperands;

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

constexpr int TEXT_LINE_HEIGHT = 20;

struct MessageWindow {
    MessageWindowParams params;
    bool open;
    int column;              // next character, in columns from x
    int line;                // top of the current text line, in pixels from y
    SavedArea* saved_area;   // what lies under the frame of a framed window
    SavedArea* window_look;  // the window's own pixels while hidden or redrawn
    int text_colour;         // below 256 plain ink; else shadow mode (ink bits 0-3, shadow 4-7)
    bool continue_line;      // the next message goes on from the current line
};

extern MessageWindow message_window;

// Closed, every word zero, nothing held (program start, tests).
void clear_message_window_state();
// The default layout below the picture (words 1 to 5, text and marker colour).
void reset_message_window();
// The framed layout over the bottom of a full-screen picture.
void full_screen_message_window();
bool message_window_is_open();

void open_message_window();
// Takes the window off the screen, in the way its frame style asks.
void close_message_window();
// Forgets the window without restoring what lay under it (the whole screen
// is about to be redrawn).
void discard_message_window();
// A new page; the window stays open.
void clear_message_window();
void new_line();

// The port's text speed: instant puts every character of a message on the
// screen at once instead of after the scenario's delay (@WAWA_FLG); the
// scenario's own pauses (\S, \V) stay. It holds for the whole run: neither a
// new game nor the window's state resets it, only reset_text_speed.
void set_instant_text(bool instant);
bool instant_text();
void reset_text_speed();

// Prints one message text with its control codes.
void print_message(const char* text);
// The click wait: the blinking mark until a decide input.
void wait_for_click();

// The player's look at the picture behind the window.
void peek_behind_window();
void save_window_look();
void restore_window_look();
void hide_message_window();
void replay_pair_scroll();

// What a cancel in a click wait or a choice menu opens after the look
// behind the window: the in-game system menu.
void offer_system_menu();

// Instruction handlers: print (opcode 4), the window layout (sub-opcode 10)
// and the printed number (sub-opcode 35).
void op_print(const InstructionOperands& operands);
void ext_window_layout(const InstructionOperands& operands);
void ext_print_number(const InstructionOperands& operands);
