// The settings file RIVOVORO.INI (section NOVARIKETO), shared with the setup
// program: where the game's window goes and how it starts, read and
// checked against the screen at start and written back at exit.
#pragma once

#include <cstdint>

constexpr const char* SETTINGS_FILE_NAME = "RIVOVORO.INI";
constexpr const char* SETTINGS_SECTION = "NOVARIKETO";

// x, y: the window's outer top-left corner on the screen; width, height:
// its client area.
struct WindowPlacement {
    int32_t x, y, width, height;
};

// WindowShowMode.
constexpr int SHOW_DEFAULT = -1;  // no valid settings: default placement, then full screen
constexpr int SHOW_NORMAL = 0;
constexpr int SHOW_ZOOMED = 1;  // the last run ended in full screen

// Reads and checks the placement against the screen, keeps it in the
// placement and writes WinShow "Normal" (a run that ends without
// save_window_settings starts windowed next time). Gives the show mode.
int read_window_settings();
// WinShow ("Zoomed" while in full screen), WinPosX, WinPosY, WinWidth and
// WinHeight, in that order.
void save_window_settings();

WindowPlacement* window_placement();

// The settings' integers: the profile reader (Font, Installed) and a text
// converted as the placement keys are.
int settings_int(const char* key, int fallback);
// Leading blanks skipped, an optional sign, the digits up to the first other
// character; no digits give 0. Wraps modulo 2^32 as the profile reader does.
int32_t settings_text_to_int(const char* text);
void write_setting(const char* key, const char* value);

void reset_settings();
