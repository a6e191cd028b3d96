// The music module on the real SDL device, for the end-to-end test: a
// looping tune of one second runs until its second end, "-" stops it, and
// the opening tune (half a second) plays once and is closed at its end.
// Reports one line each on stdout:
//
//   end N MS       an end notification of device N, MS after play_music
//   stopped        after "-": no device open
//   once closed    the opening tune ended and its device was closed
//   timeout        something did not come within ten seconds (exit 1)
#include <cstdio>
#include <string>

#include "host/host.h"
#include "music/music.h"
#include "platform/message_pump.h"
#include "platform/timer.h"
#include "resources/program.h"
#include "tests/support/midi_builder.h"

namespace {

uint32_t started_ms = 0;
int ends = 0;

int observe(HostWindow, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    if (message == MM_MCINOTIFY && wparam == HOST_MIDI_NOTIFY_SUCCESSFUL) {
        ++ends;
        std::printf("end %ld %u\n", static_cast<long>(lparam & 0xFFFF), host_tick_count_ms() - started_ms);
        std::fflush(stdout);
    }
    return 0;
}

// Waits, a tick at a time, until the condition holds.
template <typename Condition>
void wait_for(Condition done) {
    uint32_t start = host_tick_count_ms();
    while (!done()) {
        wait_ticks(1);
        if (host_tick_count_ms() - start > 10000) {
            std::printf("timeout\n");
            exit_program(1);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    static const HostProgramInfo info{"e2e_music"};
    if (!host_start(&argc, argv, &info)) return 1;
    host_set_window_proc(main_window_proc);
    set_main_window(1, "e2e music");
    install_music_handler();
    register_window_handler(observe);
    if (!write_bytes("music01.mid", midi_test_tune(1000)) ||
        !write_bytes("music00.mid", midi_test_tune(500))) {
        std::printf("cannot write the tunes\n");
        return 1;
    }

    play_music("@a:music01");  // the first open loads the soundfont: time the play
    started_ms = host_tick_count_ms();
    wait_for([] { return ends >= 2; });
    play_music("-");
    if (music_device() == 0) std::printf("stopped\n");

    ends = 0;
    play_music("@a:music00");
    started_ms = host_tick_count_ms();
    wait_for([] { return ends >= 1 && music_device() == 0; });
    std::printf("once closed\n");
    std::fflush(stdout);
    exit_program(0);
}
