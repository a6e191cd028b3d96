// The 16 colours of the pictures, set from 4-bit levels.
//
// The host reports a true-colour display, so the colours live in the shadow
// colour table that the painting hands to the host with every frame. Fades
// call set_palette16 from the tick thread while the window thread paints; the
// table is guarded so a paint always reads a table from one change.
#pragma once

#include <cstdint>

#include "host/host.h"

// For colours 0..15 in turn the levels blue, red, green, each 0..15.
struct PaletteLevels {
    uint8_t level[48];
};
static_assert(sizeof(PaletteLevels) == 48);

// The levels last set for one colour.
struct ColourLevels {
    int blue, red, green;
};

constexpr int PALETTE_ENTRIES = 256;
constexpr int PICTURE_COLOURS = 16;

// 0: high or true colour; 1: 256-colour palette display. Stops the program
// (code -1) on a display with fewer than 256 colours or below 640 x 480.
int display_kind();

// 0: a logical palette was made; 1: true-colour display; -1: the palette
// could not be made. count -1 keeps the entries (after a display change).
int palette_init(int count);
void palette_release();

// Note the argument order: green, red, blue.
void set_palette_entry(int index, int green, int red, int blue);
void set_palette16(const PaletteLevels* levels);
void apply_palette();

// The levels last set for colours 0..15 (read by the fades and prompts).
ColourLevels current_levels(int index);
// All 16 current levels as PaletteLevels (blue, red, green).
void current_palette_levels(PaletteLevels* out);

int palette_entry_count();
// Copies the first count entries of the shadow colour table (blue, green,
// red, reserved, 4 bytes each) in one consistent piece.
void copy_shadow_colour_table(uint8_t* out, int count);
// The index table 0..255 painted on a palette display.
const uint16_t* palette_index_table();

// The window-message handler of the palette (registered by palette_init).
int palette_message_handler(HostWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam);

// Forgets everything, as at process start (tests).
void reset_palette();
