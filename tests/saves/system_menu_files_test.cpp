// What the system menu does to the files and to the game: a save from it
// writes the snapshot of the last autosave point, byte for byte as the
// record's table says, and a load from it or from the main menu restores a
// hand-made record the way each of them should.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "saves/slot_menus.h"
#include "scenario/interpreter.h"
#include "scenario/loader.h"
#include "scenario/message_window.h"
#include "scenario/variables.h"
#include "tests/saves/saves_helpers.h"
#include "tools/lib/edo_encoder.h"

namespace {

struct SystemMenuFiles : SavesTest {
    SystemMenuFiles() {
        std::vector<uint8_t> pixels(640 * 400, 3);
        std::vector<uint8_t> waku = encode_edo(EdoPicture{640, 400, pixels.data(), {}}, EdoEncodeOptions{});
        dirs.dir.write("medium/WAKU.EDO", std::string(waku.begin(), waku.end()));
    }
    void script(const std::string& text) const {
        answer_notices(0);  // what is left of the last script
        ASSERT_TRUE(headless_set_script(text.c_str(), "test"));
    }
};

std::string key(const char* name) {
    return std::string("idle\npress ") + name + "\nwait 2\nrelease " + name + "\n";
}

// A right click in the click wait opens the system menu.
const std::string OPEN_MENU = "idle\nclick right 0 0\n";

TEST_F(SystemMenuFiles, ASaveWritesTheAutosavePointToEachSlotChosen) {
    ScenarioBuilder b;
    b.label_entry("MAIN");
    b.mark_word(4).ext(11).word(5).word(6).word(2);  // menu x, row, style
    b.expr("1").set("@A").expr("5").set("_L").ext(128);
    uint16_t after = b.here();
    b.expr("2").set("@A").expr("3").set("_L").mark_word(8).print("\x82\xA0\\P").end_game();
    // セーブ, slot 2, the notice, セーブ again, slot 3, the notice; then
    // the menu cancelled and the click wait ended.
    script(OPEN_MENU + key("Down") + key("Enter") + key("Down") + key("Enter") + key("Space") + key("Down") +
           key("Enter") + key("Down") + key("Down") + key("Enter") + key("Space") + key("Escape") +
           "idle\nclick left 0 0\n");
    run(b);

    HandMadeRecord want;
    const int16_t window[8] = {12, 311, 56, 80, -1, 5, 6, 2};
    std::copy(window, window + 8, want.window);
    want.global_name = "@A";
    want.global_value = 1;
    want.pc = after;
    want.scenario = "@b:test.hgo";
    want.mark = 4;
    std::string bytes = want.bytes();
    bytes.replace(2094, 16, entry_bytes("_L", 5));  // the first local
    EXPECT_TRUE(read_c("data2.sav") == bytes);
    EXPECT_TRUE(read_c("data3.sav") == bytes);
    EXPECT_TRUE(read_c("datalast.sav") == bytes);
    EXPECT_EQ(notices(),
              (std::vector<std::string>{"セーブするデータ番号を選択してください", "セーブしました",
                                        "セーブするデータ番号を選択してください", "セーブしました"}));
}

// The same record loaded from the main menu and from the system menu: both
// resume at its pc with its globals and menu words, empty depth-0 locals and
// the default message window; only the main menu's load takes its mark.
TEST_F(SystemMenuFiles, ALoadRestoresTheRecordAsEachMenuShould) {
    struct Case {
        const char* how;
        bool from_system_menu;
        uint16_t mark;
    } cases[] = {
        {"main menu", false, 9}, {"system menu", true, 4},  // the live mark stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ScenarioBuilder b;
        b.label_entry("MAIN");
        b.mark_word(4).expr("1").set("@WRONG").expr("2").set("_L").print("\x82\xA0\\P").end_game();
        uint16_t resume_at = b.here();
        b.expr("@FLAG 1 +").set("@R").expr("_L 7 +").set("@LOCAL").end_game();
        std::vector<uint8_t> file = b.build();
        dirs.dir.write("medium/TEST.HGO", std::string(file.begin(), file.end()));
        HandMadeRecord r = sample_record(resume_at, "@b:test.hgo", 9);
        r.window[0] = 1;  // a message window of its own, which the load replaces
        write_c("data2.sav", r.bytes());

        if (c.from_system_menu) {
            // ロード, slot 2, the notice.
            script(OPEN_MENU + key("Enter") + key("Down") + key("Enter") + key("Space"));
            start_scenario("@b:test.hgo");
        } else {
            script(key("Space"));
            EXPECT_EQ(resume_saved_game(1), 0);
        }
        EXPECT_EQ(notices().back(), "ロードしました");
        EXPECT_EQ(get_variable("@R", 0), 0x1235);
        EXPECT_EQ(get_variable("@LOCAL", 0), 7);  // the stored local is not restored
        EXPECT_EQ(get_variable("@WRONG", 0), 0);  // the live globals gave way to the stored ones
        EXPECT_EQ(interpreter.scenario_mark, c.mark);
        const MessageWindowParams& p = message_window.params;
        const int16_t want[8] = {12, 311, 56, 80, -1, 7, 8, 2};
        const int16_t got[8] = {p.x, p.y, p.width, p.height, p.frame_style, p.menu_x, p.menu_y, p.menu_style};
        EXPECT_EQ(std::vector<int16_t>(got, got + 8), std::vector<int16_t>(want, want + 8));
    }
}

}  // namespace
