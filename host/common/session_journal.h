// The session journal of --record FILE: the player's input as a headless
// script, each event after a "wait" up to its tick, so that novari-kit game
// MEDIUM --script FILE plays the same session again. The machine's
// readings that the game depends on (the local time of a save, the seed of
// the random numbers) are written as "time" and "seed" lines. Each line is
// flushed as it is written, so a session that crashes leaves its journal.
#pragma once

#include <cstdint>
#include <string>

#include "host/host.h"

bool journal_open(const char* host_path, std::string* error);
bool journal_active();
void journal_close();

// Ticks count the periodic timer's ticks since it started.
void journal_key(uint32_t tick, int virtual_key, bool down);
// Positions are picture positions (0..639, 0..399).
void journal_move(uint32_t tick, int x, int y);
void journal_button(uint32_t tick, uintptr_t button, bool down, int x, int y);
// Whole notches of the wheel, positive away from the player.
void journal_wheel(uint32_t tick, int notches);
void journal_menu(uint32_t tick, unsigned id);
void journal_answer(uint32_t tick, int answer);
// What the player changed in the port's options window (the script's
// "option" lines), then how it was left (an "answer").
void journal_options(uint32_t tick, const HostPortOptions& before, const HostPortOptions& after, bool taken);
void journal_close_request(uint32_t tick);
// A screenshot the player took: the replay saves the picture under the same name.
void journal_save(uint32_t tick, const char* name);
void journal_time(const HostDateTime& reading);
void journal_seed(uint32_t seed);

// The text of a "time" line's value (YYYY-MM-DD HH:MM:SS.mmm) and back.
std::string journal_time_text(const HostDateTime& t);
bool journal_parse_time(const char* text, HostDateTime* out);
