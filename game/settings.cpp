// The window settings: read, validated against the screen and stored.
#include "game/settings.h"

#include <cstdio>
#include <cstring>

#include "display/frame_buffer.h"
#include "display/presentation.h"
#include "game/port_settings.h"
#include "host/host.h"

namespace {

WindowPlacement placement{0, 0, 640, 400};

int32_t placement_key(const char* key) {
    char text[260];
    host_get_profile_string(SETTINGS_SECTION, key, "-9999", text, sizeof text, SETTINGS_FILE_NAME);
    return settings_text_to_int(text);
}

// The four tests of a stored placement, on a screen of width by height.
// Computed in 64 bits: absurd stored sizes fail instead of overflowing.
bool placement_fits(int64_t x, int64_t y, int64_t w, int64_t h, int64_t width, int64_t height) {
    if (!(x > (4 * w) / -5)) return false;  // at most four fifths left of the screen
    if (!(y > -8)) return false;
    if (!(x < width + w / -5)) return false;    // a fifth stays on screen at the right
    if (!(y < height + h / -10)) return false;  // the top a tenth of the height above the bottom
    return true;
}

// The window has no sizing border: its client area is one of the sizes the
// commands and the options give, from the picture's own to the largest
// offered. A stored size outside them is damage, and taken as it stands it
// would open a window of one pixel (no menu strip to mend it with) or one
// too large to create, at every start from then on.
bool client_size_possible(int64_t w, int64_t h) {
    const int* largest = PORT_WINDOW_SIZES[HOST_OPTION_SIZES - 1];
    return w >= PICTURE_WIDTH && w <= largest[0] && h >= PICTURE_HEIGHT && h <= largest[1];
}

}  // namespace

int32_t settings_text_to_int(const char* text) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    uint32_t value = 0;
    while (*p >= '0' && *p <= '9') value = value * 10u + static_cast<uint32_t>(*p++ - '0');
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}

int settings_int(const char* key, int fallback) {
    return static_cast<int>(host_get_profile_int(SETTINGS_SECTION, key, fallback, SETTINGS_FILE_NAME));
}

void write_setting(const char* key, const char* value) {
    host_write_profile_string(SETTINGS_SECTION, key, value, SETTINGS_FILE_NAME);
}

int read_window_settings() {
    HostDisplayInfo display{};
    host_display_info(&display);
    char show[260];
    host_get_profile_string(SETTINGS_SECTION, "WinShow", "Fault", show, sizeof show, SETTINGS_FILE_NAME);
    int mode = SHOW_DEFAULT;
    if (std::strcmp(show, "Normal") == 0) mode = SHOW_NORMAL;
    if (std::strcmp(show, "Zoomed") == 0) mode = SHOW_ZOOMED;
    int32_t x = placement_key("WinPosX"), y = placement_key("WinPosY");
    int32_t w = placement_key("WinWidth"), h = placement_key("WinHeight");
    if (!placement_fits(x, y, w, h, display.width, display.height)) mode = SHOW_DEFAULT;
    if (!client_size_possible(w, h)) mode = SHOW_DEFAULT;
    placement = mode == SHOW_DEFAULT ? WindowPlacement{0, 0, 640, 400} : WindowPlacement{x, y, w, h};
    write_setting("WinShow", "Normal");
    return mode;
}

void save_window_settings() {
    write_setting("WinShow", in_full_screen() ? "Zoomed" : "Normal");
    const int32_t values[] = {placement.x, placement.y, placement.width, placement.height};
    const char* keys[] = {"WinPosX", "WinPosY", "WinWidth", "WinHeight"};
    for (int i = 0; i < 4; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(values[i]));
        write_setting(keys[i], text);
    }
}

WindowPlacement* window_placement() { return &placement; }

void reset_settings() { placement = WindowPlacement{0, 0, 640, 400}; }
