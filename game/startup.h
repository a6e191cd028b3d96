// The game's outermost flow: start-up in its order, the attract sequence
// (maker logo, opening, title) that repeats until someone touches a key or
// the mouse, and the graphical main menu.
#pragma once

constexpr int LOGO_WAIT_TICKS = 130;
constexpr int TITLE_WAIT_TICKS = 600;

// The program after the host has started: never returns (the program ends
// through exit_program).
[[noreturn]] void run_game();

// 0 = the wait ran out, 1 = decide, -1 = cancel.
int show_logo();
// 0 = the player pressed something (the main menu follows), 1 = nobody did.
int show_title();
// 1 = a mouse button, -1 = a key, 0 = nobody within TITLE_WAIT_TICKS ticks.
int wait_title_input();
[[noreturn]] void main_menu_loop();

// The strip from row 332 to the bottom brought back from buffer 1.
void restore_caption_strip();
// The graphical menu's hooks: the highlighted button's caption at row 352,
// and its removal.
void print_item_caption();
void clear_item_caption();
