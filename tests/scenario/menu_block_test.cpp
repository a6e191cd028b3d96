// Choice menus and block calls, written in the scenario language and run in
// the headless game with scripted keys: what the bodies see (the variables),
// what the menus offered (the event log) and where their frames stand.
#include "scenario/menu_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/event_log.h"
#include "scenario/interpreter.h"
#include "scenario/loader.h"
#include "scenario/message_window.h"
#include "scenario/variables.h"
#include "tests/menus/menu_fixture.h"
#include "tests/scenario/play_helpers.h"
#include "tools/lib/hgo_compiler.h"

namespace {

// Chooses line n with the keyboard: n times Down, then Enter.
std::string pick(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "idle\npress Down\nwait 1\nrelease Down\n";
    return s + "idle\npress Enter\nwait 1\nrelease Enter\n";
}
std::string picks(std::vector<int> lines) {
    std::string s;
    for (int n : lines) s += pick(n);
    return s;
}

class MenuBlock : public MenuTest {
protected:
    void put(const std::string& file, const std::string& source) {
        std::vector<uint8_t> out;
        std::vector<std::string> errors;
        ASSERT_TRUE(hgo_compile(file.c_str(), source.data(), source.size(), &out, &errors))
            << (errors.empty() ? "" : errors[0]);
        view->dir.write("medium/" + file, std::string(out.begin(), out.end()));
    }
    // Compiles source as START.HGO and plays it with the keys of the script.
    void play(const std::string& source, const std::string& keys) {
        put("START.HGO", source);
        script(keys);
        event_log_clear();
        start_scenario("@b:start");
    }
    int global(const char* name) { return get_variable(name, 0); }
    std::vector<std::string> offered() {
        std::vector<std::string> lines;
        for (const std::string& l : event_log_lines())
            if (l.rfind("menu: offered", 0) == 0) lines.push_back(l.substr(14));
        return lines;
    }
    std::vector<std::string> chosen() {
        std::vector<std::string> lines;
        for (const std::string& l : event_log_lines())
            if (l.rfind("menu: chose", 0) == 0) lines.push_back(l.substr(12));
        return lines;
    }
};

TEST_F(MenuBlock, LineCountersCountEachChoice) {
    play(
        "*MAIN\nchoose M\nstop\n"
        "menu M\n"
        "  item \"again\"\n    @SEEN = @SEEN * 10 + _MC\n    if _MC < 3\n      again\n    end\n  end\n"
        "end\n",
        picks({0, 0, 0}));
    EXPECT_EQ(global("@SEEN"), 123);
    EXPECT_EQ(chosen(), (std::vector<std::string>{"0", "0", "0"}));
}

TEST_F(MenuBlock, UncountKeepsTheCounterAtOne) {
    play(
        "*MAIN\nchoose M\nstop\n"
        "menu M\n"
        "  item \"again\"\n    @SEEN = @SEEN * 10 + _MC\n    uncount\n    @N = @N + 1\n"
        "    if @N < 3\n      again\n    end\n  end\n"
        "end\n",
        picks({0, 0, 0}));
    EXPECT_EQ(global("@SEEN"), 111);
}

TEST_F(MenuBlock, HiddenItemsLetTheOthersMoveUpToTheirLines) {
    // Three items, the second hidden: line 1 is the third item, first chosen.
    play(
        "*MAIN\nchoose M\nstop\n"
        "menu M\n"
        "  item \"first\"\n    @A = 1\n  end\n"
        "  item \"second\" if @SHOW\n    @B = 1\n  end\n"
        "  item \"third\"\n    @C = _MC\n  end\n"
        "end\n",
        pick(1));
    EXPECT_EQ(global("@C"), 1);
    EXPECT_EQ(global("@A") + global("@B"), 0);
    EXPECT_EQ(offered(), std::vector<std::string>{"at 29, 13, width 20: \"first\" \"third\""});
}

TEST_F(MenuBlock, CountersBelongToLinesNotItems) {
    // "a" is chosen once on line 0 and then hidden; "b" moves up to line 0
    // and counts on from the 1 that line holds.
    play(
        "*MAIN\nchoose M\nstop\n"
        "menu M\n"
        "  item \"a\" if @HIDE == 0\n    @HIDE = 1\n    again\n  end\n"
        "  item \"b\"\n    @B = @B * 10 + _MC\n    if @B < 100\n      again\n    end\n  end\n"
        "end\n",
        picks({0, 0, 0, 0}));
    EXPECT_EQ(global("@B"), 234);
    std::vector<std::string> shown = offered();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], "at 29, 13, width 20: \"a\" \"b\"");
    EXPECT_EQ(shown[1], "at 29, 14, width 20: \"b\"");
}

