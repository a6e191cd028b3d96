// The headless backend's window: an in-memory window that keeps the last
// painted picture with its colours, for frame hashes and PNG captures, and a
// menu whose commands a test can choose.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/common/dialog.h"
#include "host/common/menu_model.h"
#include "host/common/picture_convert.h"
#include "host/common/png_io.h"
#include "host/common/window_paint.h"
#include "host/common/window_state.h"
#include "host/headless/headless.h"
#include "host/headless/headless_internal.h"
#include "host/host.h"

namespace {

// Everything this backend knows about its one window. The member initialisers are also the state
// that headless_window_reset goes back to, so a new field needs an initialiser that suits a fresh
// run.
struct HeadlessWindow {
    std::string caption;
    int x = 0, y = 0;
    HostDisplayInfo display{1920, 1080, 32, false};
    bool refuse_full_screen = false;
    // The last painted frame.
    bool painted = false;
    // One palette index per pixel, without padding between rows.
    uint8_t pixels[HOST_PICTURE_WIDTH * HOST_PICTURE_HEIGHT] = {};  // top row first
    // 256 entries of four bytes: blue, green, red, reserved.
    uint8_t colours[1024] = {};
    int colour_count = 0;
    HostRect picture_rect{};
    // Counts finished paints (host_end_paint), whether or not the picture changed.
    uint64_t frames = 0;
};

HeadlessWindow& win() {
    static HeadlessWindow w;
    return w;
}

bool is_window(HostWindow window) { return window_state_is(window); }

}  // namespace

// The window ------------------------------------------------------------------

HostWindow host_create_window(const char* caption, int client_width, int client_height) {
    win().caption = caption ? caption : "";
    window_state_open(client_width, client_height);
    window_paint_set_window(HOST_MAIN_WINDOW);
    return HOST_MAIN_WINDOW;
}

// Hiding does nothing here, and a repeated show has no effect: the first paint and the pointer
// message belong to the first show alone.
void host_show_window(HostWindow window, bool show) {
    if (!is_window(window) || !show) return;
    if (window_state_first_show()) {
        host_invalidate_rect(window, nullptr, true);
        // The headless pointer rests at picture position 0, 0, outside every
        // menu, until a script moves it.
        host_send_message(window, WM_MOUSEMOVE, 0, 0);
    }
}

void host_set_window_caption(HostWindow window, const char* caption) {
    if (is_window(window)) win().caption = caption ? caption : "";
}

void host_display_info(HostDisplayInfo* out) { *out = win().display; }

// The outer rectangle has no frame, only the menu strip's rows on top of the client height. A 640
// x 400 client at 10, 20 with a strip of 20 rows gives 10, 20, 650, 440. A handle that is neither
// the dialog nor the window gives an all-zero rectangle.
void host_window_rect(HostWindow window, HostRect* out) {
    if (dialog_is(window)) {
        dialog_window_rect(out);
        return;
    }
    const HeadlessWindow& w = win();
    if (!is_window(window)) {
        *out = HostRect{};
        return;
    }
    int width = 0, height = 0;
    host_client_size(window, &width, &height);
    *out = HostRect{w.x, w.y, w.x + width, w.y + height + host_menu_bar_height(window)};
}

void host_move_window(HostWindow window, int x, int y) {
    if (dialog_is(window)) {
        dialog_move(x, y);
        return;
    }
    if (!is_window(window) || window_state_full_screen()) return;
    win().x = x;
    win().y = y;
    // Sent at once, after the position is stored, so a handler that asks for host_window_rect gets
    // the new place.
    host_send_message(HOST_MAIN_WINDOW, WM_WINDOWPOSCHANGED, 0, 0);
}

void host_set_client_size(HostWindow window, int width, int height) {
    if (window_state_set_client_size(window, width, height)) window_state_size_changed();
}

// Painting ---------------------------------------------------------------------

void host_begin_paint(HostWindow) {}

void host_end_paint(HostWindow window) {
    if (is_window(window)) ++win().frames;
}

void host_paint_picture(HostWindow window, const HostPicture* picture, int x, int y, int width, int height) {
    if (!is_window(window)) return;
    HeadlessWindow& w = win();
    // The source has its bottom row first, so the rows are turned over while copying: row 0 here
    // comes from source row 399, row 399 from source row 0.
    for (int row = 0; row < HOST_PICTURE_HEIGHT; ++row) {
        std::memcpy(w.pixels + row * HOST_PICTURE_WIDTH,
                    picture->pixels + (HOST_PICTURE_HEIGHT - 1 - row) * HOST_PICTURE_WIDTH,
                    HOST_PICTURE_WIDTH);
    }
    // The clamp keeps the copy below within the 1024 bytes of colours (256 * 4); a negative count
    // would turn into a huge size_t.
    w.colour_count = std::clamp(picture->colour_count, 0, 256);
    // Clearing first makes entries past colour_count black instead of leaving those of an earlier,
    // longer table.
    std::memset(w.colours, 0, sizeof w.colours);
    std::memcpy(w.colours, picture->colours, static_cast<size_t>(w.colour_count) * 4);
    // The target rectangle is only recorded; the stored picture stays unscaled.
    w.picture_rect = HostRect{x, y, x + width, y + height};
    w.painted = true;
}

void host_fill_black(HostWindow, const HostRect*) {}

bool host_set_full_screen(HostWindow window, bool full_screen) {
    if (!is_window(window)) return false;
    // Asking for the present mode succeeds before the refusal is looked at, so a refusal blocks
    // only the change into full screen, never the way out.
    if (full_screen == window_state_full_screen()) return true;
    if (full_screen && win().refuse_full_screen) return false;
    window_state_set_full_screen(full_screen);
    window_state_size_changed();
    return true;
}

