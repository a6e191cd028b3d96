// The SDL backend's window: the picture in a streaming texture drawn with
// SDL_Renderer, nearest neighbour, under the menu strip; desktop full screen
// with a 640 x 480 logical screen; SDL events turned into messages.
#include "host/sdl/sdl_window.h"

#include <algorithm>
#include <cmath>

#include "host/common/dialog.h"
#include "host/common/full_screen_view.h"
#include "host/common/picture_convert.h"
#include "host/common/window_paint.h"
#include "host/common/window_state.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/sdl_music.h"

namespace {

struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* picture = nullptr;
    uint32_t wake_event = 0;
    SDL_threadID main_thread = 0;
    SDL_Rect picture_rect{0, 0, 640, 400};  // client coordinates
    bool has_picture = false;
    bool picture_presented = false;  // the first frame with a picture has been shown
    int frames_wanted = 0;
    bool drawing = false;
    // The strip as last drawn while nothing of the UI moved: a frame that
    // only repaints the picture copies it instead of running ImGui.
    SDL_Texture* strip = nullptr;
    int strip_width = 0;
    bool strip_cached = false;
    int mouse_x = -1, mouse_y = -1;  // UI coordinates
    uintptr_t buttons = 0;           // MK_ flags of the buttons held
    // Full screen draws the logical screen into a texture of its size, which
    // then covers the desktop as the scaling says.
    SDL_Texture* screen = nullptr;
    HostScaling scaling = HOST_SCALING_FIT;
};

SdlWindow& win() {
    static SdlWindow w;
    return w;
}

bool is_window(HostWindow window) { return win().window && window_state_is(window); }

// The UI row at which client row 0 lies: under the strip in a window, and in
// full screen while the strip is shown.
int client_top() {
    if (!sdl_menu_present()) return 0;
    if (window_state_full_screen()) return window_state_menu_shown() ? HOST_MENU_BAR_HEIGHT : 0;
    return HOST_MENU_BAR_HEIGHT;
}

bool in_client_area(int x, int client_y) {
    int width = 0, height = 0;
    host_client_size(HOST_MAIN_WINDOW, &width, &height);
    return x >= 0 && client_y >= 0 && x < width && client_y < height;
}

ScreenView screen_view() {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(win().renderer, &width, &height);
    return full_screen_view(win().scaling, width, height);
}

// A window point in UI coordinates: the logical screen's in full screen.
void to_ui_point(int* x, int* y) {
    if (!window_state_full_screen()) return;
    full_screen_point(screen_view(), *x, *y, x, y);
}

// Where the frame is drawn: the logical screen's texture in full screen.
SDL_Texture* frame_target() {
    SdlWindow& w = win();
    if (!window_state_full_screen()) return nullptr;
    if (!w.screen) {
        w.screen = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                     FULL_SCREEN_WIDTH, FULL_SCREEN_HEIGHT);
        if (w.screen) {
            SDL_SetTextureBlendMode(w.screen, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(w.screen, SDL_ScaleModeNearest);
        }
    }
    return w.screen;
}

// Sizes the window for the client area and the strip, and moves it back
// onto the desktop when it grew past an edge.
void fit_window() {
    const SdlWindow& w = win();
    if (!w.window || window_state_full_screen()) return;
    int width = 0, height = 0;
    window_state_window_size(&width, &height);
    height += sdl_menu_present() ? HOST_MENU_BAR_HEIGHT : 0;
    SDL_SetWindowSize(w.window, width, height);
    SDL_Rect usable{};
    int display = SDL_GetWindowDisplayIndex(w.window);
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
    int x = 0, y = 0, top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowPosition(w.window, &x, &y);
    SDL_GetWindowBordersSize(w.window, &top, &left, &bottom, &right);
    int fit_x = std::max(usable.x + left, std::min(x, usable.x + usable.w - width - right));
    int fit_y = std::max(usable.y + top, std::min(y, usable.y + usable.h - height - bottom));
    if (fit_x != x || fit_y != y) SDL_SetWindowPosition(w.window, fit_x, fit_y);
}

