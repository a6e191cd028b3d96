// The SDL backend: one window, its events turned into messages.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <deque>

#include "host/common/event_log.h"
#include "host/common/host_options.h"
#include "host/common/window_paint.h"
#include "host/host.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/sdl_timer.h"

namespace {

struct SdlHost {
    SDL_Window* window = nullptr;
    std::deque<HostMessage> queue;
};

SdlHost& state() {
    static SdlHost s;
    return s;
}

// Turns pending SDL events into messages of the queue.
void translate_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) host_post_message(1, WM_CLOSE, 0, 0);
        sdl_translate_key_event(event, 1);
    }
}

}  // namespace

bool host_start(int* argc, char** argv, const HostProgramInfo* info) {
    if (!host_common_start(argc, argv, info->name)) return false;
    if (std::getenv("NOVARI_LOG")) event_log_echo(true);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "%s: cannot open the display: %s\n", info->name, SDL_GetError());
        return false;
    }
    state().window = SDL_CreateWindow(info->name, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      640, 400, 0);
    if (!state().window) {
        std::fprintf(stderr, "%s: cannot open a window: %s\n", info->name, SDL_GetError());
        SDL_Quit();
        return false;
    }
    return true;
}

void host_exit(int code) {
    host_log("exit %d", code);
    if (state().window) SDL_DestroyWindow(state().window);
    SDL_Quit();
    std::exit(code);
}

void host_post_message(HostWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    state().queue.push_back(HostMessage{window, message, wparam, lparam});
}

void host_post_quit_message(int code) {
    host_post_message(HOST_NO_WINDOW, WM_QUIT, static_cast<uintptr_t>(code), 0);
}

bool host_peek_message(HostMessage* out, bool remove) {
    translate_events();
    if (state().queue.empty()) {
        return window_paint_take(out, remove) || sdl_window_timer_message(out, remove);
    }
    *out = state().queue.front();
    if (remove) state().queue.pop_front();
    return true;
}

