// The port's own settings, kept in section Port of RIVOVORO.INI beside the
// original's NOVARIKETO (which they never touch): the music's volume and
// mute, the soundfont, how full screen is scaled, the text speed. The
// options window (Ctrl+O) shows them with the window sizes; what the player
// confirms takes effect at once and is written, key by key, only where it
// changed. At their defaults the game is the original.
#pragma once

#include <cstdint>

#include "host/host.h"

constexpr const char* PORT_SECTION = "Port";
constexpr const char* PORT_MUSIC_VOLUME = "MusicVolume";  // 0..100 (%), default 100
constexpr const char* PORT_MUSIC_MUTE = "MusicMute";      // 1 muted, default 0
constexpr const char* PORT_SOUNDFONT = "SoundFont";       // a host path, default none
constexpr const char* PORT_SCALING = "Scaling";           // fit, whole or stretch
constexpr const char* PORT_TEXT_SPEED = "TextSpeed";      // scenario or instant
constexpr const char* PORT_AUTO_MODE = "AutoMode";        // 1 on, default 0

struct PortSettings {
    int music_volume;
    bool music_muted;
    char soundfont[HOST_SOUNDFONT_PATH];
    HostScaling scaling;
    bool instant_text;
    bool auto_mode;  // as stored; F2 turns the running game's own
};

// The window sizes the options offer: the size menu's three and 3x, 4x.
constexpr int PORT_WINDOW_SIZES[HOST_OPTION_SIZES][2] = {
    {640, 400}, {960, 600}, {1280, 800}, {1920, 1200}, {2560, 1600}};

// Reads the settings; a value out of range is clamped, one that means
// nothing gives the default.
void read_port_settings();
// Applies what differs from the defaults (at start: the defaults are what
// the devices already do).
void apply_port_settings(HostWindow window);
// The options window and what the player confirms in it.
void run_port_options(HostWindow window);
const PortSettings* port_settings();
void reset_port_settings();

// The readers of the values, as the settings file holds them.
int port_volume_from_text(const char* text);
HostScaling port_scaling_from_text(const char* text);
bool port_instant_from_text(const char* text);