// An invalidation from another thread (a fade on the tick thread) wakes a
// main thread that sleeps in host_idle; the main thread's own need not.
void wake_main_thread() {
    if (SDL_ThreadID() == win().main_thread) return;
    SDL_Event wake{};
    wake.type = win().wake_event;
    SDL_PushEvent(&wake);
}

intptr_t point_lparam(int x, int y) {
    return static_cast<intptr_t>(static_cast<int32_t>(
        (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x)));
}

uintptr_t button_flag(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return MK_LBUTTON;
    case SDL_BUTTON_RIGHT: return MK_RBUTTON;
    case SDL_BUTTON_MIDDLE: return MK_MBUTTON;
    default: return 0;
    }
}

uint32_t button_message(uint8_t button, bool down) {
    switch (button) {
    case SDL_BUTTON_LEFT: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case SDL_BUTTON_RIGHT: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case SDL_BUTTON_MIDDLE: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default: return WM_NULL;
    }
}

uintptr_t mouse_wparam() {
    SDL_Keymod mod = SDL_GetModState();
    uintptr_t flags = win().buttons;
    if (mod & KMOD_SHIFT) flags |= MK_SHIFT;
    if (mod & KMOD_CTRL) flags |= MK_CONTROL;
    return flags;
}

// Mouse events over the picture become messages in client coordinates;
// over the strip or an open menu they belong to the menu.
void translate_mouse(const SDL_Event& event) {
    SdlWindow& w = win();
    int x = 0, y = 0;
    uint32_t message = WM_MOUSEMOVE;
    if (event.type == SDL_MOUSEMOTION) {
        x = event.motion.x;
        y = event.motion.y;
    } else {
        x = event.button.x;
        y = event.button.y;
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        message = button_message(event.button.button, down);
        uintptr_t flag = button_flag(event.button.button);
        w.buttons = down ? (w.buttons | flag) : (w.buttons & ~flag);
    }
    to_ui_point(&x, &y);
    w.mouse_x = x;
    w.mouse_y = y;
    if (sdl_menu_present() || sdl_box_active() || sdl_dialog_active() || sdl_options_active())
        sdl_want_frames(2);
    // The strip is not part of the client area, an open menu takes the click
    // that closes it, and a box takes everything. Decided from the rows and
    // the state, not from ImGui's last frame: one event batch may move the
    // pointer and click before ImGui has drawn a frame.
    bool over_strip = y < client_top();
    if (sdl_box_active() || sdl_dialog_active() || sdl_options_active() || sdl_menu_open() || over_strip ||
        message == WM_NULL)
        return;
    // The window never captures the mouse: nothing arrives from outside the
    // client area (the letterbox of full screen included).
    int client_y = y - client_top();
    if (!in_client_area(x, client_y)) return;
    host_post_message(HOST_MAIN_WINDOW, message, mouse_wparam(), point_lparam(x, client_y));
}

// The wheel over the picture, in WHEEL_DELTA parts of a notch (a smooth
// wheel gives parts of one), positive away from the player.
void translate_wheel(const SDL_MouseWheelEvent& wheel) {
    const SdlWindow& w = win();
    float notches = wheel.preciseY;
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
    long turn = std::clamp(std::lround(notches * WHEEL_DELTA), -32767L, 32767L);
    if (sdl_options_active()) sdl_want_frames(2);  // the soundfont chooser scrolls
    if (turn == 0 || sdl_box_active() || sdl_dialog_active() || sdl_options_active() || sdl_menu_open())
        return;
    // Where the pointer last moved; before any move, where the wheel says.
    int x = w.mouse_x >= 0 ? w.mouse_x : wheel.mouseX;
    int y = w.mouse_x >= 0 ? w.mouse_y : wheel.mouseY;
    int client_y = y - client_top();
    if (!in_client_area(x, client_y)) return;
    uintptr_t flags = mouse_wparam() | static_cast<uintptr_t>(static_cast<uint16_t>(turn)) << 16;
    host_post_message(HOST_MAIN_WINDOW, WM_MOUSEWHEEL, flags, point_lparam(x, client_y));
}

