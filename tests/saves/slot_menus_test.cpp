// The slot menus and the main menu's load of a slot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "saves/slot_menus.h"
#include "scenario/interpreter.h"
#include "scenario/message_window.h"
#include "scenario/variables.h"
#include "tests/saves/saves_helpers.h"
#include "tools/lib/edo_encoder.h"

namespace {

struct SlotMenus : SavesTest {
    void script(const std::string& text) const {
        answer_notices(0);  // what is left of the last script
        ASSERT_TRUE(headless_set_script(text.c_str(), "test"));
    }
};

std::string key(const char* name) {
    return std::string("idle\npress ") + name + "\nwait 2\nrelease " + name + "\n";
}

TEST_F(SlotMenus, SavingOffersFourSlotsAndLoadingFive) {
    struct Case {
        int (*choose)();
        std::string keys;
        int slot;
    } cases[] = {
        {choose_save_slot, key("Up") + key("Enter"), 3},  // up from the first is the last
        {choose_load_slot, key("Up") + key("Enter"), 4},  // the autosave
        {choose_load_slot, key("Down") + key("Enter"), 1},
        {choose_save_slot, key("Escape"), -1},
    };
    for (const Case& c : cases) {
        script(c.keys);
        EXPECT_EQ(c.choose(), c.slot) << c.keys;
    }
}

TEST_F(SlotMenus, AHandMadeSaveResumesAtItsPc) {
    std::vector<uint8_t> pixels(640 * 400, 3);
    std::vector<uint8_t> waku = encode_edo(EdoPicture{640, 400, pixels.data(), {}}, EdoEncodeOptions{});
    dirs.dir.write("medium/WAKU.EDO", std::string(waku.begin(), waku.end()));
    ScenarioBuilder b;
    b.label_entry("MAIN");
    b.expr("1").set("@WRONG").end_game();
    uint16_t resume_at = b.here();
    b.expr("@FLAG 1 +").set("@R").expr("_L 7 +").set("@LOCAL").end_game();
    std::vector<uint8_t> file = b.build();
    dirs.dir.write("medium/TEST.HGO", std::string(file.begin(), file.end()));

    HandMadeRecord r = sample_record(resume_at, "@b:test.hgo", 9);
    r.window[0] = 1;  // a message window of its own, which the load replaces
    write_c("data2.sav", r.bytes());

    answer_notices(1);
    EXPECT_EQ(resume_saved_game(1), 0);
    EXPECT_EQ(notices(), std::vector<std::string>{"ロードしました"});
    EXPECT_EQ(get_variable("@R", 0), 0x1235);
    EXPECT_EQ(get_variable("@LOCAL", 0), 7);  // the stored local is not restored
    EXPECT_EQ(get_variable("@WRONG", 0), 0);
    EXPECT_EQ(interpreter.scenario_mark, 9);
    const MessageWindowParams& p = message_window.params;
    EXPECT_EQ(p.x, 12);
    EXPECT_EQ(p.menu_x, 7);
    EXPECT_EQ(p.menu_y, 8);
    EXPECT_EQ(p.menu_style, 2);

    answer_notices(1);
    EXPECT_EQ(resume_saved_game(3), 1);  // no file: nothing runs
    EXPECT_EQ(notices().back(), "その番号にはセーブされていません");
}

}  // namespace
