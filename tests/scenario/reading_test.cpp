// The reading aids played from scenarios: the backlog (what it keeps, its
// limits, the screen after it), skip while Ctrl is held, the auto mode, and
// a game pad standing for the keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "scenario/backlog.h"
#include "scenario/interpreter.h"
#include "scenario/reading.h"
#include "tests/scenario/play_helpers.h"

namespace {

constexpr const char* BLACK_WINDOW = "*MAIN\nwindow 0, 100, 56, 80, -2\n";

// A message of the backlog in UTF-8, "{N}" before each change of colour and
// "/" for a line break.
std::string entry(const BacklogMessage& m) {
    std::string out;
    int colour = -1;
    for (int i = 0; i < m.count; ++i) {
        const BacklogCharacter& c = m.characters[i];
        if (c.length == 0) {
            out += "/";
            continue;
        }
        if (c.colour != colour) out += "{" + std::to_string(c.colour) + "}";
        colour = c.colour;
        char sjis[3] = {c.bytes[0], c.length == 2 ? c.bytes[1] : '\0', 0};
        char utf8[8];
        host_sjis_to_utf8(sjis, utf8, sizeof utf8);
        out += utf8;
    }
    return out;
}

std::vector<std::string> entries() {
    std::vector<std::string> out;
    for (int i = 0; i < backlog_size(); ++i) out.push_back(entry(*backlog_message(i)));
    return out;
}

// A key pressed once the game waits for the player.
std::string key(const char* name) {
    return std::string("idle\npress ") + name + "\nwait 2\nrelease " + name + "\n";
}

// Two shots alike but for the blinking marker of the message window (its
// phase depends on the moment of the shot).
bool same_but_marker(const Shot& a, const Shot& b, int marker_x, int marker_y) {
    if (a.width != b.width || a.height != b.height) return false;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            bool marker = x >= marker_x && x < marker_x + 24 && y >= marker_y && y < marker_y + 20;
            if (!marker && a.at(x, y) != b.at(x, y)) return false;
        }
    return true;
}

struct ReadingTest : PlayTest {
    std::string shot_path(const char* name) const { return dirs.dir.path(name); }
    std::string save(const char* name) const { return std::string("save ") + shot_path(name) + "\n"; }
};

// -- The backlog's content ----------------------------------------------------

TEST_F(ReadingTest, TheBacklogKeepsEachMessageAsShownWithoutCodesAndWithItsColours) {
    struct Case {
        const char* messages;
        std::vector<std::string> kept;
    } cases[] = {
        {"あ\nいう\n", {"{497}あ", "{497}いう"}},
        // A message that continues the line joins the one before it.
        {"あ\\\\\nい\nう\n", {"{497}あい", "{497}う"}},
        {"名前は\\\\\nprintnum 42\nです\n", {"{497}名前は　４２です"}},
        {"一\\N二\\W三\\N\n", {"{497}一/二/三/"}},
        {"\\C(12)ユキ\\C(1)「やあ」\n", {"{12}ユキ{1}「やあ」"}},
        {"\\K(14)影\\F大\\S(3)\\V(1)\\Y(2)字ab\n", {"{481}影大字ab"}},
        // Nothing drawn, nothing kept.
        {"\\S(2)\\N\n", {}},
    };
    for (const Case& c : cases) {
        restart();
        ASSERT_TRUE(play(std::string(BLACK_WINDOW) + c.messages + "\\P\nstop\n", "idle\nclick left 0 0\n"));
        EXPECT_EQ(entries(), c.kept) << c.messages;
    }
}

TEST_F(ReadingTest, TheBacklogKeepsTheLast200MessagesAndCutsALongOne) {
    std::string source = BLACK_WINDOW;
    for (int i = 0; i < 205; ++i) source += "文" + std::to_string(i) + "\n";
    ASSERT_TRUE(play(source + "\\P\nstop\n", "idle\nclick left 0 0\n"));
    ASSERT_EQ(backlog_size(), BACKLOG_MESSAGES);
    EXPECT_EQ(entry(*backlog_message(0)), "{497}文5");
    EXPECT_EQ(entry(*backlog_message(199)), "{497}文204");
    EXPECT_EQ(backlog_message(200), nullptr);

    restart();
    source = BLACK_WINDOW;
    for (int i = 0; i < 300; ++i) source += "あい\\\\\n";
    ASSERT_TRUE(play(source + "\\P\nstop\n", "idle\nclick left 0 0\n"));
    ASSERT_EQ(backlog_size(), 1);
    EXPECT_EQ(backlog_message(0)->count, BACKLOG_MESSAGE_CHARACTERS);
}

