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
#include "host/headless/headless.h"
#include "host/headless/headless_internal.h"
#include "host/host.h"

namespace {

constexpr HostWindow HEADLESS_WINDOW = 1;
constexpr int HEADLESS_MENU_BAR = 20;

struct HeadlessWindow {
    bool created = false;
    bool shown_once = false;
    bool visible = false;
    bool full_screen = false;
    bool menu_shown = false;
    std::string caption;
    int x = 0, y = 0;
    int client_width = 640, client_height = 400;
    int window_client_width = 640, window_client_height = 400;  // kept over full screen
    HostDisplayInfo display{1920, 1080, 32, false};
    bool refuse_full_screen = false;
    // The last painted frame.
    bool painted = false;
    uint8_t pixels[HOST_PICTURE_WIDTH * HOST_PICTURE_HEIGHT] = {};  // top row first
    uint8_t colours[1024] = {};
    int colour_count = 0;
    HostRect picture_rect{};
    uint64_t frames = 0;
};

HeadlessWindow& win() {
    static HeadlessWindow w;
    return w;
}

bool is_window(HostWindow window) { return win().created && window == HEADLESS_WINDOW; }

void send_size() {
    intptr_t size = (win().client_height & 0xFFFF) << 16 | (win().client_width & 0xFFFF);
    host_send_message(HEADLESS_WINDOW, WM_SIZE, 0, size);
}

}  // namespace

// The window ------------------------------------------------------------------

HostWindow host_create_window(const char* caption, int client_width, int client_height) {
    HeadlessWindow& w = win();
    w.created = true;
    w.caption = caption ? caption : "";
    w.client_width = w.window_client_width = client_width;
    w.client_height = w.window_client_height = client_height;
    window_paint_set_window(HEADLESS_WINDOW);
    return HEADLESS_WINDOW;
}

void host_show_window(HostWindow window, bool show) {
    if (!is_window(window)) return;
    win().visible = show;
    if (show && !win().shown_once) {
        win().shown_once = true;
        send_size();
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
    int bar = menu_model_present() ? HEADLESS_MENU_BAR : 0;
    *out = HostRect{w.x, w.y, w.x + w.client_width, w.y + w.client_height + bar};
}

void host_move_window(HostWindow window, int x, int y) {
    if (dialog_is(window)) {
        dialog_move(x, y);
        return;
    }
    if (!is_window(window) || win().full_screen) return;
    win().x = x;
    win().y = y;
    host_send_message(HEADLESS_WINDOW, WM_WINDOWPOSCHANGED, 0, 0);
}

void host_client_size(HostWindow window, int* width, int* height) {
    *width = is_window(window) ? win().client_width : 0;
    *height = is_window(window) ? win().client_height : 0;
}

void host_set_client_size(HostWindow window, int width, int height) {
    if (!is_window(window)) return;
    HeadlessWindow& w = win();
    w.window_client_width = width;
    w.window_client_height = height;
    if (w.full_screen) return;
    w.client_width = width;
    w.client_height = height;
    send_size();
    host_invalidate_rect(window, nullptr, true);
}

// Painting ---------------------------------------------------------------------

void host_begin_paint(HostWindow) {}

void host_end_paint(HostWindow window) {
    if (is_window(window)) ++win().frames;
}

void host_paint_picture(HostWindow window, const HostPicture* picture, int x, int y, int width,
                        int height) {
    if (!is_window(window)) return;
    HeadlessWindow& w = win();
    for (int row = 0; row < HOST_PICTURE_HEIGHT; ++row) {
        std::memcpy(w.pixels + row * HOST_PICTURE_WIDTH,
                    picture->pixels + (HOST_PICTURE_HEIGHT - 1 - row) * HOST_PICTURE_WIDTH,
                    HOST_PICTURE_WIDTH);
    }
    w.colour_count = std::clamp(picture->colour_count, 0, 256);
    std::memset(w.colours, 0, sizeof w.colours);
    std::memcpy(w.colours, picture->colours, static_cast<size_t>(w.colour_count) * 4);
    w.picture_rect = HostRect{x, y, x + width, y + height};
    w.painted = true;
}

void host_fill_black(HostWindow, const HostRect*) {}

bool host_set_full_screen(HostWindow window, bool full_screen) {
    if (!is_window(window)) return false;
    HeadlessWindow& w = win();
    if (full_screen == w.full_screen) return true;
    if (full_screen && w.refuse_full_screen) return false;
    w.full_screen = full_screen;
    w.menu_shown = false;
    w.client_width = full_screen ? 640 : w.window_client_width;
    w.client_height = full_screen ? 480 : w.window_client_height;
    send_size();
    host_invalidate_rect(window, nullptr, true);
    return true;
}

void host_show_full_screen_menu(HostWindow window, bool show) {
    if (is_window(window) && win().full_screen) win().menu_shown = show;
}

// The menu ---------------------------------------------------------------------

bool host_set_menu(HostWindow window, const HostMenuItem* items, int count, int right_aligned) {
    return is_window(window) && menu_model_set(window, items, count, right_aligned);
}

int host_menu_bar_height(HostWindow window) {
    return is_window(window) && menu_model_present() ? HEADLESS_MENU_BAR : 0;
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

void headless_capture_frames(const char* host_dir) {
    capture() = FrameCapture{host_dir ? host_dir : "", 0};
}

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
    c.dir.clear();
    host_exit(1);
}

void headless_window_reset() {
    capture() = FrameCapture{};
    win() = HeadlessWindow{};
    window_paint_reset();
    menu_model_reset();
}

void headless_set_display(int width, int height, int bits_per_pixel) {
    win().display = HostDisplayInfo{width, height, bits_per_pixel, false};
}

void headless_refuse_full_screen(bool refuse) { win().refuse_full_screen = refuse; }

bool headless_choose_menu(uint16_t id) {
    MenuModelItem* item = menu_model_command(HEADLESS_WINDOW, id);
    if (!item || !item->enabled) return false;
    host_post_message(HEADLESS_WINDOW, WM_COMMAND, id, 0);
    return true;
}

bool headless_frame(HeadlessFrame* out) {
    const HeadlessWindow& w = win();
    if (!w.painted) return false;
    out->pixels = w.pixels;
    out->colours = w.colours;
    out->colour_count = w.colour_count;
    out->picture_rect = w.picture_rect;
    out->frames = w.frames;
    out->full_screen = w.full_screen;
    out->menu_shown = w.menu_shown;
    return true;
}

uint64_t headless_frame_hash() {
    const HeadlessWindow& w = win();
    if (!w.painted) return 0;
    HostPicture picture{w.pixels, w.colours, w.colour_count};
    uint32_t words[256];
    picture_colour_words(&picture, words);
    uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a over the red, green, blue of every pixel
    for (uint8_t index : w.pixels) {
        uint32_t word = words[index];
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
        palette[i] = i < w.colour_count ? PngColour{c[2], c[1], c[0]} : PngColour{0, 0, 0};
    }
    return png_write_indexed(host_path, HOST_PICTURE_WIDTH, HOST_PICTURE_HEIGHT, w.pixels,
                             HOST_PICTURE_WIDTH, palette, 256, 8, error);
}
