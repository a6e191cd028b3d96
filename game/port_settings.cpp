// The port's settings: read at start, shown and changed in the options window.
#include "game/port_settings.h"

#include <cstdio>
#include <cstring>

#include "display/presentation.h"
#include "game/main_window.h"
#include "game/settings.h"
#include "resources/program.h"
#include "scenario/message_window.h"
#include "scenario/reading.h"

namespace {

// Keeps one set of settings in memory and carries it between the settings file, the devices and
// the options window. read_port_settings has to run before apply_port_settings, which hands on
// whatever current holds. run_port_options fills the window's structure from current and the live
// state, and settings_from forces the answer into range. take then compares old with new, so a key
// is written only when its value changed.
constexpr PortSettings DEFAULTS = {100, false, {}, HOST_SCALING_FIT, false, false};
// Indexed by HostScaling in both directions, so the order here must follow the enum's values.
constexpr const char* SCALING_NAMES[] = {"fit", "whole", "stretch"};

PortSettings current = DEFAULTS;

// ASCII letters match in either case. The loop stops at the shorter word's end, and the last
// comparison then holds only if both ended: "FIT" matches "fit", "fi" does not.
bool same_word(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a + 32) : *a;
        char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b + 32) : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

void read_text(const char* key, char* out, uint32_t size) {
    host_get_profile_string(PORT_SECTION, key, "", out, size, SETTINGS_FILE_NAME);
}

void write_key(const char* key, const char* value) {
    host_write_profile_string(PORT_SECTION, key, value, SETTINGS_FILE_NAME);
}

void write_number(const char* key, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    write_key(key, text);
}

// Folds mute and volume into the one number the music device is given.
int heard_volume(const PortSettings& s) { return s.music_muted ? 0 : s.music_volume; }

// The size among the offered ones that the window has now, or -1.
int current_size() {
    // No offered size counts as current in full screen, so choosing any of them there is a change.
    if (in_full_screen()) return -1;
    int width = 0, height = 0;
    host_client_size(main_window(), &width, &height);
    for (int i = 0; i < HOST_OPTION_SIZES; ++i)
        if (PORT_WINDOW_SIZES[i][0] == width && PORT_WINDOW_SIZES[i][1] == height) return i;
    return -1;
}

HostPortOptions options_shown(HostWindow window) {
    HostPortOptions o{};
    o.music_volume = current.music_volume;
    o.music_muted = current.music_muted;
    std::memcpy(o.soundfont, current.soundfont, sizeof o.soundfont);
    o.scaling = current.scaling;
    o.instant_text = current.instant_text;
    o.auto_mode = auto_mode();  // as F2 may have left it
    HostDisplayInfo display{};
    host_display_info(&display);
    int bar = host_menu_bar_height(window);
    for (int i = 0; i < HOST_OPTION_SIZES; ++i) {
        int width = PORT_WINDOW_SIZES[i][0], height = PORT_WINDOW_SIZES[i][1];
        // The sizes are client areas, so the menu bar comes on top: with a bar of 20 rows, 640x400
        // needs a display of 420 rows.
        o.sizes[i] = HostWindowSize{width, height, width <= display.width && height + bar <= display.height};
    }
    o.size = current_size();
    return o;
}

// What the host's window gave back, kept in range whatever it says.
PortSettings settings_from(const HostPortOptions& o) {
    PortSettings s = current;
    s.music_volume = o.music_volume < 0 ? 0 : o.music_volume > 100 ? 100 : o.music_volume;
    s.music_muted = o.music_muted;
    std::memcpy(s.soundfont, o.soundfont, sizeof s.soundfont);
    // take runs strcmp on this path, so it must end inside the array.
    s.soundfont[sizeof s.soundfont - 1] = '\0';
    // The value later indexes SCALING_NAMES, so one past the last name falls back to fit.
    s.scaling = o.scaling <= HOST_SCALING_STRETCH ? o.scaling : HOST_SCALING_FIT;
    s.instant_text = o.instant_text;
    s.auto_mode = o.auto_mode;
    return s;
}