// The window manager moved the window: the program may put it back
// (WM_WINDOWPOSCHANGING), as the setup program pins its window.
void keep_window_position() {
    if (window_state_full_screen()) return;
    HostRect outer{};
    host_window_rect(HOST_MAIN_WINDOW, &outer);
    HostWindowPos pos{outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top};
    HostWindowPos asked = pos;
    host_send_message(HOST_MAIN_WINDOW, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<intptr_t>(&pos));
    if (pos.x != asked.x || pos.y != asked.y) host_move_window(HOST_MAIN_WINDOW, pos.x, pos.y);
}

// F12 (Shift: at the size shown) is the port's own key: no program sees it.
bool screenshot_key(const SDL_Event& event) {
    if ((event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) || event.key.keysym.sym != SDLK_F12)
        return false;
    if (event.type == SDL_KEYUP || event.key.repeat) return true;
    int width = 640, height = 400;
    if (event.key.keysym.mod & KMOD_SHIFT) {
        // The picture's rectangle as shown: the logical screen of full
        // screen stands scaled on the desktop.
        width = win().picture_rect.w;
        height = win().picture_rect.h;
        if (window_state_full_screen()) {
            ScreenView view = screen_view();
            width = width * view.width / LOGICAL_SCREEN_WIDTH;
            height = height * view.height / LOGICAL_SCREEN_HEIGHT;
        }
        width = std::max(1, width);
        height = std::max(1, height);
    }
    std::string name;
    if (sdl_screenshot(width, height, &name)) sdl_record_screenshot(name);
    return true;
}

void translate_event(const SDL_Event& event) {
    if (event.type == win().wake_event) return;
    if (screenshot_key(event)) return;
    if (sdl_translate_music_event(event)) return;
    if (sdl_gamepad_event(event, translate_event)) return;
    if (sdl_dialog_key_event(event)) {
        sdl_note_unposted_key_event(event);
        return;
    }
    sdl_imgui_event(event);
    switch (event.type) {
    case SDL_QUIT:
        // The owner is disabled while a box is up: the box must be answered first.
        if (!sdl_box_active() && !sdl_dialog_active() && !sdl_options_active())
            host_post_message(HOST_MAIN_WINDOW, WM_CLOSE, 0, 0);
        return;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: translate_mouse(event); return;
    case SDL_MOUSEWHEEL: translate_wheel(event.wheel); return;
    case SDL_TEXTINPUT:
        sdl_want_frames(2);  // typed into a dialog's edit box
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        sdl_want_frames(2);
        if (sdl_box_active()) {
            sdl_note_unposted_key_event(event);
            sdl_box_key_event(event);
            return;
        }
        if (sdl_dialog_active()) {
            sdl_note_unposted_key_event(event);
            return;
        }
        if (sdl_options_key_event(event)) {
            sdl_note_unposted_key_event(event);
            return;
        }
        if (sdl_menu_key_event(event) || sdl_menu_open()) {
            sdl_note_unposted_key_event(event);
            return;
        }
        sdl_translate_key_event(event, HOST_MAIN_WINDOW);
        return;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) sdl_want_frames(1);
        if (event.window.event == SDL_WINDOWEVENT_MOVED) {
            keep_window_position();
            host_post_message(HOST_MAIN_WINDOW, WM_WINDOWPOSCHANGED, 0, 0);
        }
        if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
            win().mouse_x = win().mouse_y = -1;
            sdl_want_frames(1);  // a highlight on the strip goes
        }
        // A box holds the focus while it is up; the window had WM_KILLFOCUS
        // when it opened and hears again when it closes.
        if (sdl_box_active() || sdl_dialog_active() || sdl_options_active()) return;
        sdl_translate_key_event(event, HOST_MAIN_WINDOW);
        return;
    default: return;
    }
}

