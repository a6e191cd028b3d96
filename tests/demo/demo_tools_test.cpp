// The demo's own tools: the score writer and the frame tiles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo/tools/frame_tiles.h"
#include "demo/tools/score.h"
#include "host/common/midi_file.h"

namespace {

struct Heard {
    uint64_t time_us;
    int status, key, velocity;
};

// The file written for a score, read back by the game's own MIDI reader.
std::vector<Heard> play(const std::string& score, MidiFile* file = nullptr) {
    std::vector<uint8_t> midi;
    std::string error;
    EXPECT_TRUE(score_to_midi(score, &midi, &error)) << error;
    MidiFile read;
    const char* why = nullptr;
    EXPECT_TRUE(midi_file_read(midi.data(), midi.size(), &read, &why)) << why;
    EXPECT_FALSE(read.damaged);
    std::vector<Heard> heard;
    for (const MidiEvent& e : read.events)
        if ((e.status & 0xE0) == 0x80) heard.push_back({e.time_us, e.status, e.data1, e.data2});
    if (file) *file = read;
    return heard;
}

// At 120 quarter notes a minute a quarter lasts 500 ms.
TEST(Score, NotesChordsRestsAndTiesComeOutAtTheirTimes) {
    MidiFile file;
    auto heard = play("tempo 120\ntrack A program 5 channel 2\nq8 o4 c4 [e g]8 r8 c4&c4 | > a-8.\n", &file);
    EXPECT_EQ(file.format, 1);
    EXPECT_EQ(file.tracks, 2);
    std::vector<std::vector<uint64_t>> want = {
        // status, key, time in ms
        {0x92, 60, 0},   {0x82, 60, 499},  {0x92, 64, 500},  {0x92, 67, 500},  {0x82, 64, 749},
        {0x82, 67, 749}, {0x92, 60, 1000}, {0x82, 60, 1999}, {0x92, 80, 2000}, {0x82, 80, 2374},
    };
    ASSERT_EQ(heard.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(uint64_t(heard[i].status), want[i][0]) << i;
        EXPECT_EQ(uint64_t(heard[i].key), want[i][1]) << i;
        EXPECT_NEAR(double(heard[i].time_us), want[i][2] * 1000.0, 1100.0) << i;
    }
    // The file lasts to the end of the notes and a quarter more for the decay.
    EXPECT_NEAR(double(file.length_us), 2375000.0 + 500000.0, 1100.0);
}

TEST(Score, GroupsRepeatAndPartsPlayTogether) {
    auto heard = play("tempo 60\ntrack A\nl4 (c d)3\ntrack B channel 9\nl2 (k36)3\n");
    int a = 0, b = 0;
    for (const Heard& h : heard)
        if ((h.status & 0xF0) == 0x90) (h.status & 0x0F) == 9 ? ++b : ++a;
    EXPECT_EQ(a, 6);
    EXPECT_EQ(b, 3);
}

TEST(Score, MistakesNameTheirLine) {
    struct Case {
        const char* score;
        const char* error;
    } cases[] = {
        {"c d e\n", " 1: notes before the first track"},
        {"# title\ntempo 900\n", " 2: tempo 20..300"},
        {"track A\nc d\ntrack B\nc x\n", " 3: track B: unknown note 'x'"},
        {"track A program 200\n", " 1: program 0..127, channel 0..15"},
        {"track A\n(c d\n", " 1: track A: '(' without ')'"},
        {"track A\n[c e\n", " 1: track A: '[' without ']'"},
        {"track A\no9 b\n", " 1: track A: a note outside the MIDI range"},
        {"tempo 90\n", " 1: no track"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> midi;
        std::string error;
        EXPECT_FALSE(score_to_midi(c.score, &midi, &error)) << c.score;
        EXPECT_EQ(error, c.error) << c.score;
    }
}

// The programs configure five styles: first tiles 0, 10, 30, 40, 50 with
// margins of 2 columns and 16 pixels, the last of 1 column and 2 pixels.
TEST(FrameTiles, NineTilesAStyleSizedByItsMargins) {
    std::vector<FrameTile> tiles = frame_tiles();
    ASSERT_EQ(tiles.size(), 45u);
    const int firsts[] = {0, 10, 30, 40, 50};
    for (int s = 0; s < 5; ++s) {
        int mx = s == 4 ? 8 : 16, my = s == 4 ? 2 : 16;
        const int widths[] = {mx, 16, mx}, heights[] = {my, 10, my};
        for (int k = 0; k < 9; ++k) {
            const FrameTile& t = tiles[s * 9 + k];
            EXPECT_EQ(t.id, firsts[s] + k);
            EXPECT_EQ(t.width, widths[k % 3]) << t.id;
            EXPECT_EQ(t.height, heights[k / 3]) << t.id;
            EXPECT_EQ(t.transparent, k != 4) << t.id;
            ASSERT_EQ(t.pixels.size(), size_t(t.width * t.height));
            for (uint8_t p : t.pixels) EXPECT_LE(p, 15) << t.id;
        }
        // The fill is one colour and never the key: text goes onto it.
        const FrameTile& fill = tiles[s * 9 + 4];
        for (uint8_t p : fill.pixels) EXPECT_EQ(p, fill.pixels[0]);
        EXPECT_NE(fill.pixels[0], frame_tile_key());
    }
}

}  // namespace
