// What runs on other threads in the real program, on the SDL backend: the
// tick on SDL's timer thread (tick lists, counters, fades changing the
// palette while the main thread paints and polls) and FluidSynth on SDL's
// audio thread (a tune ending, stopped, closed and reopened while it
// plays). These tests carry the label "threads"; the tsan preset builds and
// runs them under ThreadSanitizer, the test preset under AddressSanitizer.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <atomic>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "display/palette.h"
#include "host/common/file_view.h"
#include "host/common/midi_synth.h"
#include "host/host.h"
#include "music/music.h"
#include "platform/message_pump.h"
#include "platform/timer.h"
#include "platform/transitions.h"
#include "resources/program.h"
#include "tests/support/midi_builder.h"

namespace {

std::atomic<int> handler_calls{0};
void count_call() { handler_calls.fetch_add(1); }
void other_call() {}

// Waits a tick at a time until the condition holds or about ten seconds pass.
template <typename Condition>
bool wait_until(Condition done) {
    uint32_t start = host_tick_count_ms();
    while (!done()) {
        wait_ticks(1);
        if (host_tick_count_ms() - start > 10000) return false;
    }
    return true;
}

class Threads : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The tick runs on the periodic timer for the whole program, as in the game.
        static bool started = false;
        if (!started) start_tick_timer();
        started = true;
        ASSERT_FALSE(tick_uses_window_timer());
    }
};

TEST_F(Threads, HandlersComeAndGoWhileTheTickRuns) {
    handler_calls = 0;
    for (int round = 0; round < 200; ++round) {
        ASSERT_EQ(add_tick_handler(count_call), 0);
        ASSERT_EQ(add_tick_task(other_call), 0);
        if (round % 20 == 0) wait_ticks(1);
        ASSERT_EQ(remove_tick_task(other_call), 0);
        ASSERT_EQ(remove_tick_handler(count_call), 0);
    }
    ASSERT_EQ(add_tick_handler(count_call), 0);
    int before = handler_calls.load();
    wait_ticks(3);
    EXPECT_GE(handler_calls.load() - before, 2);
    EXPECT_EQ(remove_tick_handler(count_call), 0);
}

TEST_F(Threads, WaitTicksCountsTicksOfTheTimerThread) {
    for (int round = 0; round < 5; ++round) {
        uint32_t before = tick_count();
        wait_ticks(2);
        EXPECT_GE(tick_count() - before, 2u);
    }
}

TEST_F(Threads, FadesStepThePaletteWhileTheMainThreadReadsIt) {
    PaletteLevels white{};
    for (auto& level : white.level) level = 15;
    set_palette16(&white);
    uint8_t table[PALETTE_ENTRIES * 4];
    for (int round = 0; round < 3; ++round) {
        fade_to_black(1);
        ASSERT_TRUE(wait_until([&] {
            copy_shadow_colour_table(table, PALETTE_ENTRIES);
            PaletteLevels now{};
            current_palette_levels(&now);
            return !fade_running();
        }));
        PaletteLevels now{};
        current_palette_levels(&now);
        for (uint8_t level : now.level) ASSERT_EQ(level, 0);
        fade_to_white(1);
        ASSERT_TRUE(wait_until([] { return !fade_running(); }));
    }
}

class Music : public Threads {
protected:
    static void SetUpTestSuite() {
        Threads::SetUpTestSuite();
        install_music_handler();
    }
};