TEST_F(ReadingTest, ANewGameAndALoadedGameStartWithAnEmptyBacklog) {
    std::string source = std::string(BLACK_WINDOW) + "「前」\\P\nautosave\n「一」\\P\nstop\n";
    std::string script = key("Enter") + "idle\nclick right 0 0\n" + key("Down") + key("Enter") +  // セーブ
                         key("Down") + key("Enter") + key("Space") +                              // slot 2
                         key("Enter") + key("Down") + key("Enter") + key("Space") +               // ロード
                         "idle\nclick left 0 0\n";
    ASSERT_TRUE(play(source, script));
    EXPECT_EQ(log_lines_with("scenario: load").size(), 2u);
    EXPECT_EQ(entries(), std::vector<std::string>{"{497}「一」"});
    reset_interpreter_state();
    EXPECT_EQ(backlog_size(), 0);
}

// -- The backlog on screen ----------------------------------------------------

// Over a picture: a framed window at the bottom with two messages.
const std::string SCENE =
    "*MAIN\nbg \"@a:room\"\nwindow 12, 311, 56, 80, 0\n"
    "「一つ目」\\P\n「二つ目」\\P\nstop\n";
// The marker of that window: column 12 + 56 - 2, row 311 + 80 - 20.
constexpr int MARKER_X = 66 * 8, MARKER_Y = 371;

TEST_F(ReadingTest, TheWheelShowsTheBacklogAndClosingItLeavesTheScreenAsItWas) {
    std::string script = "idle\nwait 3\n" + save("before.png") + "wheel up\nwait 3\n" + save("during.png") +
                         "wheel down\nwait 3\n" + save("after.png") +
                         "click left 0 0\nidle\nclick left 0 0\n";
    ASSERT_TRUE(play(SCENE, script));
    Shot before = read_shot(shot_path("before.png"));
    Shot during = read_shot(shot_path("during.png"));
    Shot after = read_shot(shot_path("after.png"));
    EXPECT_TRUE(same_but_marker(before, after, MARKER_X, MARKER_Y));
    EXPECT_FALSE(same_but_marker(before, during, MARKER_X, MARKER_Y));
    // Its first line holds the first message in the window's text colour
    // (ink 15 over shadow 0 on the frame's fill 4).
    EXPECT_NE(during.colours(40, 22, 64, 18) & (1u << 15), 0u);
    EXPECT_EQ(log_of({"backlog:", "wait:"}),
              (std::vector<std::string>{"wait: click", "backlog: shown, 1 messages", "backlog: closed",
                                        "wait: click"}));
    // Both frame buffers end as a run without the backlog leaves them.
    uint64_t shown = area_hash(0, 0, 0, 640, 400), hidden = area_hash(1, 0, 0, 640, 400);
    restart();
    ASSERT_TRUE(play(SCENE, "idle\nclick left 0 0\nidle\nclick left 0 0\n"));
    EXPECT_EQ(area_hash(0, 0, 0, 640, 400), shown);
    EXPECT_EQ(area_hash(1, 0, 0, 640, 400), hidden);
}

TEST_F(ReadingTest, TheClickThatClosesTheBacklogDoesNotPassTheWait) {
    std::string script = "idle\nwait 3\n" + save("before.png") +
                         "wheel up\nwait 3\nclick left 5 5\n"
                         "wait 30\n" +
                         save("after.png") + "click left 0 0\nidle\nclick left 0 0\n";
    ASSERT_TRUE(play(SCENE, script));
    EXPECT_TRUE(same_but_marker(read_shot(shot_path("before.png")), read_shot(shot_path("after.png")),
                                MARKER_X, MARKER_Y));
    EXPECT_EQ(log_lines_with("wait: click").size(), 2u);
}

