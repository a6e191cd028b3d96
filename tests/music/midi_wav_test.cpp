#include "tools/lib/midi_wav.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "tests/support/midi_builder.h"
#include "tests/support/temp_dir.h"

namespace {

std::string temp_path(const char* name) { return std::string(NOVARI_BINARY_DIR) + "/" + name; }

std::vector<uint8_t> read_all(const std::string& path) {
    std::vector<uint8_t> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return out;
}

uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

TEST(MidiWav, RendersTheTunesLengthWithSound) {
    ViewDirs dirs;                      // the settings are looked up in this prefix
    Bytes tune = midi_test_tune(1500);  // a chord for 0.75 s, then silence to 1.5 s
    std::string out = temp_path("midi_wav_test.wav");
    uint64_t frames = 0;
    const char* error = "";
    ASSERT_TRUE(render_midi_wav(tune.data(), tune.size(), out.c_str(), &frames, &error)) << error;
    EXPECT_EQ(frames, 1500u * 44100 / 1000);

    std::vector<uint8_t> wav = read_all(out);
    ASSERT_EQ(wav.size(), 44 + frames * 4);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(&wav[24]), 44100u);
    EXPECT_EQ(wav[22], 2);   // stereo
    EXPECT_EQ(wav[34], 16);  // 16-bit
    EXPECT_EQ(le32(&wav[40]), frames * 4);
    int peak = 0;
    for (size_t i = 44; i + 1 < wav.size() / 2; i += 2) {
        int sample = static_cast<int16_t>(wav[i] | wav[i + 1] << 8);
        peak = std::max(peak, std::abs(sample));
    }
    EXPECT_GT(peak, 1000);  // the chord is heard
    std::remove(out.c_str());
}

// ... and a file that stood at the path stays as it was.
TEST(MidiWav, WhatCannotBeRenderedLeavesNoFile) {
    ViewDirs dirs;
    const std::string text = "not a tune";
    // Sixteen seconds a tick and a quarter of a billion ticks: eighteen bytes
    // that would play for centuries, far beyond what a WAV file holds. That
    // is judged before anything is written: the output's directory does not
    // exist, and that is not what is reported.
    TrackBuilder endless;
    endless.tempo(0, 0xFFFFFF).note_on(0, 0, 60, 100).end(0x0FFFFFFF);
    struct Case {
        const char* name;
        Bytes data;
        std::string out;
        const char* error;   // null: any reason
        const char* before;  // what stood at the path, or null for nothing
    };
    const Case cases[] = {
        {"not MIDI", Bytes(text.begin(), text.end()), temp_path("midi_wav_bad.wav"), nullptr, nullptr},
        {"not MIDI over a file", Bytes(text.begin(), text.end()), dirs.dir.path("old.wav"), nullptr, "old"},
        {"too long for a WAV file", midi_file(0, 1, {endless}), temp_path("no such dir/x.wav"),
         "the tune is too long for a WAV file", nullptr},
    };
    for (const Case& c : cases) {
        if (c.before) dirs.dir.write("old.wav", c.before);
        uint64_t frames = 0;
        const char* error = "";
        EXPECT_FALSE(render_midi_wav(c.data.data(), c.data.size(), c.out.c_str(), &frames, &error)) << c.name;
        if (c.error) {
            EXPECT_STREQ(error, c.error) << c.name;
        } else {
            EXPECT_STRNE(error, "") << c.name;
        }
        if (c.before) {
            EXPECT_EQ(dirs.dir.read("old.wav"), c.before) << c.name;
        } else {
            EXPECT_FALSE(std::fopen(c.out.c_str(), "rb")) << c.name;
        }
    }
}

TEST(MidiWav, TheSoundfontTheSettingsNameIsUsed) {
    ViewDirs dirs;
    ASSERT_TRUE(host_write_profile_string("Port", "SoundFont", "/nonexistent/none.sf2", "RIVOVORO.INI"));
    Bytes tune = midi_test_tune(100);
    std::string out = temp_path("midi_wav_font.wav");
    uint64_t frames = 0;
    const char* error = "";
    EXPECT_FALSE(render_midi_wav(tune.data(), tune.size(), out.c_str(), &frames, &error));
    EXPECT_STREQ(error, "cannot load the soundfont /nonexistent/none.sf2");
}

}  // namespace
