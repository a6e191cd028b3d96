// The message window and the printer, played from scenarios: where the text
// goes, the control codes, the click wait and its cancel.
#include <gtest/gtest.h>

#include "display/frame_buffer.h"
#include "host/headless/headless.h"
#include "platform/text.h"
#include "scenario/message_window.h"
#include "scenario/scene.h"
#include "tests/scenario/play_helpers.h"

namespace {

// A window at picture row 100 over black, cleared to black (style -2), so
// that every pixel other than 0 is text.
constexpr const char* BLACK_WINDOW = "*MAIN\nwindow 0, 100, 56, 80, -2\n";
constexpr int WINDOW_Y = 100;

struct MessageWindowTest : PlayTest {
    // Plays the messages, then a click wait that the script saves a shot in.
    Shot shot_after(const std::string& messages, const std::string& window = BLACK_WINDOW) {
        std::string script = "idle\nsave " + dirs.dir.path("shot.png") + "\nclick left 0 0\n";
        EXPECT_TRUE(play(window + messages + "\\P\nstop\n", script));
        return read_shot(dirs.dir.path("shot.png"));
    }
};

// Which double-byte character cells of a text line hold ink: one letter a
// cell, '#' inked, '.' empty, for columns 0, 2, 4 … below columns. Bold
// glyphs and their shadows reach into the next cell: only the middle of a
// cell counts.
std::string line_cells(const Shot& s, int line, int columns = 58) {
    std::string out;
    for (int c = 0; c < columns; c += 2)
        out += s.inked(c * 8 + 4, WINDOW_Y + 20 * line + 2, 8, 18) ? '#' : '.';
    return out;
}

std::string cells(int inked, int columns = 58) {
    std::string out(size_t(columns / 2), '.');
    for (int i = 0; i < inked; ++i) out[size_t(i)] = '#';
    return out;
}

TEST_F(MessageWindowTest, EveryMessageStartsOnANewLineUnlessTheLastOneEndedInTwoBackslashes) {
    Shot s = shot_after("あ\nいう\\\\\nえ\n");
    EXPECT_EQ(line_cells(s, 0), cells(1));
    EXPECT_EQ(line_cells(s, 1), cells(3));
    EXPECT_EQ(line_cells(s, 2), cells(0));
}

TEST_F(MessageWindowTest, TheTwentyNinthDoubleByteCharacterGoesToTheNextLine) {
    std::string line;
    for (int i = 0; i < 29; ++i) line += "あ";
    Shot s = shot_after(line + "\n");
    EXPECT_EQ(line_cells(s, 0), cells(28));
    EXPECT_EQ(line_cells(s, 1), cells(1));
}

TEST_F(MessageWindowTest, ACharacterStartingInTheLastColumnIsDrawnOneColumnPastTheWidth) {
    // Width 55: the 28th character starts at column 54 and reaches column 56.
    Shot s = shot_after("ああああああああああああああああああああああああああああい\n",
                        "*MAIN\nwindow 0, 100, 55, 80, -2\n");
    EXPECT_EQ(line_cells(s, 0), cells(28));
    EXPECT_EQ(line_cells(s, 1), cells(1));
    EXPECT_TRUE(s.inked(55 * 8, WINDOW_Y + 2, 8, 18));
}

TEST_F(MessageWindowTest, TheFifthLineClearsTheWindowWithoutAWait) {
    Shot s = shot_after("一\n二\n三\n四\n五六\n");
    EXPECT_EQ(line_cells(s, 0), cells(2));
    // The last line holds the click-wait marker at column 54.
    for (int line = 1; line < 4; ++line) EXPECT_EQ(line_cells(s, line, 52), cells(0, 52)) << line;
    EXPECT_EQ(log_lines_with("wait: click").size(), 1u);
}

TEST_F(MessageWindowTest, NewLineAndNewPageCodes) {
    Shot s = shot_after("一\\N二\n三\\W四\n");
    EXPECT_EQ(line_cells(s, 0), cells(1));  // 四 on the fresh page
    EXPECT_EQ(line_cells(s, 1), cells(0));
}

TEST_F(MessageWindowTest, ColourAndShadowCodesTakeTheirOperands) {
    // \C(12): plain ink 12. \K(15): shadow 15 under the ink kept.
    Shot s = shot_after("\\C(12)あ\\K(15)い\n");
    EXPECT_EQ(s.colours(0, WINDOW_Y, 16, 20), 1u << 12);
    EXPECT_EQ(s.colours(16, WINDOW_Y, 16, 20), (1u << 12) | (1u << 15));
    EXPECT_EQ(message_window.text_colour, (15 + 16) * 16 + 12);
}

TEST_F(MessageWindowTest, TheLayoutSetsTheTextColourAndTheCodesChangeItUntilTheNext) {
    Shot s = shot_after("あ\n");
    EXPECT_EQ(s.colours(0, WINDOW_Y, 16, 20), (1u << 1) | (1u << 15));  // ink 1, shadow 15
    full_screen_message_window();
    EXPECT_EQ(message_window.text_colour, 0x10F);
    reset_message_window();
    EXPECT_EQ(message_window.text_colour, 0x1F1);
}

TEST_F(MessageWindowTest, AMessageBeginningWithAClickWaitWaitsFirstThenStartsANewLine) {
    std::string script =
        "idle\nclick left 0 0\nidle\nsave " + dirs.dir.path("shot.png") + "\nclick left 0 0\n";
    EXPECT_TRUE(play(std::string(BLACK_WINDOW) + "あ\n\\Pい\n\\P\nstop\n", script));
    Shot s = read_shot(dirs.dir.path("shot.png"));
    EXPECT_EQ(line_cells(s, 0), cells(1));
    EXPECT_EQ(line_cells(s, 1), cells(1));
    std::vector<std::string> order = log_of({"message:", "wait:"});
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(order[2], "wait: click");  // before the second message draws anything
}

TEST_F(MessageWindowTest, PrintNumberContinuesTheLineAndTheNextMessageFollowsIt) {
    Shot s = shot_after("あ\\\\\nprintnum 42\nい\n");
    // あ, three full-width digit cells (blank, ４, ２), い.
    EXPECT_EQ(line_cells(s, 0), std::string("#.###") + std::string(24, '.'));
    EXPECT_EQ(line_cells(s, 1), cells(0));
}

TEST_F(MessageWindowTest, PrintNumberKeepsEveryDigitOfALargeValue) {
    // 65535 needs five full-width characters, more than the three asked for.
    EXPECT_TRUE(play(std::string(BLACK_WINDOW) + "_N = 65535\nprintnum _N\nstop\n"));
    EXPECT_EQ(log_lines_with("message: ６５５３５\\\\").size(), 1u);
}

TEST_F(MessageWindowTest, TheCharacterDelayComesFromWawaFlagExceptInDebugMode) {
    auto elapsed = [&](const std::string& setup) {
        uint64_t start = headless_now_ms();
        EXPECT_TRUE(play(std::string(BLACK_WINDOW) + setup + "あいうえお\nstop\n"));
        return headless_now_ms() - start;
    };
    uint64_t plain = elapsed("");
    uint64_t slow = elapsed("@WAWA_FLG = 3\n");
    EXPECT_GE(slow - plain, 5u * 3u * 20u);
    EXPECT_LT(slow - plain, 5u * 3u * 20u + 200u);
    dirs.dir.write("prefix/drive_c/WINDOWS/RIVOVORO.INI", "[NOVARIKETO]\r\nOnDebugMode=1\r\n");
    uint64_t debug = elapsed("@WAWA_FLG = 3\n");
    EXPECT_LT(debug - plain, 3u * 20u);
}

TEST_F(MessageWindowTest, InstantTextSkipsTheCharacterDelayButKeepsTheScenariosPauses) {
    auto elapsed = [&](const std::string& text) {
        uint64_t start = headless_now_ms();
        EXPECT_TRUE(play(std::string(BLACK_WINDOW) + "@WAWA_FLG = 3\n" + text + "\nstop\n"));
        return headless_now_ms() - start;
    };
    uint64_t slow = elapsed("あいうえお");
    set_instant_text(true);
    uint64_t instant = elapsed("あいうえお");
    EXPECT_GE(slow - instant, 5u * 3u * 20u);
    uint64_t paused = elapsed("あいう\\S(10)えお");
    EXPECT_GE(paused - instant, 10u * 20u);
    EXPECT_LT(paused - instant, 10u * 20u + 3u * 20u);
    set_instant_text(false);
    EXPECT_GE(elapsed("あいうえお") - instant, 5u * 3u * 20u);
}

TEST_F(MessageWindowTest, UndefinedCodesAreSkippedAndCodesWithoutMeaningDoNothing) {
    Shot s = shot_after("あ\\Y(5)\\Z(7)\\#5CQい\\S(3)\\V(0)う\n");
    EXPECT_EQ(line_cells(s, 0), cells(3));
}

TEST_F(MessageWindowTest, NoClickWaitWhileTheScreenIsFadedOut) {
    // No script: any wait for the player would end the run as stuck.
    EXPECT_TRUE(play(std::string(BLACK_WINDOW) + "fadeout 0\nあ\\P\n\\P\nstop\n"));
    EXPECT_TRUE(log_lines_with("wait: click").empty());
    EXPECT_TRUE(log_lines_with("message: あ\\P").size() == 1u);
}

TEST_F(MessageWindowTest, CancelWithWinkEscapeGoesOnAsADecide) {
    std::string script = "idle\nclick right 0 0\n";
    EXPECT_TRUE(play(std::string(BLACK_WINDOW) + "@WINK_ESCAPE = 1\nあ\\P\nstop\n", script));
    EXPECT_EQ(log_lines_with("wait: click").size(), 1u);
}

// A framed window over the full-screen picture.
constexpr const char* FRAMED = "*MAIN\nshow \"@a:room\", 0, 0, 0\n";

TEST_F(MessageWindowTest, CancelHidesAFramedWindowUntilTheNextInputThenWaitsAgain) {
    std::string shot = dirs.dir.path("hidden.png");
    std::string script = "idle\nsave " + dirs.dir.path("framed.png") + "\nclick right 0 0\nwait 5\nsave " +
                         shot + "\npress Space\nwait 2\nrelease Space\n" +
                         // the system menu comes next; cancelled, the wait goes on
                         "idle\npress Escape\nwait 2\nrelease Escape\nidle\nclick left 0 0\n";
    EXPECT_TRUE(play(std::string(FRAMED) + "あ\\P\nstop\n", script));
    EXPECT_EQ(log_lines_with("wait: click").size(), 2u);
    Shot framed = read_shot(dirs.dir.path("framed.png"));
    Shot hidden = read_shot(shot);
    // The frame's interior (fill colour 4) covers the picture only while shown.
    EXPECT_EQ(framed.at(100, 350), 4);
    EXPECT_NE(hidden.at(100, 350), 4);
    // What showed was the picture itself, as the other buffer holds it.
    EXPECT_EQ(hidden.at(100, 350), *pixel_ptr_in(100, 350, 1 - shown_buffer(-1)));
}

TEST_F(MessageWindowTest, ANewPageInAFramedWindowKeepsTheFrameAndTheOtherBuffer) {
    std::string script = "idle\nsave " + dirs.dir.path("shot.png") + "\nclick left 0 0\n";
    EXPECT_TRUE(play(std::string(FRAMED) + "あいう\\W\\P\nstop\n", script));
    Shot s = read_shot(dirs.dir.path("shot.png"));
    // Interior all fill colour again, the frame border still there.
    // (The marker blinks at column 76 of the last line.)
    EXPECT_EQ(s.colours(2 * 8, 320, 70 * 8, 60), 1u << 4);
    EXPECT_EQ(s.at(2, 310), 15);
    EXPECT_EQ(s.at(100, 306), 15);
    // The other buffer still holds the plain picture.
    int other = 1 - shown_buffer(-1);
    EXPECT_NE(*pixel_ptr_in(100, 350, other), 4);
}

}  // namespace
