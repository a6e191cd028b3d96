// Palettes: the levels of the 16 picture colours, the logical palette
// entries and the shadow colour table the painting uses.
//
// Fades change the colours from the tick thread while the window thread
// paints, so the entries, the shadow table and the levels are changed and
// read under one lock; the invalidation that follows a change happens
// outside it.
#include "display/palette.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/message_pump.h"
#include "resources/program.h"

namespace {

constexpr uint8_t PC_RESERVED = 0x01;
constexpr uint8_t PC_NOCOLLAPSE = 0x04;
constexpr uint32_t WM_QUERYNEWPALETTE = 0x030F;
constexpr uint32_t WM_PALETTECHANGED = 0x0311;

struct Palette {
    bool initialised = false;
    int init_result = 0;
    int kind = -1;  // -1 not yet determined, 0 true colour, 1 palette display
    bool logical_palette = false;
    uint16_t version = 0;
    int count = 0;
    uint8_t entries[PALETTE_ENTRIES][4] = {};  // red, green, blue, flags
    uint8_t shadow[PALETTE_ENTRIES][4] = {};   // blue, green, red, reserved
    uint16_t index_table[PALETTE_ENTRIES] = {};
    ColourLevels levels[PICTURE_COLOURS] = {};
};

Palette palette;
std::mutex palette_lock;

// Level 0..15 to an 8-bit component; levels outside are taken as the
// nearest valid one, so no caller value reads past the table.
uint8_t component(int level) {
    static constexpr uint8_t table[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                          0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    return table[std::clamp(level, 0, 15)];
}

// Under the lock: one entry from levels.
void store_entry(int index, int green, int red, int blue) {
    if (index < 0 || index >= PALETTE_ENTRIES) return;
    if (index < PICTURE_COLOURS) palette.levels[index] = ColourLevels{blue, red, green};
    palette.entries[index][0] = component(red);
    palette.entries[index][1] = component(green);
    palette.entries[index][2] = component(blue);
    palette.entries[index][3] = PC_RESERVED;
}

// Under the lock: copies the entries that differ into the shadow table and
// tells whether any did.
bool entries_to_shadow() {
    bool changed = false;
    int count = std::clamp(palette.count, 0, PALETTE_ENTRIES);
    for (int i = 0; i < count; ++i) {
        uint8_t* shadow = palette.shadow[i];
        const uint8_t* entry = palette.entries[i];
        if (shadow[2] == entry[0] && shadow[1] == entry[1] && shadow[0] == entry[2]) continue;
        shadow[0] = entry[2];
        shadow[1] = entry[1];
        shadow[2] = entry[0];
        changed = true;
    }
    return changed;
}

void delete_palette() {
    // The host has no logical palette object; forgetting it is all there is.
    palette.logical_palette = false;
}

void stop_on_display(const char* text) {
    show_error(text);
    exit_program(-1);
}

}  // namespace

int display_kind() {
    if (palette.kind >= 0) return palette.kind;
    HostDisplayInfo info{};
    host_display_info(&info);
    int kind = info.palette ? 1 : (info.bits_per_pixel < 8 ? 2 : 0);
    {
        std::lock_guard<std::mutex> hold(palette_lock);  // a fade on the tick thread reads it
        palette.kind = kind;
    }
    if (kind == 2) stop_on_display(SJ("256色以上を表示できる環境で実行してください"));
    if (info.width < 640 || info.height < 480) {
        stop_on_display(SJ("640*480以上の解像度で実行してください"));
    }
    return kind;
}

int palette_init(int count) {
    if (palette.initialised) return palette.init_result;
    palette.initialised = true;
    palette.version = 0x300;
    if (count != -1) {
        std::lock_guard<std::mutex> hold(palette_lock);
        palette.count = std::clamp(count, 0, PALETTE_ENTRIES);
        std::memset(palette.shadow, 0, sizeof palette.shadow);
        for (auto& entry : palette.entries) {
            entry[0] = entry[1] = entry[2] = 255;
            entry[3] = PC_RESERVED | PC_NOCOLLAPSE;
        }
        for (int i = 0; i < PALETTE_ENTRIES; ++i) palette.index_table[i] = static_cast<uint16_t>(i);
    }
    if (display_kind() == 1) {
        palette.logical_palette = true;
        palette.init_result = 0;
        add_exit_handler(delete_palette);
    } else {
        palette.init_result = 1;
    }
    register_window_handler(palette_message_handler);
    if (count == -1) host_invalidate_rect(main_window(), nullptr, true);
    return palette.init_result;
}

void palette_release() {
    remove_exit_handler(delete_palette);
    {
        std::lock_guard<std::mutex> hold(palette_lock);
        palette.kind = -1;
    }
    palette.initialised = false;
    delete_palette();
    unregister_window_handler(palette_message_handler);
}

void set_palette_entry(int index, int green, int red, int blue) {
    {
        std::lock_guard<std::mutex> hold(palette_lock);
        store_entry(index, green, red, blue);
    }
    apply_palette();
}

void set_palette16(const PaletteLevels* levels) {
    {
        std::lock_guard<std::mutex> hold(palette_lock);
        for (int i = 0; i < PICTURE_COLOURS; ++i) {
            const uint8_t* bgr = levels->level + 3 * i;
            store_entry(i, bgr[2], bgr[1], bgr[0]);
        }
    }
    apply_palette();
}

void apply_palette() {
    bool palette_display;
    {
        std::lock_guard<std::mutex> hold(palette_lock);
        palette_display = palette.kind == 1;
        if (!palette_display) {
            int count = std::clamp(palette.count, 0, PALETTE_ENTRIES);
            for (int i = 0; i < count; ++i) {
                palette.shadow[i][0] = palette.entries[i][2];
                palette.shadow[i][1] = palette.entries[i][1];
                palette.shadow[i][2] = palette.entries[i][0];
            }
        }
    }
    if (palette_display) {
        main_window_proc(main_window(), WM_QUERYNEWPALETTE, 0, 0);
        return;
    }
    host_invalidate_rect(main_window(), nullptr, false);
}

// On a palette display the host paints in true colour all the same, so
// realising the palette comes down to bringing the shadow table up to date
// and repainting when it changed.
int palette_message_handler(HostWindow window, uint32_t message, uintptr_t wparam, intptr_t) {
    bool other_window_changed = message == WM_PALETTECHANGED && wparam != window;
    if (message != WM_QUERYNEWPALETTE && !other_window_changed) return 0;
    bool changed;
    {
        std::lock_guard<std::mutex> hold(palette_lock);
        changed = entries_to_shadow();
    }
    if (changed) host_invalidate_rect(window, nullptr, false);
    if (message == WM_QUERYNEWPALETTE) set_window_result(0);
    return 1;
}

ColourLevels current_levels(int index) {
    std::lock_guard<std::mutex> hold(palette_lock);
    return palette.levels[std::clamp(index, 0, PICTURE_COLOURS - 1)];
}

void current_palette_levels(PaletteLevels* out) {
    std::lock_guard<std::mutex> hold(palette_lock);
    for (int i = 0; i < PICTURE_COLOURS; ++i) {
        out->level[3 * i] = static_cast<uint8_t>(palette.levels[i].blue);
        out->level[3 * i + 1] = static_cast<uint8_t>(palette.levels[i].red);
        out->level[3 * i + 2] = static_cast<uint8_t>(palette.levels[i].green);
    }
}

int palette_entry_count() { return palette.count; }

void copy_shadow_colour_table(uint8_t* out, int count) {
    std::lock_guard<std::mutex> hold(palette_lock);
    size_t bytes = static_cast<size_t>(std::clamp(count, 0, PALETTE_ENTRIES)) * 4;
    std::memcpy(out, palette.shadow, bytes);
}

const uint16_t* palette_index_table() { return palette.index_table; }

void reset_palette() {
    std::lock_guard<std::mutex> hold(palette_lock);
    palette = Palette{};
}
