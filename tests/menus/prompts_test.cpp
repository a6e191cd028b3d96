/*
 * Checks the one-line prompt, the notice and the yes-or-no question by comparing screen rows with
 * the same frame and text drawn by hand. Each closing must leave plain background behind, and
 * closing a prompt must also give colour 15 its earlier levels back. The helper expected clears
 * the current draw buffer before and after it draws, so rows of a prompt on show have to be read
 * before it is called.
 */
#include "menus/prompts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/menus/menu_fixture.h"

namespace {

class Prompts : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        set_palette_entry(0, 2, 3, 4);
        // These levels differ from the contrast levels a prompt sets, so a test can tell whether
        // closing brought them back.
        set_palette_entry(15, 9, 8, 7);
        set_frame_style(3, 2, 16, 0);
    }
    // The prompt's rows 164..215 of a buffer.
    std::vector<uint8_t> prompt_rows(int buffer) {
        // Reading another buffer must not change the draw buffer the test has chosen.
        push_draw_buffer();
        draw_buffer(buffer);
        std::vector<uint8_t> r = rows(164, 52);
        pop_draw_buffer();
        return r;
    }
    // What a prompt with this frame and text looks like, drawn by hand.
    std::vector<uint8_t> expected(int x16, int width16, int style, int column, const char* text) {
        clear_screen(BACKGROUND);
        draw_frame(x16, 9, width16, 1, style);
        draw_text(column, 182, 15, -1, text);
        std::vector<uint8_t> r = rows(164, 52);
        clear_screen(BACKGROUND);
        return r;
    }
};

bool same_levels(ColourLevels a, ColourLevels b) {
    return a.blue == b.blue && a.red == b.red && a.green == b.green;
}

TEST_F(Prompts, ThirtyEightBytesCentredOnLineNine) {
    std::string text(38, 'A');
    // 38 columns are 19 steps of 16 pixels. Centred in the 40 steps of a row they start at (40 -
    // 19) / 2 = 10.5, rounded up to 11, and the text at column 22, twice that.
    std::vector<uint8_t> want = expected(11, 19, 1, 22, text.c_str());
    show_prompt(text.c_str());
    EXPECT_EQ(rows(164, 52), want);
    close_prompt();
    for (uint8_t c : rows(0, 400)) ASSERT_EQ(c, BACKGROUND);
}

TEST_F(Prompts, StylePrefixIsTakenAndNotShown) {
    // Only "Hi!!" counts for the width: 4 columns are 2 steps, starting at (40 - 2) / 2 = 19.
    std::vector<uint8_t> want = expected(19, 2, 3, 38, "Hi!!");
    show_prompt("*3Hi!!");
    EXPECT_EQ(rows(164, 52), want);
    close_prompt();
    // A lone '*': the style is what its terminator gives, and nothing is
    // read past the end of the text.
    show_prompt("*");
    close_prompt();
    for (uint8_t c : rows(0, 400)) ASSERT_EQ(c, BACKGROUND);
}

TEST_F(Prompts, ColourFifteenContrastsWithColourZeroUntilClosed) {
    ColourLevels before = current_levels(15);
    show_prompt("Saving");
    // Each level is 15 minus that of colour 0: 4, 3 and 2 give 11, 12 and 13.
    EXPECT_TRUE(same_levels(current_levels(15), ColourLevels{11, 12, 13}));
    close_prompt();
    EXPECT_TRUE(same_levels(current_levels(15), before));
    // A second prompt replaces the first; closing gives the levels from
    // before the first one back.
    show_prompt("first prompt, a long one");
    show_prompt("second");
    std::vector<uint8_t> shown = rows(164, 52);
    EXPECT_EQ(shown, expected(19, 3, 1, 38, "second"));
    close_prompt();
    EXPECT_TRUE(same_levels(current_levels(15), before));
    for (uint8_t c : rows(0, 400)) ASSERT_EQ(c, BACKGROUND);
}

TEST_F(Prompts, DrawnOnTheScreenWhateverTheDrawBuffer) {
    std::vector<uint8_t> want = expected(19, 3, 1, 38, "screen");
    draw_buffer(1);
    clear_screen(BACKGROUND);
    show_prompt("screen");
    // The prompt goes to buffer 0, but the caller's choice of buffer 1 must still stand
    // afterwards.
    EXPECT_EQ(draw_buffer(-1), 1);
    EXPECT_EQ(prompt_rows(0), want);
    for (uint8_t c : prompt_rows(1)) ASSERT_EQ(c, BACKGROUND);
    close_prompt();
    for (uint8_t c : prompt_rows(0)) ASSERT_EQ(c, BACKGROUND);
}

TEST_F(Prompts, NoticeWaitsForAnInput) {
    script("idle\nwait 30\npress Space\nwait 1\nrelease Space\n");
    uint64_t start = headless_now_ms();
    show_notice("Saved");
    // The script waits 30 ticks of 20 ms before Space, so a notice that returned sooner than 600
    // ms did not wait for the key.
    EXPECT_GE(headless_now_ms() - start, 30u * 20u);
    finish_script();
    for (uint8_t c : rows(0, 400)) ASSERT_EQ(c, BACKGROUND);
}

TEST_F(Prompts, YesNoAnswers) {
    struct Case {
        const char* script;
        int answer;
    };
    // The first line answers 1 and the second 0, the reverse of their indexes, and cancelling also
    // answers 0. The clicks at y 225 and 245 fall on the first and second line, with the menu's
    // top at 220.
    const Case cases[] = {
        {"idle\npress Enter\nwait 2\nrelease Enter\n", 1},
        {"idle\npress Down\nwait 2\nrelease Down\nidle\npress Enter\nwait 2\nrelease Enter\n", 0},
        {"idle\npress Escape\nwait 2\nrelease Escape\n", 0},
        {"idle\nclick right 10 10\n", 0},
        {"idle\nclick left 200 245\n", 0},
        {"idle\nclick left 200 225\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        script(c.script);
        EXPECT_EQ(ask_yes_no(10, 11), c.answer);
        finish_script();
        for (uint8_t p : rows(0, 400)) ASSERT_EQ(p, BACKGROUND) << "the frame is restored";
    }
}

}  // namespace