void host_show_full_screen_menu(HostWindow window, bool show) {
    window_state_show_full_screen_menu(window, show);
}

// The logical screen covers no desktop here; the log says how it would.
void host_set_full_screen_scaling(HostWindow window, HostScaling scaling) {
    static const char* const names[] = {"fit", "whole", "stretch"};
    // The names stand in the order of HostScaling, and this bound keeps the index inside the
    // table.
    if (is_window(window) && scaling <= HOST_SCALING_STRETCH)
        host_log("window: full-screen scaling %s", names[scaling]);
}

// The menu ---------------------------------------------------------------------

bool host_set_menu(HostWindow window, const HostMenuItem* items, int count, int right_aligned) {
    return is_window(window) && menu_model_set(window, items, count, right_aligned);
}

// Test control -----------------------------------------------------------------

namespace {

struct FrameCapture {
    std::string dir;  // empty: frames are not captured
    uint64_t last_hash = 0;
};

FrameCapture& capture() {
    static FrameCapture c;
    return c;
}

}  // namespace

// A null or empty directory turns capturing off. The hash starts at 0 again, so the next painted
// frame counts as new.
void headless_capture_frames(const char* host_dir) { capture() = FrameCapture{host_dir ? host_dir : "", 0}; }

// Writes a PNG only when the picture differs from the last one captured; a change from A to B and
// back to A gives three captures. The file number is the time in steps of 20 ms: 1000 to 1019 ms
// all give 000050.png.
void headless_capture_frame_at(uint64_t now_ms) {
    FrameCapture& c = capture();
    if (c.dir.empty() || !win().painted) return;
    uint64_t hash = headless_frame_hash();
    if (hash == c.last_hash) return;
    c.last_hash = hash;
    char name[32];
    std::snprintf(name, sizeof name, "/%06llu.png", static_cast<unsigned long long>(now_ms / 20));
    std::string path = c.dir + name, error;
    if (headless_capture_png(path.c_str(), &error)) return;
    std::fprintf(stderr, "novari: cannot write the frame %s: %s\n", path.c_str(), error.c_str());
    // With the directory empty, a capture call made while host_exit shuts down returns early.
    c.dir.clear();
    host_exit(1);
}

// Assigns into the existing objects, so references from win() and capture() stay valid. The
// display size, the full-screen refusal and frame capturing go back to their defaults too and must
// be set again afterwards.
void headless_window_reset() {
    capture() = FrameCapture{};
    win() = HeadlessWindow{};
    window_state_reset();
    window_paint_reset();
    menu_model_reset();
}

void headless_set_display(int width, int height, int bits_per_pixel) {
    win().display = HostDisplayInfo{width, height, bits_per_pixel, false};
}

void headless_refuse_full_screen(bool refuse) { win().refuse_full_screen = refuse; }

// Only queues the command; the window procedure sees it when the message is dispatched. An unknown
// or disabled item posts nothing and gives false.
bool headless_choose_menu(uint16_t id) {
    MenuModelItem* item = menu_model_command(HOST_MAIN_WINDOW, id);
    if (!item || !item->enabled) return false;
    host_post_message(HOST_MAIN_WINDOW, WM_COMMAND, id, 0);
    return true;
}

// The pixels and colours are not copied: they refer to the window's own buffers, which the next
// paint or reset overwrites. When nothing has been painted, *out is left untouched.
bool headless_frame(HeadlessFrame* out) {
    const HeadlessWindow& w = win();
    if (!w.painted) return false;
    out->pixels = w.pixels;
    out->colours = w.colours;
    out->colour_count = w.colour_count;
    out->picture_rect = w.picture_rect;
    out->frames = w.frames;
    out->full_screen = window_state_full_screen();
    out->menu_shown = window_state_menu_shown();
    return true;
}

// Hashes the colours seen, not the palette indices, so two pictures with different indices but
// equal colours hash alike. The target rectangle does not count. Gives 0 before the first paint.
uint64_t headless_frame_hash() {
    const HeadlessWindow& w = win();
    if (!w.painted) return 0;
    HostPicture picture{w.pixels, w.colours, w.colour_count};
    uint32_t words[256];
    picture_colour_words(&picture, words);
    uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a over the red, green, blue of every pixel
    for (uint8_t index : w.pixels) {
        uint32_t word = words[index];
        // Shifts 16, 8 and 0 feed a word 0x00112233 in as 0x11, 0x22, 0x33; the top byte is left
        // out.
        for (int shift = 16; shift >= 0; shift -= 8) {
            hash = (hash ^ ((word >> shift) & 0xFF)) * 0x100000001B3ull;
        }
    }
    return hash;
}

bool headless_capture_png(const char* host_path, std::string* error) {
    const HeadlessWindow& w = win();
    if (!w.painted) {
        if (error) *error = "nothing has been painted yet";
        return false;
    }
    PngColour palette[256];
    for (int i = 0; i < 256; ++i) {
        const uint8_t* c = w.colours + 4 * i;
        // Turns the stored blue, green, red order into red, green, blue. All 256 entries are
        // filled because a pixel may hold an index past colour_count.
        palette[i] = i < w.colour_count ? PngColour{c[2], c[1], c[0]} : PngColour{0, 0, 0};
    }
    return png_write_indexed(host_path, HOST_PICTURE_WIDTH, HOST_PICTURE_HEIGHT, w.pixels, HOST_PICTURE_WIDTH,
                             palette, 256, 8, error);
}