TEST_F(ReadingTest, PageUpOpensTheKeysScrollAndTheWheelDownPastTheEndCloses) {
    std::string source = std::string(BLACK_WINDOW);
    for (int i = 0; i < 30; ++i) source += "行" + std::to_string(i) + "\n";
    source += "\\P\nstop\n";
    std::string script = "idle\nwait 3\n" + save("before.png") + key("PageUp") + "wait 3\n" +
                         save("bottom.png") + key("Home") + "wait 3\n" + save("top.png") +
                         "wheel down 100\nwait 3\n" + save("down.png") + "wheel down\nwait 3\n" +
                         save("after.png") + "click left 0 0\n";
    ASSERT_TRUE(play(source, script));
    Shot bottom = read_shot(shot_path("bottom.png"));
    Shot top = read_shot(shot_path("top.png"));
    Shot down = read_shot(shot_path("down.png"));
    // The marks stand at the right of the first and the last line: ▲ while
    // older lines lie above, ▼ while newer lie below (ink 0 over shadow 15).
    auto up_mark = [](const Shot& s) { return (s.colours(584, 22, 16, 20) & (1u << 15)) != 0; };
    auto down_mark = [](const Shot& s) { return (s.colours(584, 362, 16, 20) & (1u << 15)) != 0; };
    EXPECT_TRUE(up_mark(bottom));
    EXPECT_FALSE(down_mark(bottom));
    EXPECT_FALSE(up_mark(top));
    EXPECT_TRUE(down_mark(top));
    // A long turn down only scrolls back to the end; the next one closes.
    EXPECT_EQ(down.pixels, bottom.pixels);
    EXPECT_TRUE(same_but_marker(read_shot(shot_path("before.png")), read_shot(shot_path("after.png")),
                                MARKER_X, 100 + 80 - 20));
    EXPECT_EQ(log_lines_with("backlog: closed").size(), 1u);
}

TEST_F(ReadingTest, EscClosesTheBacklogAndTheWaitGoesOnWithoutTheSystemMenu) {
    std::string script = "idle\nwheel up\nwait 3\n" + key("Escape") +
                         "wait 10\nclick left 0 0\n"
                         "idle\nclick left 0 0\n";
    ASSERT_TRUE(play(SCENE, script));
    EXPECT_EQ(log_lines_with("backlog: closed").size(), 1u);
    EXPECT_TRUE(log_lines_with("system menu").empty());
}

// -- Skip -------------------------------------------------------------------

TEST_F(ReadingTest, CtrlHeldDrawsTextAtOnceAndPassesClickWaits) {
    // The first message waits 20 ticks in its text, while Ctrl comes to be
    // held long enough; then 8 characters of 50 ticks each and two waits.
    std::string source =
        std::string(BLACK_WINDOW) + "\\S(20)\n@WAWA_FLG = 50\n「一二三四五六」\\P\n「七」\\S(500)\\P\nstop\n";
    ASSERT_TRUE(play(source, "press Ctrl\nwait 100000\n"));
    EXPECT_EQ(log_lines_with("wait: passed by skip").size(), 2u);
    EXPECT_LT(headless_now_ms(), 1000u);
}

TEST_F(ReadingTest, SkipNeverPassesAMenuAPromptOrAQuestion) {
    // Ctrl alone for 30 ticks at each: the menu, then the system menu, its
    // question (back to the title?), and a notice after a save.
    std::string hold = "idle\npress Ctrl\nwait 30\nrelease Ctrl\n";
    std::string source =
        std::string(BLACK_WINDOW) +
        "@R = choose M\n「一」\\P\n@DONE = 1\nstop\n"
        "menu M\n  item \"上\"\n    return 1\n  end\n  item \"下\"\n    return 2\n  end\nend\n";
    std::string script = hold + key("Down") + key("Enter") +          // the menu: line 1
                         "idle\nclick right 0 0\n" + hold +           // the system menu
                         key("Down") + key("Down") + key("Enter") +   // タイトルへ戻る
                         hold + key("Down") + key("Enter") +          // いいえ
                         hold + key("Down") + key("Enter") +          // セーブ
                         hold + key("Enter") + hold + key("Space") +  // slot 1, the notice
                         key("Escape") + "idle\nclick left 0 0\n";
    ASSERT_TRUE(play(source, script));
    EXPECT_EQ(global("@R"), 2);
    EXPECT_EQ(global("@DONE"), 1);
    EXPECT_TRUE(log_lines_with("wait: passed by skip").empty());
    EXPECT_EQ(log_lines_with("prompt: \"セーブしました\"").size(), 1u);
}

