#include <gtest/gtest.h>

#include <string>

#include "tests/support/midi_builder.h"
#include "tests/support/run_kit.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(KitMidi, RendersATuneToWav) {
    TempDir dir;
    const std::string tune = dir.path("tune.mid"), wav = dir.path("tune.wav");
    ASSERT_TRUE(write_bytes(tune, midi_test_tune(1500)));
    KitRun run = run_kit({"midi", "play", tune, "--wav", wav});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, wav + ": 66150 frames, 0:01.500\n");
    // "-" is standard output, which gets the same WAV and nothing else.
    KitRun piped = run_kit({"midi", "play", tune, "--wav", "-"});
    ASSERT_EQ(piped.exit_code, 0) << piped.err;
    EXPECT_TRUE(piped.out == dir.read("tune.wav")) << piped.out.size() << " bytes";
    EXPECT_NE(piped.err.find("-: 66150 frames, 0:01.500\n"), std::string::npos) << piped.err;
}

// A few bytes can ask for hours of sound: a tune longer than the limit is
// refused before anything is rendered, and OUT is left as it was.
TEST(KitMidi, ATuneLongerThanTheLimitIsRefusedBeforeRendering) {
    TempDir dir;
    const std::string tune = dir.path("tune.mid"), wav = dir.path("tune.wav");
    TrackBuilder long_tune;  // one note held for 2 h 15 min
    long_tune.tempo(0, 1000000).note_on(0, 0, 60, 100).end(8100);
    ASSERT_TRUE(write_bytes(tune, midi_file(0, 1, {long_tune})));
    dir.write("tune.wav", "old");
    struct Case {
        std::vector<std::string> limit;
        std::string error;
    } cases[] = {
        {{}, "the tune lasts 2:15:00, longer than the limit of 2:00:00"},
        {{"--max-length", "60"}, "the tune lasts 2:15:00, longer than the limit of 0:01:00"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"midi", "play", tune, "--wav", wav};
        args.insert(args.end(), c.limit.begin(), c.limit.end());
        KitRun run = run_kit(args);
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_NE(run.err.find("novari-kit: " + tune + ": " + c.error + "\n"), std::string::npos) << run.err;
        // Compared whole, a rendered file of gigabytes would be printed.
        EXPECT_TRUE(dir.read("tune.wav") == "old");
    }
    KitRun bad = run_kit({"midi", "play", tune, "--wav", wav, "--max-length", "x"});
    EXPECT_EQ(bad.err, "novari-kit: midi play: --max-length needs a number of seconds\n");
}

TEST(KitMidi, BadArgumentsAreRefusedWithAReason) {
    TempDir dir;
    const std::string tune = dir.path("tune.mid"), wav = dir.path("tune.wav");
    ASSERT_TRUE(write_bytes(tune, midi_test_tune(100)));
    struct Case {
        std::initializer_list<std::string> args;
        std::string error;
    } cases[] = {
        {{"midi"}, "usage: midi play FILE [--wav OUT [--max-length SECONDS] | --loop]"},
        {{"midi", "play", tune, "--wav"}, "midi play: --wav needs the WAV file to write"},
        {{"midi", "play", tune, "--fast"}, "midi play: unknown argument '--fast'"},
        {{"midi", "play", "--wav", wav, tune}, "midi play: FILE comes first, then the options"},
        {{"midi", "play", tune, "--wav", wav, "--loop"},
         "midi play: --wav renders the tune once; --loop is for playing"},
        {{"midi", "play", dir.path("none.mid"), "--wav", wav}, "cannot read '" + dir.path("none.mid") + "'"},
    };
    for (const Case& c : cases) {
        KitRun run = run_kit(c.args);
        // All but the missing file are usage errors.
        EXPECT_EQ(run.exit_code, c.error.rfind("cannot read", 0) == 0 ? 1 : 2) << c.error;
        EXPECT_EQ(run.err, "novari-kit: " + c.error + "\n");
    }
}

}  // namespace
