// Graphical menus: a screen of picture buttons described by a .gmw file,
// played with the pointer (through the hot regions) or with the cursor and
// tab keys (through the neighbours the file names). One menu at a time.
#pragma once

#include <cstdint>

#include "menus/gmw_file.h"

// What run_graphical_menu gives for a file it refused as damaged (after a
// message box): no 16-bit result of a menu can take this value.
constexpr int GRAPHICAL_MENU_REFUSED = -32769;

// The highlighted button, as the hooks and the caller see it.
struct MenuItemInfo {
    int16_t x, y;                               // column and row in the picture
    int16_t width, height;                      // columns, rows
    int16_t pointer_x, pointer_y, left, right;  // the mouse when the menu last reacted
    int16_t id;                                 // -1: none; after the run, its result
    const char* caption;                        // filled in by current_menu_item
};

using MenuHook = void (*)();

// Loads, runs and frees the menu. x = -1 takes the origin from the file
// (y is then ignored); initial != -1 replaces the file's initial button.
int run_graphical_menu(const char* path, int x, int y, int initial);
// false when the file is damaged: a message box has said so and nothing is
// kept.
bool load_graphical_menu(const char* path, int x, int y, int initial);
int run_loaded_menu();
void free_graphical_menu();

// Reset to none when a run ends: the caller sets them before each run.
void set_menu_highlight_hook(MenuHook fn);
void set_menu_unhighlight_hook(MenuHook fn);

const MenuItemInfo* current_menu_item();

// The loaded header (tests and tools).
const GmwHeader* loaded_menu_header();

// Frees the menu and forgets the run state (tests).
void reset_graphical_menu();
