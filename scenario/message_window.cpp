/*
 * Keeps the shared layout words and open flag that the interpreter resets, snapshots and closes;
 * nothing here draws.
 */
#include "scenario/message_window.h"

MessageWindow message_window;

void clear_message_window_state() { message_window = MessageWindow{}; }

void reset_message_window() {
    MessageWindowParams& p = message_window.params;
    p.x = 12;
    p.y = 311;
    p.width = 56;
    p.height = 80;
    p.frame_style = -1;
}

bool message_window_is_open() { return message_window.open; }

void close_message_window() { message_window.open = false; }