bool strip_texture(int width) {
    SdlWindow& w = win();
    if (w.strip && w.strip_width == width) return true;
    if (w.strip) SDL_DestroyTexture(w.strip);
    w.strip_cached = false;
    w.strip_width = width;
    w.strip = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, width,
                                HOST_MENU_BAR_HEIGHT);
    if (w.strip) SDL_SetTextureBlendMode(w.strip, SDL_BLENDMODE_NONE);
    return w.strip != nullptr;
}

// The strip and any open menu or box. A strip alone is drawn into its
// texture and copied, so the next frames can copy it again until the UI
// moves.
void draw_ui(bool ui_moved) {
    SdlWindow& w = win();
    int width = 0, height = 0;
    sdl_ui_size(&width, &height);
    bool strip_visible = sdl_menu_present() && (!window_state_full_screen() || window_state_menu_shown());
    bool note = sdl_note_active();
    bool still = !ui_moved && !note && !sdl_box_active() && !sdl_dialog_active() && !sdl_options_active() &&
                 !sdl_menu_open();
    SDL_Rect strip_rect{0, 0, width, HOST_MENU_BAR_HEIGHT};
    if (still && strip_visible && w.strip_cached && w.strip && w.strip_width == width) {
        SDL_RenderCopy(w.renderer, w.strip, nullptr, &strip_rect);
        return;
    }
    sdl_imgui_new_frame(width, height, w.mouse_x, w.mouse_y, sdl_menu_take_nav_input());
    sdl_menu_draw(strip_visible);
    sdl_dialog_draw();
    sdl_options_draw();
    sdl_box_draw();
    sdl_note_draw(client_top());
    // Whether a menu or a box is up is known once the frame has been laid out.
    bool strip_only = strip_visible && !note && !sdl_box_active() && !sdl_dialog_active() &&
                      !sdl_options_active() && !sdl_menu_open();
    w.strip_cached = strip_only && strip_texture(width) && SDL_SetRenderTarget(w.renderer, w.strip) == 0;
    if (!w.strip_cached) {
        sdl_imgui_render();
        return;
    }
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.renderer);
    sdl_imgui_render();
    SDL_SetRenderTarget(w.renderer, frame_target());
    SDL_RenderCopy(w.renderer, w.strip, nullptr, &strip_rect);
}

}  // namespace

SDL_Window* sdl_window() { return win().window; }

void sdl_client_to_picture(int client_x, int client_y, int* x, int* y) {
    const SDL_Rect& r = win().picture_rect;
    *x = r.w > 0 ? std::clamp((client_x - r.x) * 640 / r.w, 0, 639) : 0;
    *y = r.h > 0 ? std::clamp((client_y - r.y) * 400 / r.h, 0, 399) : 0;
}
SDL_Renderer* sdl_renderer() { return win().renderer; }
bool sdl_full_screen() { return window_state_full_screen(); }

void sdl_ui_size(int* width, int* height) {
    if (window_state_full_screen()) {
        *width = FULL_SCREEN_WIDTH;
        *height = FULL_SCREEN_HEIGHT;
    } else if (win().window) {
        SDL_GetWindowSize(win().window, width, height);
    } else {
        *width = *height = 0;
    }
}

void sdl_want_frames(int count) { win().frames_wanted = std::max(win().frames_wanted, count); }

void sdl_translate_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) translate_event(event);
    sdl_note_active();  // a note whose time is over asks for the frame without it
    while (win().window && win().frames_wanted > 0 && !win().drawing) sdl_draw_frame();
}

