// What the parts of the headless backend share among themselves.
#pragma once

#include <cstdint>

#include "host/host.h"

constexpr uint64_t HEADLESS_NEVER = UINT64_MAX;

// The virtual clock.
uint64_t clock_now_ms();
// The period of the running tick (the periodic timer, else the window timer), or 20 ms.
uint32_t clock_tick_period();
void clock_reset();
// Moves time to the next tick, timer message, tune end or script step (due
// at script_due) and lets it happen, as an idle with nothing queued does.
void clock_advance(uint64_t script_due);

// The script: runs every command that is due at this moment; gives the
// virtual time at which it next has something to do (HEADLESS_NEVER when it
// waits only for the game).
uint64_t script_run_due();
// No command left (or no script at all), and no end asked for.
bool script_exhausted();
// How many commands have run since the last reset.
uint64_t script_commands_run();
// The command in progress is an "idle".
bool script_idle_pending();
// A script has been loaded since the last reset.
bool script_loaded();
// The game said host_awaiting_input since the previous call.
bool script_input_awaited();
void script_note_tick();
// A message has been taken from the queue (keys move the key state).
void script_note_taken(const HostMessage& msg);
void script_reset();
// The script's next reading of the local clock, or of the random seed;
// false when it has none left.
bool script_take_time(HostDateTime* out);
bool script_take_seed(uint32_t* out);

// A message box is up: the script's input is the box's, not a dialog's.
bool headless_box_up();
// Takes the oldest answer queued for a message box or dialog.
bool headless_take_answer(int* answer);

// The script's input while a dialog is up (headless_dialog.cpp): false
// when no dialog takes it.
bool headless_dialog_taking_input();
bool headless_dialog_key(int virtual_key, bool shift);
bool headless_dialog_click(int client_x, int client_y);
bool headless_dialog_answer(int answer);
bool headless_dialog_type(const char* sjis);

// The script's input while the options window is up (headless_options.cpp):
// false when it is not up, or a box stands over it. An option is named
// volume, mute, scaling, text, soundfont or size, with its value as the
// script gives it.
bool headless_options_taking_input();
bool headless_options_answer(int answer);
bool headless_options_set(const char* name, const char* value);
void headless_options_reset();

// Ends a run that waits for what can never come: the handler of
// headless_on_stuck, else a message on stderr and exit status 3.
[[noreturn]] void headless_stuck(const char* why);

// The simulated MIDI device: when the tune playing ends (HEADLESS_NEVER when
// none plays); the clock has moved (a tune whose end has come posts its
// notification); back to nothing open.
uint64_t midi_end_due_ms();
void midi_clock_moved();
void midi_reset();

// Called by host_idle when the program is about to wait: writes the frame
// when frames are captured and it changed.
void headless_capture_frame_at(uint64_t now_ms);
