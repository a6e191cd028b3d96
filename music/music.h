// Background music: one MIDI file per tune, played by the host's sequencer
// device. Tunes are asked for by name ("@a:music01"); asking again for the
// tune playing changes nothing; every tune loops except the opening tune.
// Device failures are retried a few times and otherwise leave the game
// silent: the game never reports a music error.
#pragma once

#include <cstdint>

#include "host/host.h"

constexpr int MUSIC_NAME_SIZE = 32;    // the tune names, with ".mid" and the zero byte
constexpr int MUSIC_RETRY_PAUSE = 50;  // ticks between two attempts of a command
constexpr int MUSIC_ATTEMPTS = 4;

// Availability of the device.
constexpr int MUSIC_UNDECIDED = -1;    // nothing opened yet
constexpr int MUSIC_WORKS = 0;         // the first open succeeded
constexpr int MUSIC_DOUBTFUL = 1;      // the first open failed: one attempt per open from now on
constexpr int MUSIC_UNAVAILABLE = -2;  // the device gave the error value 2: music is off

// name: a virtual or plain path without extension ("@a:music01"), or "-"
// (stop) or "*" (bring back the tune the last stop ended).
void play_music(const char* name);
// Stops and closes the tune playing and remembers it as the previous tune.
void stop_music(int unused = 0);
// At start-up: the exit handler that closes the device, and the handler of
// the device's end notifications.
void install_music_handler();

// The steps below play_music (0 or the device's error value).
uint32_t open_and_play(const char* file_name, int loop);
int play_from_start();
void stop_device();
void close_music();
// The window-message handler of the end notifications.
int music_notify_handler(HostWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam);

// For tests and inspection.
const char* current_tune();
const char* previous_tune();
uint32_t music_device();
int music_loop_flag();
int music_busy();
int music_availability();
// Back to the state at start (closes nothing: the device is the host's).
void reset_music();
