// novari-kit midi play FILE [--loop], in real time on the SDL backend: the
// tune plays through the game's music device until it ends (or, with
// --loop, starts again at every end, as the game's tunes do), until Esc in
// the window or Ctrl+C. Its window shows the tune's name, how long it has
// played and its length.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "display/frame_buffer.h"
#include "display/palette.h"
#include "display/presentation.h"
#include "host/host.h"
#include "platform/message_pump.h"
#include "platform/text.h"
#include "resources/program.h"
#include "tools/kit.h"

namespace {

// The window's colours: black, a grey and white.
constexpr int BLACK = 0, GREY = 7, WHITE = 15;
constexpr int BAR_X = 80, BAR_Y = 262, BAR_WIDTH = 480, BAR_HEIGHT = 6;
constexpr int TIME_Y = 196;
constexpr uint32_t CLOCK_TIMER = 1, CLOCK_PERIOD_MS = 200;

struct Player {
    uint32_t device = 0;
    bool loop = false;
    bool done = false;
    int plays = 0;
    uint64_t length_ms = 0;
    uint32_t started_ms = 0;  // host time of the current play's start
    uint64_t shown_seconds = UINT64_MAX;
    bool window = false;  // the text window is up
};

std::string minutes_seconds(uint64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(ms / 60000),
                  static_cast<unsigned long long>(ms / 1000 % 60));
    return text;
}

// Text of UTF-8 drawn centred in the picture, each column 8 pixels (16 large).
void draw_centred(const std::string& utf8, int y, int colour, bool large) {
    char sjis[512];
    if (!host_utf8_to_sjis(utf8.c_str(), sjis, sizeof sjis)) std::snprintf(sjis, sizeof sjis, "?");
    int columns = int(std::strlen(sjis)) * (large ? 2 : 1);
    int col = columns < 80 ? (80 - columns) / 2 : 0;
    if (large)
        draw_text_large(col, y, colour, -1, sjis);
    else
        draw_text(col, y, colour, -1, sjis);
}

// The elapsed time, the length and a bar between them; redrawn when the
// shown second changes.
void draw_clock(Player* p) {
    uint64_t elapsed = host_tick_count_ms() - p->started_ms;
    if (p->length_ms && elapsed > p->length_ms) elapsed = p->length_ms;
    if (!p->window || elapsed / 1000 == p->shown_seconds) return;
    p->shown_seconds = elapsed / 1000;
    fill_rect(0, TIME_Y - 20, 640, BAR_Y + BAR_HEIGHT - TIME_Y + 24, BLACK);
    draw_centred(minutes_seconds(elapsed) + " / " + minutes_seconds(p->length_ms), TIME_Y, WHITE, true);
    fill_rect(BAR_X, BAR_Y, BAR_WIDTH, BAR_HEIGHT, GREY);
    int done = p->length_ms ? int(uint64_t(BAR_WIDTH) * elapsed / p->length_ms) : 0;
    if (done > 0) fill_rect(BAR_X, BAR_Y, done, BAR_HEIGHT, WHITE);
    host_invalidate_rect(main_window(), nullptr, false);
}

// The window shows the tune's name, how long it has played and its length.
void open_tune_window(Player* p, const char* file) {
    std::string caption = std::string("midi play: ") + file;
    char sjis[512];
    if (!host_utf8_to_sjis(caption.c_str(), sjis, sizeof sjis)) std::snprintf(sjis, sizeof sjis, "midi play");
    HostWindow window = host_create_window(sjis, CLIENT_SIZES[0][0], CLIENT_SIZES[0][1]);
    if (window == HOST_NO_WINDOW) return;
    set_main_window(window, sjis);
    host_set_window_proc(main_window_proc);
    palette_init(16);
    init_frame_buffers();
    init_text_renderer();
    PaletteLevels levels{};
    for (int c = 0; c < 16; ++c) {
        uint8_t level = c == WHITE ? 15 : c == GREY ? 9 : 0;
        for (int i = 0; i < 3; ++i) levels.level[3 * c + i] = level;
    }
    set_palette16(&levels);
    draw_buffer(0);
    shown_buffer(0);
    clear_screen(BLACK);
    const char* slash = std::strrchr(file, '/');
    draw_centred(slash ? slash + 1 : file, 120, WHITE, true);
    draw_centred(p->loop ? "Esc stops; the tune starts again at every end" : "Esc stops", 340, GREY, false);
    host_show_window(window, true);
    // Its messages are taken by the player's loop (handle), which redraws the clock.
    host_set_window_timer(CLOCK_TIMER, CLOCK_PERIOD_MS, [](HostWindow, uint32_t, uintptr_t, uint32_t) {});
    p->window = true;
}

bool start_play(Player* p, HostWindow window) {
    ++p->plays;
    p->started_ms = host_tick_count_ms();
    p->shown_seconds = UINT64_MAX;
    return host_midi_seek_start(p->device) == HOST_MIDI_OK &&
           host_midi_play(p->device, window) == HOST_MIDI_OK;
}

// Gives true for the messages the player takes; the others go to the
// window's procedure (painting).
bool handle(Player* p, const HostMessage& m, HostWindow window) {
    switch (m.message) {
    case MM_MCINOTIFY:
        if ((static_cast<uintptr_t>(m.lparam) & 0xFFFF) != p->device ||
            m.wparam != HOST_MIDI_NOTIFY_SUCCESSFUL)
            return true;
        std::printf("end of play %d\n", p->plays);
        std::fflush(stdout);
        if (!p->loop || !start_play(p, window)) p->done = true;
        draw_clock(p);
        return true;
    case WM_TIMER: draw_clock(p); return true;
    case WM_KEYDOWN:
        if (m.wparam == VK_ESCAPE) p->done = true;
        return true;
    case WM_CLOSE:  // the window closed, or Ctrl+C
    case WM_QUIT: p->done = true; return true;
    default: return false;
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

    player.length_ms = host_midi_length_ms(player.device);
    open_tune_window(&player, file);
    HostWindow window = player.window ? main_window() : HOST_NO_WINDOW;

    uint64_t ms = player.length_ms;
    std::printf("playing %s (%llu:%02llu.%03llu)%s; Esc or Ctrl+C stops\n", file,
                static_cast<unsigned long long>(ms / 60000), static_cast<unsigned long long>(ms / 1000 % 60),
                static_cast<unsigned long long>(ms % 1000), player.loop ? ", looping" : "");
    std::fflush(stdout);
    if (!start_play(&player, window)) player.done = true;
    while (!player.done) {
        HostMessage m;
        while (!player.done && host_peek_message(&m, true)) {
            if (!handle(&player, m, window) && player.window)
                main_window_proc(m.window, m.message, m.wparam, m.lparam);
        }
        if (!player.done) host_idle();
    }
    host_midi_close(player.device);
    return 0;
}