TEST_F(ReadingTest, CtrlAsPartOfAShortcutNeverSkips) {
    std::string source = std::string(BLACK_WINDOW) + "「一」\\P\n「二」\\P\nstop\n";
    std::string script =
        "idle\npress Ctrl\nwait 2\npress O\nwait 40\nrelease O\nwait 40\nrelease Ctrl\n"
        "idle\nclick left 0 0\nidle\nclick left 0 0\n";
    ASSERT_TRUE(play(source, script));
    EXPECT_TRUE(log_lines_with("wait: passed by skip").empty());
    EXPECT_EQ(log_lines_with("wait: click").size(), 2u);
}

// -- Auto -------------------------------------------------------------------

TEST_F(ReadingTest, AutoPassesAClickWaitAfterAPauseThatGrowsWithThePage) {
    // F2 turns it on; each page ends the game once its wait passes.
    auto end_of = [&](int characters) {
        restart();
        std::string page;
        for (int i = 0; i < characters; ++i) page += "あ";
        EXPECT_TRUE(play(std::string(BLACK_WINDOW) + page + "\\P\nstop\n",
                         "press F2\nwait 1\nrelease F2\nwait 100000\n"));
        EXPECT_EQ(log_lines_with("reading: auto mode on").size(), 1u);
        EXPECT_EQ(log_lines_with("wait: passed by auto").size(), 1u);
        return headless_now_ms();
    };
    uint64_t short_page = end_of(2), long_page = end_of(32);
    // In ticks of 20 ms: the pause, and a tick or two for the page and the end.
    EXPECT_GE(short_page, 20 * (AUTO_BASE_TICKS + 2 * AUTO_TICKS_PER_CHARACTER));
    EXPECT_LE(short_page, 20 * (AUTO_BASE_TICKS + 2 * AUTO_TICKS_PER_CHARACTER + 3));
    EXPECT_EQ(long_page - short_page, 20 * 30 * AUTO_TICKS_PER_CHARACTER);
}

TEST_F(ReadingTest, WithAutoOnTheInputStillGoesOnAtOnceAndASecondF2TurnsItOff) {
    set_auto_mode(true);
    std::string source = std::string(BLACK_WINDOW) + "「一」\\P\n「二」\\P\nstop\n";
    ASSERT_TRUE(play(source, "idle\nclick left 0 0\n" + key("F2") + "wait 500\nclick left 0 0\n"));
    EXPECT_TRUE(log_lines_with("wait: passed by auto").empty());
    EXPECT_FALSE(auto_mode());
    EXPECT_EQ(auto_pause_ticks(1000000), AUTO_MAX_TICKS);
}

// -- A game pad -------------------------------------------------------------

TEST_F(ReadingTest, APadDecidesCancelsAndMovesAsTheKeys) {
    std::string pad_press = "idle\npad press %s\nwait 2\npad release %s\n";
    auto pad = [&](const char* button) {
        std::string s = pad_press;
        for (size_t at; (at = s.find("%s")) != std::string::npos;) s.replace(at, 2, button);
        return s;
    };
    std::string source =
        std::string(BLACK_WINDOW) +
        "「一」\\P\n@R = choose M\n「二」\\P\nstop\n"
        "menu M\n  item \"上\"\n    return 1\n  end\n  item \"下\"\n    return 2\n  end\nend\n";
    // A passes the wait; Down and A choose line 1; Start, then B, open the
    // system menu and B closes it; A goes on.
    std::string script =
        pad("a") + pad("down") + pad("a") + pad("start") + pad("b") + pad("b") + pad("b") + pad("a");
    ASSERT_TRUE(play(source, script));
    EXPECT_EQ(global("@R"), 2);
    EXPECT_EQ(log_lines_with("system menu").size(), 2u);
    EXPECT_EQ(log_lines_with("wait: click").size(), 4u);
}

}  // namespace
