// The in-game system menu opened by a cancel in a click wait: save to a slot,
// load a slot, back to the title, and the variables that switch it off.
#include <gtest/gtest.h>

#include <string>

#include "host/headless/headless.h"
#include "saves/save_record.h"
#include "scenario/interpreter.h"
#include "scenario/message_window.h"
#include "tests/scenario/play_helpers.h"

namespace {

struct SystemMenuTest : PlayTest {
    SystemMenuTest() {
        HostDateTime fixed{2026, 12, 5, 18, 15, 4, 5, 0};
        headless_set_local_time(&fixed);
    }
    ~SystemMenuTest() override { headless_set_local_time(nullptr); }
    std::string slot_file(const char* name) const {
        return dirs.dir.read(std::string("prefix/drive_c/") + name);
    }
};

// One key pressed once the game waits for the player.
std::string key(const char* name) {
    return std::string("idle\npress ") + name + "\nwait 2\nrelease " + name + "\n";
}

const std::string GAME =
    "*MAIN\n"
    "menupos 5, 6, 2\n"
    "@A = 1\n_L = 5\nmark 4\n"
    "autosave\n"
    "@A = 2\n@B = @B + 1\n"
    "「一」\\P\n"
    "@C = _L + 1\n"
    "stop\n";

TEST_F(SystemMenuTest, SaveThenLoadResumesAtTheAutosavePoint) {
    std::string script = "idle\nclick right 0 0\n" + key("Down") + key("Enter") +    // セーブ
                         key("Down") + key("Enter") + key("Space") +                 // slot 2, notice
                         key("Enter") + key("Down") + key("Enter") + key("Space") +  // ロード slot 2
                         "idle\nclick left 0 0\n";
    ASSERT_TRUE(play(GAME, script));
    EXPECT_EQ(log_of({"prompt: "}),
              (std::vector<std::string>{
                  "prompt: \"セーブするデータ番号を選択してください\"", "prompt: \"セーブしました\"",
                  "prompt: \"ロードするデータ番号を選択してください\"", "prompt: \"ロードしました\""}));
    // The slot holds the state at the autosave point, as the autosave does.
    std::string saved = slot_file("data2.sav");
    ASSERT_EQ(saved.size(), 3142u);
    EXPECT_EQ(saved, slot_file("datalast.sav"));
    EXPECT_EQ(saved.substr(12, 18), std::string("26/12/18\0"
                                                "15:04:05\0",
                                                18));
    // Resumed after the autosave: the stored globals, empty depth-0 locals,
    // the stored menu words over the default message window.
    EXPECT_EQ(log_lines_with("scenario: load \"@b:start.hgo\"").size(), 2u);
    EXPECT_EQ(log_lines_with("wait: click").size(), 2u);
    EXPECT_EQ(global("@A"), 2);
    EXPECT_EQ(global("@B"), 1);
    EXPECT_EQ(global("@C"), 1);
    const MessageWindowParams& p = message_window.params;
    EXPECT_EQ(p.x, 12);
    EXPECT_EQ(p.y, 311);
    EXPECT_EQ(p.frame_style, -1);
    EXPECT_EQ(p.menu_x, 5);
    EXPECT_EQ(p.menu_y, 6);
    EXPECT_EQ(p.menu_style, 2);
}

TEST_F(SystemMenuTest, AnEmptySlotOrACancelGoesBackToTheMenu) {
    std::string script = "idle\nclick right 0 0\n" + key("Enter") + key("Enter") +
                         key("Space") +                  // slot 1: empty
                         key("Enter") + key("Escape") +  // the slot menu cancelled
                         key("Escape") +                 // the system menu cancelled
                         "idle\nclick left 0 0\n";
    ASSERT_TRUE(play(GAME, script));
    EXPECT_EQ(log_lines_with("prompt: \"その番号にはセーブされていません\"").size(), 1u);
    EXPECT_EQ(log_lines_with("scenario: load").size(), 1u);
    EXPECT_EQ(global("@C"), 6);
}

TEST_F(SystemMenuTest, BackToTheTitleAsksFirst) {
    std::string no = "idle\nclick right 0 0\n" + key("Up") + key("Enter") + key("Down") + key("Enter") +
                     key("Escape") + "idle\nclick left 0 0\n";
    ASSERT_TRUE(play(GAME, no));
    EXPECT_EQ(log_lines_with("prompt: \"　　タイトルに戻ります　よろしいですか？　　\"").size(), 1u);
    EXPECT_EQ(global("@C"), 6);  // "いいえ": the game went on
}

TEST_F(SystemMenuTest, BackToTheTitleEndsTheGame) {
    std::string yes = "idle\nclick right 0 0\n" + key("Up") + key("Enter") + key("Enter");
    ASSERT_TRUE(play(GAME, yes));
    EXPECT_EQ(global("@C"), 0);  // "はい": the game ended in its click wait
}

// Either variable keeps the menu closed, in a click wait and in a choice
// menu (which comes again); "@WINK_ESCAPE" makes a cancel in a click wait
// go on as a click.
TEST_F(SystemMenuTest, TheEscapeVariablesKeepItClosed) {
    const std::string menu = "choose M\nstop\nmenu M\n  item \"a\"\n    @C = 1\n  end\nend\n";
    struct Case {
        std::string game, script;
        size_t waits, menus;
    } cases[] = {
        {"*MAIN\n@MENU_ESCAPE = 1\n「一」\\P\n@C = 1\nstop\n",
         "idle\nclick right 0 0\nidle\nclick left 0 0\n", 2, 0},
        {"*MAIN\n@WINK_ESCAPE = 1\n「一」\\P\n@C = 1\nstop\n", "idle\nclick right 0 0\n", 1, 0},
        {"*MAIN\n@MENU_ESCAPE = 1\n" + menu, key("Escape") + key("Enter"), 0, 2},
        {"*MAIN\n@WINK_ESCAPE = 1\n" + menu, key("Escape") + key("Enter"), 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        restart();
        ASSERT_TRUE(play(c.game, c.script));
        EXPECT_TRUE(log_lines_with("system menu").empty());
        EXPECT_EQ(log_lines_with("wait: click").size(), c.waits);
        EXPECT_EQ(log_lines_with("menu: offered").size(), c.menus);
        EXPECT_EQ(global("@C"), 1);
    }
}

// A load from the system menu of a choice menu leaves the menu first and
// is carried out at depth 0: nothing more of the menu runs before the game
// goes on from the autosave point (where the menu comes again).
TEST_F(SystemMenuTest, ALoadInsideAChoiceMenuLeavesItFirst) {
    const std::string game =
        "*MAIN\n@A = 1\nautosave\nchoose M\n@AFTER = @AFTER + 1\nstop\n"
        "menu M\n  item \"a\"\n    @BODY = @BODY + 1\n  end\nend\n";
    // Esc in the menu, ロード, up to the autosave line, the notice; then "a".
    std::string script =
        key("Escape") + key("Enter") + key("Up") + key("Enter") + key("Space") + key("Enter");
    ASSERT_TRUE(play(game, script));
    EXPECT_EQ(log_of({"scenario: load", "scenario: menu", "menu: chose -1", "menu: chose 0", "menu: chose 4",
                      "prompt: \"ロードしました\""}),
              (std::vector<std::string>{"scenario: load \"@b:start.hgo\"", "scenario: menu \"M\"",
                                        "menu: chose -1",  // the menu cancelled: the system menu
                                        "menu: chose 0",   // ロード
                                        "menu: chose 4",   // the autosave line
                                        "prompt: \"ロードしました\"", "scenario: load \"@b:start.hgo\"",
                                        "scenario: menu \"M\"", "menu: chose 0"}));
    EXPECT_EQ(interpreter.depth, 0);
    EXPECT_EQ(global("@BODY"), 1);
    EXPECT_EQ(global("@AFTER"), 1);
}

}  // namespace
