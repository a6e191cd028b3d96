// Process-wide services: exit handlers and the orderly exit, the main window
// record and the program title, the two message boxes.
#pragma once

#include "host/host.h"

constexpr int EXIT_HANDLER_SLOTS = 20;
using ExitHandler = void (*)();

// Gives the slot index used, or 20 when the table is full.
int add_exit_handler(ExitHandler fn);
// Gives the slot index freed, or 20 when fn was not in the table.
int remove_exit_handler(ExitHandler fn);
// Runs the exit handlers in slot order and ends the process with the code.
[[noreturn]] void exit_program(int code);

void set_main_window(HostWindow window, const char* title);
HostWindow main_window();
const char* program_title();

// Error box with the stop icon and an OK button, captioned with the title.
void show_error(const char* text);
// OK/Cancel box without icon; true when the user pressed OK.
bool ask_ok_cancel(const char* text);

// Empties the exit handlers and forgets the main window and title (tests).
void reset_program_state();
