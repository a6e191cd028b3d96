// The opening show: a small script of one-byte commands (pictures faded,
// cut or dissolved in, centred lines of text rolled or dissolved in, music
// and pauses) played between the maker logo and the title. Any decide or
// cancel input during its waits ends it.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr const char* OPENING_FILES[2] = {"opening1.dat", "opening2.dat"};
constexpr size_t OPENING_BUFFER_SIZE = 16384;
constexpr size_t OPENING_TEXT_SIZE = 80;  // 79 bytes and the terminator

// What run_opening_script gives.
constexpr int OPENING_REACHED_END = 0;
constexpr int OPENING_ABORTED = 1;   // by the player's input
constexpr int OPENING_DAMAGED = -1;  // a command cut short or a missing picture

// Plays the current script, then turns to the other one; a script that is
// not there plays nothing and stays the current one.
void play_opening();
// Reads the current script into the buffer (OPENING_BUFFER_SIZE bytes) and
// plays it.
int run_opening_script(uint8_t* buffer);

// The operand readers at the cursor.
int read_opening_number();
const char* read_opening_text();
void skip_control_bytes();

// The script to play next (0 or 1).
int opening_index();
// Plays a script held in memory, as run_opening_script does after reading
// (tests and tools).
int play_opening_data(const uint8_t* data, size_t size);

void reset_opening();
