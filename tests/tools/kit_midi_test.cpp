/*
 * Runs the midi subcommand on generated tunes, rendering one to a WAV file and checking the exact
 * message for each kind of bad argument. No case here plays sound in real time: the good run uses
 * --wav, and the others are refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/midi_builder.h"
#include "tests/support/run_kit.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(KitMidi, RendersATuneToWav) {
    TempDir dir;
    const std::string tune = dir.path("tune.mid"), wav = dir.path("tune.wav");
    // ASSERT stops the test here, since the run below means nothing without its input file.
    ASSERT_TRUE(write_bytes(tune, midi_test_tune(1500)));
    KitRun run = run_kit({"midi", "play", tune, "--wav", wav});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // 1.5 seconds at 44100 frames a second is 66150 frames.
    EXPECT_EQ(run.out, wav + ": 66150 frames, 0:01.500\n");
}

TEST(KitMidi, BadArgumentsAreRefusedWithAReason) {
    TempDir dir;
    const std::string tune = dir.path("tune.mid"), wav = dir.path("tune.wav");
    ASSERT_TRUE(write_bytes(tune, midi_test_tune(100)));
    struct Case {
        std::initializer_list<std::string> args;
        std::string error;
    } cases[] = {
        {{"midi"}, "usage: midi play FILE [--wav OUT | --loop]"},
        {{"midi", "play", tune, "--wav"}, "midi play: --wav needs the WAV file to write"},
        {{"midi", "play", tune, "--fast"}, "midi play: unknown argument '--fast'"},
        {{"midi", "play", "--wav", wav, tune}, "midi play: FILE comes first, then the options"},
        {{"midi", "play", tune, "--wav", wav, "--loop"},
         "midi play: --wav renders the tune once; --loop is for playing"},
        {{"midi", "play", dir.path("none.mid"), "--wav", wav},
         "cannot read '" + dir.path("none.mid") + "'"},
    };
    for (const Case& c : cases) {
        KitRun run = run_kit(c.args);
        EXPECT_EQ(run.exit_code, 1) << c.error;
        // stderr is compared whole, so a second line or an added warning also fails the case.
        EXPECT_EQ(run.err, "novari-kit: " + c.error + "\n");
    }
}

}  // namespace