// Takes the new settings into use and writes the keys that changed.
void take(HostWindow window, const PortSettings& next) {
    PortSettings old = current;
    if (std::strcmp(next.soundfont, old.soundfont) != 0) {
        // A soundfont the host refuses leaves both current and the stored key at the old path,
        // while the remaining settings still take effect.
        if (host_midi_set_soundfont(next.soundfont)) {
            std::memcpy(current.soundfont, next.soundfont, sizeof current.soundfont);
            write_key(PORT_SOUNDFONT, next.soundfont[0] ? next.soundfont : nullptr);
        }
    }
    current.music_volume = next.music_volume;
    current.music_muted = next.music_muted;
    // Going from muted at 70 to muted at 40 compares 0 with 0 and leaves the device alone, yet the
    // next line still stores 40.
    if (heard_volume(current) != heard_volume(old)) host_midi_set_volume(heard_volume(current));
    if (current.music_volume != old.music_volume) write_number(PORT_MUSIC_VOLUME, current.music_volume);
    if (current.music_muted != old.music_muted) write_number(PORT_MUSIC_MUTE, current.music_muted);
    current.scaling = next.scaling;
    if (current.scaling != old.scaling) {
        host_set_full_screen_scaling(window, current.scaling);
        write_key(PORT_SCALING, SCALING_NAMES[current.scaling]);
    }
    current.instant_text = next.instant_text;
    if (current.instant_text != old.instant_text) {
        set_instant_text(current.instant_text);
        write_key(PORT_TEXT_SPEED, current.instant_text ? "instant" : "scenario");
    }
    // Set every time, because F2 may have moved the live mode away from the stored one. The key is
    // compared with the stored value: if F2 turned the mode on over a stored 0, confirming the
    // window writes 1.
    set_auto_mode(next.auto_mode);
    if (next.auto_mode != old.auto_mode) {
        current.auto_mode = next.auto_mode;
        write_number(PORT_AUTO_MODE, current.auto_mode);
    }
}

}  // namespace

// Text with no digit after the blanks and sign gives the default, and whatever follows the digits
// is ignored. "80%" gives 80, "250" gives 100, "-5" gives 0.
int port_volume_from_text(const char* text) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return DEFAULTS.music_volume;
    int value = 0;
    while (*p >= '0' && *p <= '9') {
        // Digits stop counting once the value passes 100, so it never exceeds 1009 and a long
        // number cannot overflow. "99999" stops at 999 and is clamped below.
        if (value <= 100) value = value * 10 + (*p - '0');
        ++p;
    }
    if (negative) return 0;
    return value > 100 ? 100 : value;
}

HostScaling port_scaling_from_text(const char* text) {
    for (int i = 0; i < 3; ++i)
        if (same_word(text, SCALING_NAMES[i])) return static_cast<HostScaling>(i);
    return DEFAULTS.scaling;
}

// Every other word, unknown ones included, means the scenario's own speed.
bool port_instant_from_text(const char* text) { return same_word(text, "instant"); }

void read_port_settings() {
    char text[64];
    current = DEFAULTS;
    read_text(PORT_MUSIC_VOLUME, text, sizeof text);
    current.music_volume = port_volume_from_text(text);
    current.music_muted = host_get_profile_int(PORT_SECTION, PORT_MUSIC_MUTE, 0, SETTINGS_FILE_NAME) != 0;
    read_text(PORT_SOUNDFONT, current.soundfont, sizeof current.soundfont);
    read_text(PORT_SCALING, text, sizeof text);
    current.scaling = port_scaling_from_text(text);
    read_text(PORT_TEXT_SPEED, text, sizeof text);
    current.instant_text = port_instant_from_text(text);
    current.auto_mode = host_get_profile_int(PORT_SECTION, PORT_AUTO_MODE, 0, SETTINGS_FILE_NAME) != 0;
}

void apply_port_settings(HostWindow window) {
    // The music device reads the soundfont key itself when it starts.
    if (heard_volume(current) != heard_volume(DEFAULTS)) host_midi_set_volume(heard_volume(current));
    if (current.scaling != DEFAULTS.scaling) host_set_full_screen_scaling(window, current.scaling);
    // Unlike the volume and scaling above, these two are set even at their defaults.
    set_instant_text(current.instant_text);
    set_auto_mode(current.auto_mode);
}

void run_port_options(HostWindow window) {
    const HostPortOptions shown = options_shown(window);
    HostPortOptions o = shown;
    // When the host returns false nothing is applied or written.
    if (!host_port_options(window, &o)) return;
    take(window, settings_from(o));
    int size = o.size;
    // Compared with what was shown, so confirming without touching the size leaves the window as
    // it is. The range is tested before size is used as an index, and the fits flags come from the
    // untouched copy, not from the one the host could edit.
    if (size != shown.size && size >= 0 && size < HOST_OPTION_SIZES && shown.sizes[size].fits)
        set_window_client_size(window, PORT_WINDOW_SIZES[size][0], PORT_WINDOW_SIZES[size][1], 0);
}

const PortSettings* port_settings() { return &current; }

// Only memory goes back to the defaults; the devices and the file keep what they have.
void reset_port_settings() { current = DEFAULTS; }
