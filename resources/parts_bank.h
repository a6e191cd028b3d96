// Parts banks (.itw): up to 64 small pictures under one-byte ids, each a
// compressed PixelBlock, kept in five numbered slots and drawn by slot and id.
//
// File: 4 bytes not read, the data area's size (u16), 64 entry offsets into
// the data area (u16; 0xFFFF ends the table early), then the data area. An
// entry: id, transparency (0 = opaque), then a compressed block.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int PARTS_BANK_SLOTS = 5;
constexpr int PARTS_BANK_ENTRIES = 64;
constexpr size_t PARTS_BANK_HEADER_SIZE = 134;
constexpr size_t PARTS_BANK_SIZE_OFFSET = 4;
constexpr size_t PARTS_BANK_TABLE_OFFSET = 6;
constexpr uint16_t PARTS_BANK_TABLE_END = 0xFFFF;

// Loads the bank file (a virtual path) into the slot, emptying it first;
// gives 0, or -1 for a slot outside 0..4.
int load_parts_bank(int slot, const char* path);
// Gives 0 after releasing the slot's data, -1 when it was empty.
int free_parts_bank(int slot);
void free_all_parts_banks();
// Draws the first part with the id at pixel (column × 8, y) of the draw
// buffer: 0 when drawn, -1 for a bad or empty slot, an id the bank lacks, or
// a part whose data is damaged.
int draw_part(int column, int y, int slot, int id);

// The loaded data area of a slot (null when empty) and its size, for the tools.
const uint8_t* parts_bank_data(int slot, size_t* size);
// The slot's entry offsets as read (PARTS_BANK_ENTRIES of them).
const uint16_t* parts_bank_table(int slot);

// Empties every slot (tests).
void reset_parts_banks();