TEST_F(MenuBlock, RenamedTextsShowOnLaterShowingsOfThatRunOnly) {
    play(
        "*MAIN\nchoose M\nchoose M\nstop\n"
        "menu M\n"
        "  item \"old\"\n    @N = @N + 1\n    rename \"new\"\n    if @N == 1\n      again\n    end\n"
        "    return 0\n  end\n"
        "  item \"other\"\n  end\n"
        "end\n",
        picks({0, 0, 0}));
    std::vector<std::string> shown = offered();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "at 29, 13, width 20: \"old\" \"other\"");
    EXPECT_EQ(shown[1], "at 29, 13, width 20: \"new\" \"other\"");
    EXPECT_EQ(shown[2], "at 29, 13, width 20: \"old\" \"other\"") << "a new run reads the file again";
}

TEST_F(MenuBlock, MenuOperandKeepsTheOperandsPushedBefore) {
    play(
        "*MAIN\n"
        "push 10\npush choose M\napply +\nresult\nstore @R\n"
        "@S = 100 - choose M * 2\n"
        "stop\n"
        "menu M\n  item \"five\"\n    return 5\n  end\n  item \"seven\"\n    return 7\n  end\nend\n",
        picks({0, 1}));
    EXPECT_EQ(global("@R"), 15);
    EXPECT_EQ(global("@S"), 86);
}

TEST_F(MenuBlock, FileSwitchInABodyEndsTheMenu) {
    put("NEXT.HGO", "*MAIN\n@NEXT = _MC + 1\nstop\n");
    play(
        "*MAIN\n@BEFORE = 1\nchoose M\n@WRONG = 1\nstop\n"
        "menu M\n  item \"go\"\n    jump \"@b:next\"\n    @WRONG = 2\n  end\nend\n",
        pick(0));
    EXPECT_EQ(global("@WRONG"), 0);
    EXPECT_EQ(global("@NEXT"), 1) << "depth 0 locals of the new file";
    EXPECT_EQ(global("@BEFORE"), 1) << "globals survive the switch";
    EXPECT_EQ(offered().size(), 1u);
}

TEST_F(MenuBlock, WidthAndPlacement) {
    struct Case {
        const char* layout;
        std::vector<std::string> items;
        const char* where;
    };
    const Case cases[] = {
        // 6 and 30 bytes: 16 units wide, against the right side or at menu x.
        {"", {"sixsix", "thirty-thirty-thirty-thirty-30"}, "at 23, 13, width 32"},
        {"menupos 10, 15, 1\n", {"sixsix", "thirty-thirty-thirty-thirty-30"}, "at 10, 13, width 32"},
        // At least 10 units; rows grow upward from menu y, but not above 1.
        {"", {"a", "b", "c", "d", "e"}, "at 29, 10, width 20"},
        {"menupos 39, 10, 1\n",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"},
         "at 29, 1, width 20"},
        // A menu x of -1 is larger than any x, unsigned.
        {"menupos -1, 15, 1\n", {"x"}, "at 29, 14, width 20"},
        // 39 - w below 0: the menu x wins, compared unsigned.
        {"menupos 3, 15, 1\n", {std::string(80, 'w')}, "at 3, 14, width 76"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        std::string source = "*MAIN\n" + std::string(c.layout) + "choose M\nstop\nmenu M\n";
        for (const std::string& item : c.items) source += "  item \"" + item + "\"\n  end\n";
        play(source + "end\n", pick(0));
        std::vector<std::string> shown = offered();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].substr(0, shown[0].find(':')), c.where);
        finish_script();
    }
}

