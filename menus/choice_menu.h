// The text choice menu: a column of up to 16 text items drawn straight into
// the picture, one 20-pixel line each, picked with the mouse or the keyboard.
//
// The caller usually draws a frame behind the menu first (sized with
// choice_menu_width), runs it, and restores the area afterwards: the menu
// leaves its last highlight on screen.
#pragma once

#include <cstdint>

constexpr int CHOICE_MAX_ITEMS = 16;
constexpr int CHOICE_MAX_WIDTH = 76;  // half-width columns

// The description of a menu, copied by run_choice_menu at the start of each
// call. Item texts are Shift-JIS and may begin with "@N" (ink colour N) and
// then "*N" (background colour N); the prefixes are neither shown nor counted.
struct ChoiceMenuParams {
    int16_t min_width;               // full-width characters; -1 or 0: no minimum
    int16_t count;                   // items, 1..16
    int16_t x;                       // left edge, 16-pixel units
    int16_t row;                     // top, 20-pixel lines
    int16_t cancel_allowed;          // nonzero: cancel ends the menu with the cancel result
    int16_t decide_outside_cancels;  // nonzero: decide with nothing highlighted cancels
    // High byte 1: bits 4-7 the first highlighted item, bits 0-3 the cancel
    // result. Otherwise the whole value is both.
    int16_t initial_and_cancel;
    int16_t reserved;
    const char* items[CHOICE_MAX_ITEMS];
};

using ChoiceHighlightHook = void (*)(int index);
using ChoiceUnhighlightHook = int (*)(int index);

// Runs the menu; gives the chosen item's index (0..count - 1) or the cancel
// result.
int run_choice_menu(const ChoiceMenuParams* params);
// The width run_choice_menu will use, in full-width characters (at most 38).
int choice_menu_width(const ChoiceMenuParams* params);
int choice_menu_count(const ChoiceMenuParams* params);

// Called each time an item has been highlighted, and each time a
// highlighted item has been restored. Both are reset to none when
// run_choice_menu returns, so a caller sets them before each call.
void set_choice_highlight_hook(ChoiceHighlightHook fn);
void set_choice_unhighlight_hook(ChoiceUnhighlightHook fn);

// Forgets the menu state and the hooks (tests).
void reset_choice_menu();
