// The text out of the messages: one UTF-8 line a message as the player
// reads it, control codes left out, handed over at its click wait or end.
#include <gtest/gtest.h>

#include <string>

#include "host/common/text_out.h"
#include "tests/scenario/play_helpers.h"

namespace {

constexpr const char* WINDOW = "*MAIN\nwindow 0, 100, 56, 80, -2\n";

struct MessageLinesTest : PlayTest {
    ~MessageLinesTest() override { text_out_close(); }
    // The lines written while the scenario plays; every click wait is
    // answered with a click.
    std::string lines_of(const std::string& messages) {
        std::string error;
        EXPECT_TRUE(text_out_open(dirs.dir.path("text.txt").c_str(), &error)) << error;
        std::string script;
        for (int i = 0; i < 8; ++i) script += "idle\nclick left 0 0\n";
        EXPECT_TRUE(play(WINDOW + messages + "stop\n", script));
        text_out_close();
        return dirs.dir.read("text.txt");
    }
};

TEST_F(MessageLinesTest, OneLineForEachMessageAsShown) {
    struct Case {
        const char* messages;
        const char* lines;
    } cases[] = {
        {"夏の朝。\\P\n潮の匂い。\\P\n", "夏の朝。\n潮の匂い。\n"},
        // Codes of colour, size, waits, line and page breaks are not text.
        {"\\C(12)\\K(0)赤い\\N\\F灯\\S(2)台\\W。\\P\n", "赤い灯台。\n"},
        // A click wait inside a message ends what the player has read so far.
        {"一つ目。\\P二つ目。\\P\n", "一つ目。\n二つ目。\n"},
        // A message that the next continues makes one line with it.
        {"_N = 3\n花火を\\\\\nprintnum _N\n回、見上げた。\\P\n", "花火を　　３回、見上げた。\n"},
        // A message without a click wait goes out at its end; one that
        // begins with a wait adds nothing of its own before it.
        {">ABC def\n\\P\n\\Pおわり\\P\n", "ABC def\nおわり\n"},
        {"\\P\n", ""},
    };
    for (const Case& c : cases) {
        restart();
        EXPECT_EQ(lines_of(c.messages), c.lines) << c.messages;
    }
}

TEST_F(MessageLinesTest, NothingIsWrittenWithoutTheOption) {
    std::string script = "idle\nclick left 0 0\n";
    EXPECT_TRUE(play(std::string(WINDOW) + "あ\\P\nstop\n", script));
    EXPECT_FALSE(text_out_active());
    EXPECT_FALSE(dirs.dir.exists("text.txt"));
}

}  // namespace