void sdl_draw_frame() {
    SdlWindow& w = win();
    if (!w.renderer || w.drawing) return;
    w.drawing = true;
    bool ui_moved = w.frames_wanted > 0;  // an event, a menu change or a box asked for it
    if (w.frames_wanted > 0) --w.frames_wanted;
    SDL_Texture* screen = frame_target();
    if (screen) SDL_SetRenderTarget(w.renderer, screen);
    // In a window the picture and the strip cover everything; only full
    // screen (bands, letterbox) and a window not painted yet start black.
    if (window_state_full_screen() || !w.has_picture) {
        SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
        SDL_RenderClear(w.renderer);
    }
    if (w.has_picture) {
        SDL_Rect to = w.picture_rect;
        to.y += client_top();
        SDL_RenderCopy(w.renderer, w.picture, nullptr, &to);
    }
    // ImGui only when it has something to draw (a program without a menu,
    // such as the picture viewer, skips its frame and its pointer query).
    if (sdl_menu_present() || sdl_box_active() || sdl_dialog_active() || sdl_options_active() ||
        sdl_note_active())
        draw_ui(ui_moved);
    if (screen) {
        SDL_SetRenderTarget(w.renderer, nullptr);
        SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
        SDL_RenderClear(w.renderer);
        ScreenView view = screen_view();
        SDL_Rect to{view.x, view.y, view.width, view.height};
        SDL_RenderCopy(w.renderer, screen, nullptr, &to);
    }
    SDL_RenderPresent(w.renderer);
    if (w.has_picture && !w.picture_presented) {
        w.picture_presented = true;  // for the start-up benchmark
        host_log("window: first picture shown");
    }
    w.drawing = false;
    sdl_menu_after_frame();
    sdl_dialog_after_frame();
}

void sdl_window_shutdown() {
    SdlWindow& w = win();
    sdl_imgui_shutdown();
    if (w.strip) SDL_DestroyTexture(w.strip);
    if (w.screen) SDL_DestroyTexture(w.screen);
    if (w.picture) SDL_DestroyTexture(w.picture);
    if (w.renderer) SDL_DestroyRenderer(w.renderer);
    if (w.window) SDL_DestroyWindow(w.window);
    w = SdlWindow{};
    window_state_reset();
}

void sdl_menu_changed() {
    fit_window();
    host_invalidate_rect(HOST_MAIN_WINDOW, nullptr, true);
}

// The window ------------------------------------------------------------------

HostWindow host_create_window(const char* caption, int client_width, int client_height) {
    SdlWindow& w = win();
    if (w.window) return HOST_MAIN_WINDOW;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        std::fprintf(stderr, "novari: there is no display to open a window on\n");
        return HOST_NO_WINDOW;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    w.window = SDL_CreateWindow(sdl_utf8(caption).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                client_width, client_height, SDL_WINDOW_HIDDEN);
    if (w.window) w.renderer = SDL_CreateRenderer(w.window, -1, 0);
    if (w.renderer) {
        // XRGB words, as the converter writes them and the screen takes them;
        // no alpha, so the picture is copied, never blended.
        w.picture =
            SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 640, 400);
    }
    if (!w.picture || !sdl_imgui_start(w.window, w.renderer)) {
        std::fprintf(stderr, "novari: cannot open a window: %s\n", SDL_GetError());
        sdl_window_shutdown();
        return HOST_NO_WINDOW;
    }
    SDL_SetTextureScaleMode(w.picture, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(w.picture, SDL_BLENDMODE_NONE);
    SDL_StopTextInput();  // no input-method window
    window_state_open(client_width, client_height);
    w.picture_rect = SDL_Rect{0, 0, client_width, client_height};
    w.wake_event = SDL_RegisterEvents(1);
    w.main_thread = SDL_ThreadID();
    window_paint_set_window(HOST_MAIN_WINDOW);
    window_paint_set_waker(wake_main_thread);
    return HOST_MAIN_WINDOW;
}

