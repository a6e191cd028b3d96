/*
 * Checks how 4-bit palette levels become the 8-bit colours that a paint uses, and when those
 * colours change. Setters write a shadow colour table and request a repaint; the tests read the
 * table back through shadow_colour or look at the frame painted after drain. The later tests cover
 * repeated initialisation, reading while another thread writes, and the exit on displays that are
 * too small or have too few colours.
 */
#include <atomic>
#include <thread>

#include "host/common/event_log.h"
#include "tests/display/display_fixture.h"

namespace {

using PaletteTest = DisplayTest;

struct Rgb {
    int red, green, blue;
};

// Copies the whole table and picks one entry, so index must be below PALETTE_ENTRIES. Entries are
// four bytes in the order blue, green, red; the fourth is not read.
Rgb shadow_colour(int index) {
    uint8_t table[PALETTE_ENTRIES * 4];
    copy_shadow_colour_table(table, PALETTE_ENTRIES);
    const uint8_t* c = table + 4 * index;
    return Rgb{c[2], c[1], c[0]};
}

// The parameters follow the storage order of a level triple, blue, red, green, which differs from
// the argument order of set_palette_entry.
PaletteLevels uniform_levels(int blue, int red, int green) {
    PaletteLevels levels{};
    for (int i = 0; i < PICTURE_COLOURS; ++i) {
        levels.level[3 * i] = static_cast<uint8_t>(blue);
        levels.level[3 * i + 1] = static_cast<uint8_t>(red);
        levels.level[3 * i + 2] = static_cast<uint8_t>(green);
    }
    return levels;
}

TEST_F(PaletteTest, LevelsBecomeComponents) {
    EXPECT_EQ(palette_entry_count(), 16);
    Rgb before = shadow_colour(0);
    EXPECT_EQ(before.red + before.green + before.blue, 0);  // black on a true-colour display

    PaletteLevels white = uniform_levels(15, 15, 15);
    set_palette16(&white);
    for (int i = 0; i < 16; ++i) {
        Rgb c = shadow_colour(i);
        EXPECT_EQ(c.red, 255);
        EXPECT_EQ(c.green, 255);
        EXPECT_EQ(c.blue, 255);
    }
    // A level becomes a component by multiplying by 17, so 15 gives 255, 8 gives 136 and 1 gives
    // 17.
    PaletteLevels mixed = uniform_levels(8, 1, 0);
    set_palette16(&mixed);
    EXPECT_EQ(shadow_colour(3).blue, 136);
    EXPECT_EQ(shadow_colour(3).red, 17);
    EXPECT_EQ(shadow_colour(3).green, 0);
    EXPECT_EQ(shadow_colour(16).red, 0);  // entries past the count stay black

    set_palette_entry(15, 0, 15, 0);  // green, red, blue
    Rgb red = shadow_colour(15);
    EXPECT_EQ(red.red, 255);
    EXPECT_EQ(red.green, 0);
    EXPECT_EQ(red.blue, 0);
    ColourLevels levels = current_levels(15);
    EXPECT_EQ(levels.red, 15);
    EXPECT_EQ(levels.green, 0);
    EXPECT_EQ(levels.blue, 0);
    PaletteLevels round{};
    current_palette_levels(&round);
    // Entry 15 starts at 3 * 15 = 45 with blue, then red at 46. Entry 3 still holds the blue level
    // 8 from the mixed palette, so setting one entry left it alone.
    EXPECT_EQ(round.level[45], 0);
    EXPECT_EQ(round.level[46], 15);
    EXPECT_EQ(round.level[3 * 3], 8);

    // Out-of-range indices and levels touch nothing outside the tables.
    set_palette_entry(-1, 15, 15, 15);
    set_palette_entry(256, 15, 15, 15);
    // Levels are clamped to 0..15: green 99 and blue 16 become 15, red -5 becomes 0.
    set_palette_entry(2, 99, -5, 16);
    EXPECT_EQ(shadow_colour(2).green, 255);
    EXPECT_EQ(shadow_colour(2).red, 0);
    EXPECT_EQ(shadow_colour(2).blue, 255);
}

TEST_F(PaletteTest, EveryChangeRepaintsTheWholeWindowOnce) {
    HeadlessFrame frame{};
    ASSERT_TRUE(headless_frame(&frame));
    uint64_t frames = frame.frames;
    set_palette_entry(1, 3, 4, 5);
    HostRect area{};
    ASSERT_TRUE(window_paint_pending(&area));
    // The pending area may reach beyond the picture, so the bounds are inequalities.
    EXPECT_LE(area.left, 0);
    EXPECT_GE(area.right, 640);
    drain();
    ASSERT_TRUE(headless_frame(&frame));
    EXPECT_EQ(frame.frames, frames + 1);
    // Entry 1 starts at byte 4 and its red is byte 2 of the entry; red level 4 gives 4 * 17 = 68.
    EXPECT_EQ(frame.colours[4 + 2], 68);  // the paint carries the new colour
}

TEST_F(PaletteTest, SecondInitChangesNothingUntilReleased) {
    set_palette_entry(0, 15, 15, 15);
    // A second init without a release reports success but leaves the white entry as it is.
    EXPECT_EQ(palette_init(16), 1);
    EXPECT_EQ(shadow_colour(0).red, 255);
    // Release and init(-1) keep the colours (a display-mode change).
    palette_release();
    EXPECT_EQ(palette_init(-1), 1);
    EXPECT_EQ(shadow_colour(0).red, 255);
    palette_release();
    // After a release, a count of 16 starts again from black, unlike the -1 above.
    EXPECT_EQ(palette_init(16), 1);
    EXPECT_EQ(shadow_colour(0).red, 0);
}

TEST_F(PaletteTest, APaintNeverSeesAHalfWrittenTable) {
    PaletteLevels dark = uniform_levels(0, 0, 0);
    PaletteLevels light = uniform_levels(15, 15, 15);
    std::atomic<bool> stop{false};
    // Alternates two palettes whose entries are uniform, so a consistent copy has the same blue
    // byte in all 16 entries and any difference from entry 0 means a torn read.
    std::thread fader([&] {
        for (int i = 0; !stop.load(); ++i) set_palette16(i % 2 ? &light : &dark);
    });
    // Mismatches are counted and checked after the join: leaving the test early would destroy a
    // running thread and end the program.
    int mixed = 0;
    for (int round = 0; round < 20000; ++round) {
        uint8_t table[16 * 4];
        copy_shadow_colour_table(table, 16);
        for (int i = 1; i < 16; ++i) mixed += table[4 * i] != table[0];
    }
    stop = true;
    fader.join();
    EXPECT_EQ(mixed, 0);
}

using DisplayCheckDeathTest = DisplayTest;

TEST_F(DisplayCheckDeathTest, UnusableDisplaysStopTheProgram) {
    // The threadsafe style starts the test program afresh for each death statement instead of
    // continuing in a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        int width, height, bits;
        const char* message;
    };
    // The first display is large enough but has 4 bits per pixel; the others are too narrow and
    // too low. The messages are regular expressions, so the asterisk is escaped.
    const Case cases[] = {{1024, 768, 4, "256色以上を表示できる環境で実行してください"},
                          {600, 800, 32, "640\\*480以上の解像度で実行してください"},
                          {800, 400, 32, "640\\*480以上の解像度で実行してください"}};
    for (const Case& c : cases) {
        // The statement runs in a child process, so the changed display does not reach the parent.
        // The log is echoed because the message is matched against the child's standard error, and
        // the release comes first because init does nothing while one is in force.
        EXPECT_EXIT(
            {
                event_log_echo(true);
                headless_set_display(c.width, c.height, c.bits);
                palette_release();
                palette_init(16);
            },
            ::testing::ExitedWithCode(255), c.message)
            << c.width << "x" << c.height << "x" << c.bits;
    }
}

}  // namespace
