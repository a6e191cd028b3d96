/*
 * Measures palette fades, picture scrolls and dissolves in ticks of the headless clock, and checks
 * the levels, offsets or pixels they leave. Blocking transitions are timed from a start time taken
 * just before the call, while scripted input supplies waits and clicks during the scrolls. Tick
 * handlers record what happens in the middle of a transition, which the caller cannot see because
 * the call returns only at its end. The recorded offsets live in static storage, so they are
 * cleared before a new run is measured.
 */
#include "platform/transitions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display_fixture.h"
#include "host/headless/headless.h"
#include "platform/input.h"
#include "platform/timer.h"
#include "resources/system_reset.h"

namespace {

class Transitions : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        install_keyboard_handler();
        install_mouse_handler();
        samples().clear();
    }
    void TearDown() override { system_reset(); }
    // Colour c at level c in all three components, none above brightest.
    static PaletteLevels levels(uint8_t brightest) {
        PaletteLevels p;
        // Three entries belong to one colour, so i / 3 is the colour number. With brightest 9,
        // entry 45 belongs to colour 15 and is cut to 9.
        for (int i = 0; i < 48; ++i) p.level[i] = uint8_t(std::min<int>(i / 3, brightest));
        return p;
    }
    // A tick is 20 ms; the division drops a part of a tick.
    static uint64_t ticks_since(uint64_t start_ms) { return (headless_now_ms() - start_ms) / 20; }

    // The scroll offset at every tick.
    static std::vector<std::pair<int, int>>& samples() {
        // Static because the tick handler is a plain function with no object to store its samples
        // in.
        static std::vector<std::pair<int, int>> s;
        return s;
    }
    static void sample_offset() { samples().push_back({scroll_offset_columns(), scroll_offset_rows()}); }
    static int largest_rows() {
        int m = 0;
        for (auto& s : samples()) m = std::max(m, std::abs(s.second));
        return m;
    }
};

}  // namespace

TEST_F(Transitions, FadesTakeSpeedTicksAStepForTheLargestDifference) {
    struct Case {
        uint8_t from_brightest;
        int to;  // 0 black, 15 white, -1 the same palette
        int speed;
        uint64_t ticks;
    };
    // Duration is the largest level difference times the ticks per step, the speed without its
    // sign; speed 0 steps once a tick. From brightest 9 to white, colour 0 still has 15 levels to
    // climb, hence 15 * 2 = 30 rather than 12. A fade to the same palette still takes one step: 4
    // ticks at speed -4.
    const Case cases[] = {
        {15, 0, -1, 15}, {15, 0, -3, 45}, {15, 0, 0, 15}, {9, 15, -2, 30}, {15, -1, -4, 4}, {7, -1, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.from_brightest) << " to " << c.to << " speed " << c.speed);
        PaletteLevels start = levels(c.from_brightest);
        set_palette16(&start);
        uint64_t t0 = headless_now_ms();
        if (c.to == 0) fade_to_black(c.speed);
        if (c.to == 15) fade_to_white(c.speed);
        if (c.to < 0) fade_to_palette(&start, c.speed);
        while (fade_running()) host_idle();  // speed 0 returns at once
        EXPECT_EQ(ticks_since(t0), c.ticks);
        PaletteLevels now;
        current_palette_levels(&now);
        for (int i = 0; i < 48; ++i)
            ASSERT_EQ(now.level[i], c.to < 0 ? start.level[i] : uint8_t(c.to)) << "level " << i;
    }
}

TEST_F(Transitions, PositiveSpeedReturnsAtOnceAndStepsOneLevelAtATime) {
    PaletteLevels start = levels(15);
    set_palette16(&start);
    uint64_t t0 = headless_now_ms();
    fade_to_black(2);
    EXPECT_EQ(ticks_since(t0), 0u);
    EXPECT_EQ(fade_running(), 1);
    wait_ticks(6);  // three steps
    // Three steps take colour 15 from 15 to 12, while colour 1 reached 0 on the first step.
    EXPECT_EQ(current_levels(15).red, 12);
    EXPECT_EQ(current_levels(1).blue, 0) << "a level that reached its target stays";
    EXPECT_EQ(fade_running(), 1);
    // A new fade waits for this one, then runs its own course.
    PaletteLevels grey;
    std::memset(grey.level, 4, 48);
    fade_to_palette(&grey, -1);
    // The black fade needs 15 steps of 2 ticks, 30 from t0. The grey one then climbs from 0 to 4
    // at one tick a level, adding 4.
    EXPECT_EQ(ticks_since(t0), 30u + 4u);
    EXPECT_EQ(fade_running(), 0);
}

