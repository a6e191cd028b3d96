// novari-kit midi play FILE [--loop], in real time on the SDL backend: the
// tune plays through the game's music device until it ends (or, with
// --loop, starts again at every end, as the game's tunes do), until Esc in
// the window or Ctrl+C.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "tools/kit.h"

namespace {

struct Player {
    uint32_t device = 0;
    bool loop = false;
    bool done = false;
    int plays = 0;
};

bool start_play(Player* p, HostWindow window) {
    ++p->plays;
    return host_midi_seek_start(p->device) == HOST_MIDI_OK &&
           host_midi_play(p->device, window) == HOST_MIDI_OK;
}

void handle(Player* p, const HostMessage& m, HostWindow window) {
    switch (m.message) {
        case MM_MCINOTIFY:
            if ((static_cast<uintptr_t>(m.lparam) & 0xFFFF) != p->device ||
                m.wparam != HOST_MIDI_NOTIFY_SUCCESSFUL)
                return;
            std::printf("end of play %d\n", p->plays);
            std::fflush(stdout);
            if (!p->loop || !start_play(p, window)) p->done = true;
            return;
        case WM_KEYDOWN:
            if (m.wparam == VK_ESCAPE) p->done = true;
            return;
        case WM_CLOSE:  // the window closed, or Ctrl+C
        case WM_QUIT:
            p->done = true;
            return;
        case WM_PAINT: {
            host_begin_paint(window);
            host_fill_black(window, nullptr);
            host_end_paint(window);
            return;
        }
        default:
            return;
    }
}

}  // namespace

int kitsdl_midi(int argc, char** argv) {
    Player player;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "play") == 0 && i == 1) continue;
        if (std::strcmp(argv[i], "--loop") == 0) {
            player.loop = true;
        } else if (!file && argv[i][0] != '-') {
            file = argv[i];
        } else {
            return kit_fail("midi play: unknown argument '%s'", argv[i]);
        }
    }
    if (!file) return kit_fail("usage: midi play FILE [--loop]");
    unsigned char* tune = nullptr;
    size_t size = 0;
    if (!kit_read_file(file, &tune, &size, KIT_MAX_TUNE)) return kit_fail("cannot read '%s'", file);
    if (!kit_check_size(file, size, KIT_MAX_TUNE, "a tune")) return std::free(tune), 1;
    uint32_t error = host_midi_open_memory(tune, size, &player.device);
    std::free(tune);
    if (error == HOST_MIDI_ERROR_INVALID_FILE) return kit_fail("%s: not a playable MIDI file", file);
    if (error != HOST_MIDI_OK) return kit_fail("%s: the music device does not work", file);

    char caption[HOST_MAX_PATH + 32];
    std::snprintf(caption, sizeof caption, "midi play: %s", file);
    char caption_sjis[sizeof caption * 2];
    if (!host_utf8_to_sjis(caption, caption_sjis, sizeof caption_sjis)) std::strcpy(caption_sjis, "midi play");
    HostWindow window = host_create_window(caption_sjis, 320, 80);
    if (window != HOST_NO_WINDOW) host_show_window(window, true);

    uint64_t ms = host_midi_length_ms(player.device);
    std::printf("playing %s (%llu:%02llu.%03llu)%s; Esc or Ctrl+C stops\n", file,
                static_cast<unsigned long long>(ms / 60000),
                static_cast<unsigned long long>(ms / 1000 % 60),
                static_cast<unsigned long long>(ms % 1000), player.loop ? ", looping" : "");
    std::fflush(stdout);
    if (!start_play(&player, window)) player.done = true;
    while (!player.done) {
        HostMessage m;
        while (!player.done && host_peek_message(&m, true)) handle(&player, m, window);
        if (!player.done) host_idle();
    }
    host_midi_close(player.device);
    return 0;
}
