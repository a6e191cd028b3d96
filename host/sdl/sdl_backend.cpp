// The SDL backend: one window, its events turned into messages.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "host/common/event_log.h"
#include "host/common/host_options.h"
#include "host/common/message_queue.h"
#include "host/common/processes.h"
#include "host/common/window_paint.h"
#include "host/host.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/sdl_music.h"
#include "host/sdl/sdl_timer.h"
#include "host/sdl/sdl_window.h"

// Takes --record FILE out of argv and starts the journal.
bool start_recording(int* argc, char** argv, const char* program) {
    int out = 1;
    for (int i = 1; i < *argc; ++i) {
        if (std::strcmp(argv[i], "--record") != 0) {
            argv[out++] = argv[i];
            continue;
        }
        std::string error = "--record needs a file";
        if (i + 1 >= *argc || !sdl_record_start(argv[++i], &error)) {
            std::fprintf(stderr, "%s: cannot record the session: %s\n", program, error.c_str());
            return false;
        }
    }
    *argc = out;
    argv[out] = nullptr;
    return true;
}

bool host_start(int* argc, char** argv, const HostProgramInfo* info) {
    if (!host_common_start(argc, argv, info->name, info->usage, info->help)) return false;
    if (!start_recording(argc, argv, info->name)) return false;
    if (std::getenv("NOVARI_LOG")) event_log_echo(true);
    processes_allow_start(true);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "%s: cannot open the display: %s\n", info->name, SDL_GetError());
        return false;
    }
    // Without a display SDL falls back to drivers that show nothing; a player
    // would see a game running nowhere. Only an explicit SDL_VIDEODRIVER may
    // choose them.
    const char* driver = SDL_GetCurrentVideoDriver();
    bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (invisible && !std::getenv("SDL_VIDEODRIVER")) {
        std::fprintf(stderr, "%s: cannot open the display: no X11 or Wayland display is set\n", info->name);
        SDL_Quit();
        return false;
    }
    // Pads are a help, never a need: without the subsystem the keys still work.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        host_log("pad: no game controllers: %s", SDL_GetError());
    return true;
}

void host_exit(int code) {
    host_log("exit %d", code);
    sdl_music_shutdown();
    sdl_gamepad_shutdown();
    sdl_window_shutdown();
    SDL_Quit();
    std::exit(code);
}

bool host_peek_message(HostMessage* out, bool remove) {
    sdl_translate_events();
    if (!message_queue_front(out, remove)) {
        return window_paint_take(out, remove) || sdl_window_timer_message(out, remove);
    }
    if (remove) {
        sdl_note_key_message_taken(*out);
        sdl_record_taken(*out);
    }
    return true;
}