TEST_F(Transitions, ScrollRunsOutRestsAndComesBack) {
    add_tick_handler(sample_offset);
    ASSERT_TRUE(headless_set_script("wait 2000", "test"));  // time passes with no input
    uint64_t t0 = headless_now_ms();
    scroll_picture_away(5);
    EXPECT_EQ(ticks_since(t0), 0u) << "any other direction does nothing";
    scroll_picture_away(0);
    // 400 rows at 2 rows a tick make 200 ticks each way, with a rest of 240 in between.
    EXPECT_EQ(ticks_since(t0), 200u + 240u + 200u);
    EXPECT_EQ(largest_rows(), 400);
    EXPECT_EQ(scroll_offset_rows(), 0);
    EXPECT_EQ(scroll_buffer(), nullptr);
    samples().clear();
    scroll_picture_away(3);
    int leftmost = 0;
    for (auto& s : samples()) leftmost = std::min(leftmost, s.first);
    // A full slide is 80 columns, and the offset range holds -80 but not 80.
    EXPECT_EQ(leftmost, -80) << "the slide back starts at -80";
    EXPECT_EQ(scroll_offset_columns(), 0);
}

TEST_F(Transitions, CancelSnapsBackAndDecidePauses) {
    add_tick_handler(sample_offset);
    ASSERT_TRUE(headless_set_script("wait 50\nclick right 5 5\nwait 5", "test"));
    uint64_t t0 = headless_now_ms();
    scroll_picture_away(1);
    EXPECT_EQ(ticks_since(t0), 50u) << "cancelled at once";
    // At 2 rows a tick, 50 ticks reach about row 100; the bound allows one tick more.
    EXPECT_LE(largest_rows(), 2 * 51);
    EXPECT_EQ(scroll_offset_rows(), 0);
    // The button from the click must be up before the next script starts, or it could count as
    // input to the next scroll.
    wait_input_release();  // the scripted click lets go

    samples().clear();
    ASSERT_TRUE(headless_set_script("wait 30\nclick left 5 5\nwait 100\nclick left 5 5\nwait 700", "test"));
    t0 = headless_now_ms();
    scroll_picture_away(2);
    // 80 out, the pause from the first press to the second click's release,
    // 240 at rest, 80 back.
    EXPECT_EQ(ticks_since(t0), 80u + (2 + 100 + 2) + 240u + 80u);
    size_t held = 0;
    for (size_t i = 1; i < samples().size(); ++i) held += samples()[i] == samples()[i - 1];
    EXPECT_GE(held, 100u) << "the view holds still while paused";
}

TEST_F(Transitions, CancelEndsASlideButOnlyShortensTheRest) {
    struct Case {
        const char* script;
        uint64_t ticks;
        bool rested;  // the view reached the other buffer (-80 ≡ 80)
        int back_to;  // the last column of the slide back (0: none)
    };
    // Without a cancel the phases are ticks 0 to 80 out, 80 to 320 at rest and 320 to 400 back. A
    // cancel at 350 is thus 30 ticks into the slide back, with 80 - 29 = 51 as the last column
    // seen.
    const Case cases[] = {
        {"wait 30\nclick right 5 5\nwait 5", 30, false, 0},
        // At rest from tick 80: the cancel at 100 ends the rest, the release
        // two ticks later starts the slide back, which runs its course.
        {"wait 100\nclick right 5 5\nwait 400", 100 + 2 + 80, true, 1},
        // 30 ticks into the slide back.
        {"wait 350\nclick right 5 5\nwait 5", 350, true, 80 - 29},
    };
    add_tick_handler(sample_offset);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        samples().clear();
        ASSERT_TRUE(headless_set_script(c.script, "test"));
        uint64_t t0 = headless_now_ms();
        scroll_picture_away(2);
        EXPECT_EQ(ticks_since(t0), c.ticks);
        EXPECT_EQ(scroll_offset_columns(), 0);
        bool rested = false;
        int back_to = 0;
        for (auto& s : samples()) {
            // Once set, this stays set, so positive columns count only after the view has reached
            // the other buffer. Later samples overwrite back_to, leaving the last one.
            rested = rested || s.first == -80;
            if (rested && s.first > 0) back_to = s.first;
        }
        EXPECT_EQ(rested, c.rested);
        EXPECT_EQ(back_to, c.back_to);
        wait_input_release();
    }
}

