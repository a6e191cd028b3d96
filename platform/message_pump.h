// The link between the game and the host's message queue: the message pump
// and the main window's procedure with its table of window-message handlers.
#pragma once

#include <cstdint>

#include "host/host.h"

using WindowHandler = int (*)(HostWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam);
constexpr int WINDOW_HANDLER_SLOTS = 40;

// Handles every message waiting in the queue, then gives 0; never blocks.
// WM_QUIT ends the program through exit_program with its wParam.
int pump_messages();

// 0 = put into the first empty slot; 1 = already there or the table is full.
int register_window_handler(WindowHandler fn);
// 0 = removed; 1 = not found.
int unregister_window_handler(WindowHandler fn);
// The value that main_window_proc gives for the message being handled.
void set_window_result(intptr_t value);
// The main window's procedure: every handler sees every message.
intptr_t main_window_proc(HostWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam);

// Empties the handler table (tests).
void reset_message_pump();