// The frame behind the menu, seen from the highlight hook while it runs.
std::vector<int> frame_probe;
void probe_frame(int) {
    // The interior of the style-1 frame (fill colour 3) covers the menu's
    // lines, 16 units from unit 23 (pixels 368..623) on rows 13 and 14.
    frame_probe = {*pixel_ptr(351, 281), *pixel_ptr(369, 281), *pixel_ptr(623, 281), *pixel_ptr(369, 299)};
}

TEST_F(MenuBlock, FrameStandsAroundTheMenu) {
    set_choice_highlight_hook(probe_frame);
    play(
        "*MAIN\nchoose M\nstop\nmenu M\n  item \"sixsix\"\n  end\n  item \"thirty-thirty-thirty-thirty-30\"\n"
        "  end\nend\n",
        pick(0));
    ASSERT_EQ(frame_probe.size(), 4u);
    EXPECT_EQ(frame_probe, (std::vector<int>{BACKGROUND, 3, 3, 3}));
    for (uint8_t p : rows(0, 400)) ASSERT_EQ(p, BACKGROUND) << "the frame is closed again";
}

TEST_F(MenuBlock, BlockCallPassesTheCountInAndOut) {
    play(
        "*MAIN\n@_MC = 5\ncall B\n@AFTER = @_MC\nop 11 30 \"MISSING\"\n@DEPTH_OK = 1\nstop\n"
        "block B\n  @IN = _MC\n  _MC = 9\nend\n",
        "");
    EXPECT_EQ(global("@IN"), 5);
    EXPECT_EQ(global("@AFTER"), 9);
    EXPECT_EQ(global("@DEPTH_OK"), 1);
    EXPECT_EQ(interpreter.depth, 0);
}

TEST_F(MenuBlock, LongNamesAreCutToFifteen) {
    // The instruction names 17 characters; the menu and block keep 15.
    play(
        "*MAIN\nop 11 28 \"ABCDEFGHIJKLMNOPQ\"\nop 11 30 \"BLOCKBLOCKBLOCKXY\"\nstop\n"
        "menu ABCDEFGHIJKLMNO\n  item \"cut\"\n    @MENU = 1\n  end\nend\n"
        "block BLOCKBLOCKBLOCK\n  @BLOCK = 1\nend\n",
        pick(0));
    EXPECT_EQ(global("@MENU"), 1);
    EXPECT_EQ(global("@BLOCK"), 1);
}

TEST_F(MenuBlock, MissingOrEmptyMenusGiveTheLastReturnValue) {
    play(
        "*MAIN\ncall FOUR\nop 11 28 \"NONE\"\n@R = choose EMPTY\n@S = choose HIDDEN\nstop\n"
        "block FOUR\n  return 4\nend\n"
        "menu EMPTY\nend\n"
        "menu HIDDEN\n  item \"never\" if 0\n  end\nend\n",
        "");
    EXPECT_EQ(global("@R"), 4) << "the block's return value, kept";
    EXPECT_EQ(global("@S"), 4);
    EXPECT_TRUE(offered().empty());
}

TEST_F(MenuBlock, CancelHidesAFramedWindowUntilAnInputThenShowsTheMenuAgain) {
    std::string before = view->dir.path("menu.png"), shot = view->dir.path("peek.png");
    play(
        "*MAIN\nwindow 12, 311, 56, 80, 0\n「ここはどこ？」\n@MENU_ESCAPE = 1\n@R = choose M\nstop\n"
        "menu M\n  item \"north\"\n    return 7\n  end\nend\n",
        "idle\nsave " + before + "\npress Escape\nwait 1\nrelease Escape\nidle\nsave " + shot +
            "\npress Space\nwait 1\nrelease Space\n" + pick(0));
    EXPECT_EQ(global("@R"), 7);
    EXPECT_EQ(offered().size(), 2u) << "the same menu again, no system menu";
    EXPECT_EQ(chosen(), (std::vector<std::string>{"-1", "0"}));
    // While the player looks, the window's place shows the picture under it.
    Shot peek = read_shot(shot);
    for (int y = 296; y < 400; y += 7)
        for (int x = 80; x < 560; x += 13) ASSERT_EQ(peek.at(x, y), BACKGROUND) << x << "," << y;
    EXPECT_NE(read_shot(before).at(200, 330), BACKGROUND) << "the framed window under the menu";
}

}  // namespace