TEST_F(Transitions, DissolvePassesCopyTheMaskedPixels) {
    draw_buffer(0);
    clear_screen(1);
    draw_buffer(1);
    clear_screen(2);
    struct Case {
        int mask, passes;
        uint64_t ticks;
    };
    // Each pass costs one tick, and no passes means no time and no copying. Mask 0x0F takes the
    // four left pixels of every group of eight.
    for (Case c : {Case{0xFF, 1, 1}, Case{0x0F, 3, 3}, Case{0xFF, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.mask << " " << c.passes);
        draw_buffer(1);
        clear_screen(2);
        uint64_t t0 = headless_now_ms();
        // The arguments are source buffer, column and row, then width in columns and height in
        // rows, then target buffer, column and row. Column 10 and width 5 give target pixels
        // 80..119, and row 100 with height 7 gives rows 100..106.
        dissolve_rect(0, 2, 10, 5, 7, 1, 10, 100, c.mask, c.passes);
        EXPECT_EQ(ticks_since(t0), c.ticks);
        int copied = 0;
        for (int y = 0; y < 400; ++y) {
            for (int x = 0; x < 640; ++x) {
                // Every pixel of the target is compared, so a copy that strays outside the
                // rectangle fails as well.
                bool inside = x >= 80 && x < 120 && y >= 100 && y < 107;
                bool selected = c.passes > 0 && inside && (c.mask >> (x % 8) & 1);
                ASSERT_EQ(*pixel_ptr_in(x, y, 1), selected ? 1 : 2) << x << "," << y;
                copied += selected;
            }
        }
    }
    // Source column 75 leaves 5 of the 80 columns, so 40 pixels are copied and x = 39 is the last.
    // Of the three rows from 398 on, two fit. Buffer 1 is still entirely colour 2, since the last
    // case above copied nothing.
    dissolve_rect(0, 75, 0, 20, 3, 1, 0, 398, 0xFF, 1);  // wider than the picture: cut at its edge
    EXPECT_EQ(*pixel_ptr_in(39, 399, 1), 1);
    EXPECT_EQ(*pixel_ptr_in(40, 399, 1), 2);
}

TEST_F(Transitions, OnePassOfADissolveTakesTheDiagonalColumns) {
    draw_buffer(0);
    clear_screen(1);
    draw_buffer(1);
    clear_screen(2);
    // The tick after the first pass sees what that pass copied.
    static std::vector<int> first_pass;
    // The vector is static so that the handler below needs no capture; it therefore has to be
    // emptied in case the test runs again in the same process.
    first_pass.clear();
    add_tick_handler([] {
        // Later ticks would see further passes, so the handler records once and then does nothing.
        if (!first_pass.empty()) return;
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 6; ++k) first_pass.push_back(*pixel_ptr_in(k * 8 + 3, j, 1));
    });
    // With three passes, the first takes column k in row j when k - j is a multiple of 3, and the
    // remaining passes fill in the other columns.
    dissolve_rect(0, 0, 0, 6, 3, 1, 0, 0, 0xFF, 3);
    const std::vector<int> want = {1, 2, 2, 1, 2, 2,   // row 0: columns 0 and 3
                                   2, 1, 2, 2, 1, 2,   // row 1: columns 1 and 4
                                   2, 2, 1, 2, 2, 1};  // row 2: columns 2 and 5
    EXPECT_EQ(first_pass, want);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(*pixel_ptr_in(k * 8, 2, 1), 1) << "all passes: every column";
}