void host_show_window(HostWindow window, bool show) {
    if (!is_window(window)) return;
    if (!show) {
        SDL_HideWindow(win().window);
        return;
    }
    SDL_ShowWindow(win().window);
    window_state_first_show();
    host_invalidate_rect(window, nullptr, true);
}

void host_set_window_caption(HostWindow window, const char* caption) {
    if (is_window(window)) SDL_SetWindowTitle(win().window, sdl_utf8(caption).c_str());
}

void host_display_info(HostDisplayInfo* out) {
    SDL_DisplayMode mode{};
    *out = HostDisplayInfo{640, 480, 32, false};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        *out = HostDisplayInfo{mode.w, mode.h, static_cast<int>(SDL_BITSPERPIXEL(mode.format)), false};
        if (out->bits_per_pixel < 24) out->bits_per_pixel = 32;  // SDL converts to the screen
    }
}

void host_window_rect(HostWindow window, HostRect* out) {
    if (dialog_is(window)) {
        dialog_window_rect(out);
        return;
    }
    *out = HostRect{};
    if (!is_window(window)) return;
    int x = 0, y = 0, width = 0, height = 0, top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowPosition(win().window, &x, &y);
    SDL_GetWindowSize(win().window, &width, &height);
    SDL_GetWindowBordersSize(win().window, &top, &left, &bottom, &right);
    *out = HostRect{x - left, y - top, x + width + right, y + height + bottom};
}

void host_move_window(HostWindow window, int x, int y) {
    if (dialog_is(window)) {
        dialog_move(x, y);
        sdl_want_frames(2);
        return;
    }
    if (!is_window(window) || window_state_full_screen()) return;
    int top = 0, left = 0;
    SDL_GetWindowBordersSize(win().window, &top, &left, nullptr, nullptr);
    SDL_SetWindowPosition(win().window, x + left, y + top);
    host_send_message(HOST_MAIN_WINDOW, WM_WINDOWPOSCHANGED, 0, 0);
}

void host_set_client_size(HostWindow window, int width, int height) {
    if (!is_window(window) || !window_state_set_client_size(window, width, height)) return;
    fit_window();
    window_state_size_changed();
}

// Painting -------------------------------------------------------------------------

void host_begin_paint(HostWindow) {}

void host_end_paint(HostWindow window) {
    if (is_window(window)) sdl_draw_frame();
}

void host_paint_picture(HostWindow window, const HostPicture* picture, int x, int y, int width, int height) {
    if (!is_window(window)) return;
    SdlWindow& w = win();
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(w.picture, nullptr, &pixels, &pitch) != 0) return;
    convert_picture(picture, static_cast<uint32_t*>(pixels), static_cast<size_t>(pitch));
    SDL_UnlockTexture(w.picture);
    sdl_screenshot_keep(picture);
    w.picture_rect = SDL_Rect{x, y, width, height};
    w.has_picture = true;
}

// Every frame starts black, so the bands need no drawing of their own.
void host_fill_black(HostWindow, const HostRect*) {}

bool host_set_full_screen(HostWindow window, bool full_screen) {
    if (!is_window(window)) return false;
    SdlWindow& w = win();
    if (full_screen == window_state_full_screen()) return true;
    if (SDL_SetWindowFullscreen(w.window, full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        return false;
    }
    window_state_set_full_screen(full_screen);
    fit_window();
    window_state_size_changed();
    return true;
}

void host_set_full_screen_scaling(HostWindow window, HostScaling scaling) {
    if (!is_window(window) || scaling > HOST_SCALING_STRETCH) return;
    win().scaling = scaling;
    host_invalidate_rect(window, nullptr, true);
}

void host_show_full_screen_menu(HostWindow window, bool show) {
    if (is_window(window) && window_state_show_full_screen_menu(window, show)) sdl_want_frames(2);
}