TEST_F(Music, TunesEndStopAndCloseWhileTheAudioThreadRenders) {
    // The tunes stand in a medium of their own, drive D:.
    char root[] = "/tmp/novari-threads-XXXXXX";
    ASSERT_NE(mkdtemp(root), nullptr);
    std::string prefix = std::string(root) + "/prefix", medium = std::string(root) + "/medium";
    ASSERT_EQ(mkdir(prefix.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(medium.c_str(), 0700), 0);
    ASSERT_TRUE(write_bytes(medium + "/music01.mid", midi_test_tune(400)));
    ASSERT_TRUE(write_bytes(medium + "/music02.mid", midi_test_tune(2000)));
    file_view_configure(prefix.c_str(), medium.c_str());

    // A looping tune reaches its end at least once, then is stopped.
    play_music("@a:music01");
    ASSERT_NE(music_device(), 0u);
    std::string first = current_tune();
    wait_ticks(30);  // past the 400 ms end: the loop restarts it from the audio clock
    EXPECT_NE(music_device(), 0u);
    play_music("-");
    EXPECT_EQ(music_device(), 0u);

    // Changing tunes and stopping in the middle of playback, many times.
    for (int round = 0; round < 10; ++round) {
        play_music(round % 2 ? "@a:music01" : "@a:music02");
        wait_ticks(1 + round % 3);
        if (round % 3 == 0) stop_music();
    }
    play_music("-");
    EXPECT_EQ(music_device(), 0u);
    EXPECT_FALSE(first.empty());
    std::filesystem::remove_all(root);
}

// Where the disk audio driver writes what the audio thread renders.
std::string audio_file;

// Whether the bytes the driver writes over the next ticks are all zero.
bool silent_for(int ticks) {
    std::error_code error;
    uintmax_t from = std::filesystem::file_size(audio_file, error);
    wait_ticks(static_cast<uint32_t>(ticks));
    FILE* f = std::fopen(audio_file.c_str(), "rb");
    if (!f || error) return false;
    std::fseek(f, static_cast<long>(from), SEEK_SET);
    bool zero = true;
    size_t total = 0;
    for (int c; (c = std::fgetc(f)) != EOF; ++total) zero = zero && c == 0;
    std::fclose(f);
    return zero && total > 0;
}

// A string part (a held instrument) that plays a note every quarter of a
// second for ten seconds.
Bytes string_tune() {
    TrackBuilder t;
    t.raw(0, {0xC0, 48});
    for (int i = 0; i < 40; ++i) t.note_on(0, 0, 60 + i % 12, 100).note_off(240, 0, 60 + i % 12);
    t.end(0);
    return midi_file(0, 480, {t});
}

TEST_F(Music, TheVolumeHoldsAtOnceAndANewSoundfontTakesOverTheTunePlaying) {
    const char* soundfont = midi_default_soundfont();
    if (!soundfont) GTEST_SKIP() << "no General MIDI soundfont installed";
    char root[] = "/tmp/novari-threads-XXXXXX";
    ASSERT_NE(mkdtemp(root), nullptr);
    std::string prefix = std::string(root) + "/prefix", medium = std::string(root) + "/medium";
    ASSERT_EQ(mkdir(prefix.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(medium.c_str(), 0700), 0);
    ASSERT_TRUE(write_bytes(medium + "/music03.mid", string_tune()));
    file_view_configure(prefix.c_str(), medium.c_str());

    play_music("@a:music03");
    wait_ticks(10);
    EXPECT_FALSE(silent_for(10)) << "the tune at full volume";
    host_midi_set_volume(0);
    wait_ticks(5);  // what the driver had taken before
    EXPECT_TRUE(silent_for(15)) << "volume 0";
    host_midi_set_volume(60);
    ASSERT_TRUE(host_midi_set_soundfont(soundfont));
    wait_ticks(5);
    EXPECT_FALSE(silent_for(15)) << "the new soundfont plays the tune on";
    EXPECT_FALSE(host_midi_set_soundfont(audio_file.c_str())) << "no soundfont";
    host_midi_set_volume(100);
    play_music("-");
    std::filesystem::remove_all(root);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // No window is shown: SDL's dummy video driver, and the disk audio
    // driver, which renders through the callback thread like a sound card.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "disk", 0);
    char audio[] = "/tmp/novari-threads-audio-XXXXXX";
    int fd = mkstemp(audio);
    if (fd < 0) return 1;
    close(fd);
    audio_file = audio;
    setenv("SDL_DISKAUDIOFILE", audio, 0);
    audio_file = std::getenv("SDL_DISKAUDIOFILE");
    static const HostProgramInfo info{"threads_test"};
    if (!host_start(&argc, argv, &info)) return 1;
    host_set_window_proc(main_window_proc);
    set_main_window(1, "threads");
    palette_init(PALETTE_ENTRIES);
    int status = RUN_ALL_TESTS();
    std::remove(audio);
    return status;
}
