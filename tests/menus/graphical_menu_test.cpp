#include "menus/graphical_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/frame_buffer.h"
#include "display/palette.h"
#include "display/presentation.h"
#include "host/common/event_log.h"
#include "host/headless/headless.h"
#include "platform/input.h"
#include "platform/message_pump.h"
#include "platform/timer.h"
#include "resources/program.h"
#include "resources/resource.h"
#include "tests/menus/menu_fixture.h"
#include "tools/lib/gmw_builder.h"

namespace {

constexpr int MENU = 3, OTHER = 7, LOOK = 9;

GmwPicture plain(int width, int height, uint8_t colour) {
    GmwPicture p;
    p.present = true;
    p.width = width;
    p.height = height;
    p.pixels.assign(size_t(width) * height, colour);
    return p;
}

GmwButton button(int id, int x, int y, int w, int h, int look, int left, int right, int up, int down) {
    return GmwButton{int16_t(id), int16_t(x),    int16_t(y),     int16_t(w),  int16_t(h),   int16_t(look),
                     0,           int16_t(left), int16_t(right), int16_t(up), int16_t(down)};
}

// Origin column 10, row 100. Button 1 (pixels 80..111, 100..119) takes its
// look from the other buffer, button 2 (112..143) draws picture 1, button 3
// (80..143, 140..159) has no look. Cancel gives 4; no outside decide.
GmwMenu sample_menu() {
    GmwMenu m;
    GmwHeader& h = m.header;
    h.initial = 1;
    h.menu_width = 3;
    h.menu_height = 2;
    h.default_x = 10;
    h.default_y = 100;
    h.cancel_allowed = 1;
    h.cancel_result = 4;
    h.outside_allowed = 0;
    h.outside_result = 9;
    for (GmwButton& b : h.buttons) b = GmwButton{GMW_END_ID};
    h.buttons[0] = button(1, 0, 0, 4, 20, -1, 3, 2, 2, 3);
    h.buttons[1] = button(2, 4, 0, 4, 20, 1, 1, 1, 3, 3);
    h.buttons[2] = button(3, 0, 40, 8, 20, 0, 3, 3, 1, 1);
    m.captions = {{1, SJ("ロード")}, {2, SJ("スタート")}};
    m.pictures[0] = plain(64, 60, MENU);
    m.pictures[1] = plain(32, 20, LOOK);
    return m;
}

std::vector<std::string> hooks;
void on_highlight() {
    const MenuItemInfo* item = current_menu_item();
    hooks.push_back("hi " + std::to_string(item->id) + " " +
                    (item->caption ? std::string(item->caption) : "-"));
}
void on_unhighlight() { hooks.push_back("un " + std::to_string(current_menu_item()->id)); }

class GraphicalMenu : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        draw_buffer(1);
        clear_screen(OTHER);
        draw_buffer(0);
        clear_screen(BACKGROUND);
        hooks.clear();
        put(sample_menu());
    }
    void put(const GmwMenu& menu) {
        std::string error;
        std::vector<uint8_t> file = build_gmw_file(menu, &error);
        ASSERT_FALSE(file.empty()) << error;
        put_bytes(file);
    }
    void put_bytes(const std::vector<uint8_t>& file) {
        view->dir.write("medium/MENU.GMW", std::string(file.begin(), file.end()));
    }
    // Runs the script up to the menu's start (a pointer placed), then the menu.
    int run(const std::string& before, const std::string& during, int x = -1, int y = -1, int initial = -1) {
        if (!before.empty()) {
            script(before);
            finish_script();
        }
        script(during);
        set_menu_highlight_hook(on_highlight);
        set_menu_unhighlight_hook(on_unhighlight);
        int result = run_graphical_menu("@a:menu.gmw", x, y, initial);
        finish_script();
        return result;
    }
};

std::string keys(std::vector<std::string> names) {
    std::string s;
    for (const std::string& k : names) s += "idle\npress " + k + "\nwait 2\nrelease " + k + "\n";
    return s;
}

using Hooks = std::vector<std::string>;

}  // namespace

TEST_F(GraphicalMenu, OriginFromTheFileWhenXIsMinusOne) {
    EXPECT_EQ(run("", keys({"Escape"}), -1, 50), 4);
    EXPECT_EQ(at(80, 100), MENU);
    EXPECT_EQ(at(80, 99), BACKGROUND) << "row 50 is ignored";
    EXPECT_EQ(at(79, 100), BACKGROUND);
    clear_screen(BACKGROUND);
    EXPECT_EQ(run("", keys({"Escape"}), 20, 30), 4);
    EXPECT_EQ(at(160, 30), MENU);
    EXPECT_EQ(at(80, 100), BACKGROUND);
}

TEST_F(GraphicalMenu, KeyboardWalksTheNeighboursAndDrawsEachLook) {
    // Starts on the initial button 1 (the pointer is at 0,0, off every button).
    script(keys({"Right"}));
    set_menu_highlight_hook(on_highlight);
    set_menu_unhighlight_hook(on_unhighlight);
    ASSERT_TRUE(load_graphical_menu("@a:menu.gmw", -1, -1, -1));
    // Checked from inside the run through the hooks: the look of the
    // highlighted button stands while it is highlighted.
    static std::vector<int> looks;
    looks.clear();
    set_menu_highlight_hook([] {
        on_highlight();
        looks.push_back(*pixel_ptr(85, 105));
        looks.push_back(*pixel_ptr(120, 105));
    });
    script(keys({"Right", "Down", "Tab", "Enter"}));
    int result = run_loaded_menu();
    free_graphical_menu();
    finish_script();
    EXPECT_EQ(result, 1);
    // The unhighlight hook still sees the button it leaves.
    EXPECT_EQ(hooks,
              (Hooks{"hi 1 " + std::string(SJ("ロード")), "un 1", "hi 2 " + std::string(SJ("スタート")),
                     "un 2", "hi 3 -", "un 3", "hi 1 " + std::string(SJ("ロード"))}));
    EXPECT_EQ(looks, (std::vector<int>{OTHER, MENU, MENU, LOOK, MENU, MENU, OTHER, MENU}));
    // Decided: the chosen button shows its normal look again.
    EXPECT_EQ(at(85, 105), MENU);
    EXPECT_EQ(current_menu_item()->id, 1);
}

TEST_F(GraphicalMenu, PointerMovesFromButtonToButtonAndClicks) {
    EXPECT_EQ(run("move 85 105\n", "idle\nmove 120 105\nidle\nclick left 120 105\n"), 2);
    EXPECT_EQ(hooks,
              (Hooks{"hi 1 " + std::string(SJ("ロード")), "un 1", "hi 2 " + std::string(SJ("スタート"))}));
    EXPECT_EQ(at(85, 105), MENU);
    EXPECT_EQ(at(120, 105), MENU) << "the chosen button's look was put back";
    // A look of 0 changes nothing but still runs the hook.
    hooks.clear();
    EXPECT_EQ(run("move 90 150\n", "idle\nclick left 90 150\n"), 3);
    EXPECT_EQ(hooks, Hooks{"hi 3 -"});
}

TEST_F(GraphicalMenu, CancelAndOutsideDecideFollowTheHeader) {
    struct Case {
        int cancel_allowed, outside_allowed;
        const char* input;
        int result;
    } cases[] = {
        // A right click with cancel not allowed does nothing; the next decide ends the menu.
        {0, 0, "idle\nclick right 85 105\nidle\nclick left 85 105\n", 1},
        {1, 0, "idle\nclick right 85 105\n", 4},
        // A decide on empty picture: the outside result only when allowed.
        {1, 1, "idle\nmove 300 300\nidle\nclick left 300 300\n", 9},
        {1, 0, "idle\nmove 300 300\nidle\nclick left 300 300\nidle\nclick right 300 300\n", 4},
    };
    for (const Case& c : cases) {
        GmwMenu m = sample_menu();
        m.header.cancel_allowed = int16_t(c.cancel_allowed);
        m.header.outside_allowed = int16_t(c.outside_allowed);
        put(m);
        clear_screen(BACKGROUND);
        EXPECT_EQ(run("move 85 105\n", c.input), c.result) << c.input;
        EXPECT_EQ(at(85, 105), MENU) << "normal look after " << c.input;
    }
}

TEST_F(GraphicalMenu, NoButtonsStartsInKeyboardModeAndDecideGivesTheInitialId) {
    GmwMenu m = sample_menu();
    m.header.buttons[0].id = GMW_END_ID;
    m.header.initial = 7;
    put(m);
    EXPECT_EQ(run("move 85 105\n", keys({"Enter"})), 7);
    EXPECT_EQ(hooks, Hooks{});
    // A neighbour that names no button leaves nothing highlighted: decide is
    // then refused (no outside decide) until cancel.
    m = sample_menu();
    m.header.buttons[0].right = 42;
    put(m);
    hooks.clear();
    EXPECT_EQ(run("move 300 300\n", keys({"Right", "Enter", "Escape"})), 4);
    EXPECT_EQ(hooks, (Hooks{"hi 1 " + std::string(SJ("ロード")), "un 1"}));
}

TEST_F(GraphicalMenu, KeysReachARecordAfterTheListsEndOnlyWhenItsSizeFits) {
    // Records after the end marker are not checked by the load; the keys can
    // still name them. One that fits is highlighted; one whose size could
    // not be on the picture (a fuzzed file: width -3) changes nothing.
    struct Case {
        int width;
        Hooks hooks;
    };
    const std::string load = "hi 1 " + std::string(SJ("ロード"));
    Case cases[] = {
        {4, {load, "un 1", "hi 6 -"}},
        {-3, {load, "un 1"}},
    };
    for (const Case& c : cases) {
        GmwMenu m = sample_menu();
        m.header.buttons[0].right = 6;
        m.header.buttons[5] = button(6, 0, 0, c.width, 20, -1, 1, 1, 1, 1);
        put(m);
        hooks.clear();
        EXPECT_EQ(run("move 300 300\n", keys({"Right", "Escape"})), 4) << c.width;
        EXPECT_EQ(hooks, c.hooks) << c.width;
    }
}

TEST_F(GraphicalMenu, CurrentItemWithoutHighlight) {
    EXPECT_EQ(current_menu_item()->id, -1);
    EXPECT_EQ(current_menu_item()->caption, nullptr);
    // Left by the pointer: none again, and no caption.
    static std::vector<std::string> seen;
    seen.clear();
    set_menu_unhighlight_hook([] { seen.push_back(current_menu_item()->caption ? "caption" : "-"); });
    ASSERT_TRUE(load_graphical_menu("@a:menu.gmw", -1, -1, -1));
    script("move 85 105\nidle\nmove 300 300\nidle\nclick right 300 300\n");
    EXPECT_EQ(run_loaded_menu(), 4);
    // The keys' highlight given up for the pointer, then the pointer leaving
    // button 1: each time the hook still sees the button it leaves.
    EXPECT_EQ(seen, (std::vector<std::string>{"caption", "caption"}));
    EXPECT_EQ(current_menu_item()->id, 4) << "after the run: its result";
    free_graphical_menu();
}

TEST_F(GraphicalMenu, DamagedFilesAreRefusedWithABox) {
    std::string error;
    std::vector<uint8_t> good = build_gmw_file(sample_menu(), &error);
    GmwHeader header;
    parse_gmw_header(good.data(), &header);
    GmwLayout layout = gmw_layout(header);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> not_block = good, too_wide = good;
    not_block[layout.picture_offsets[1]] = 'X';
    too_wide[GMW_BUTTONS_OFFSET + 6] = 81;  // the first button's width
    Case cases[] = {
        {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 539)},
        {"cut captions", std::vector<uint8_t>(good.begin(), good.begin() + 545)},
        {"cut picture", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"no block", not_block},
        {"wide button", too_wide},
    };
    for (const Case& c : cases) {
        put_bytes(c.bytes);
        headless_reset();
        EXPECT_EQ(run("", ""), GRAPHICAL_MENU_REFUSED) << c.what;
        std::string log;
        for (const std::string& line : event_log_lines()) log += line + "\n";
        EXPECT_NE(log.find("box [novari] メニューファイルが壊れています menu.gmw -> OK"), std::string::npos)
            << c.what << "\n"
            << log;
        EXPECT_EQ(loaded_menu_header(), nullptr);
    }
}

TEST_F(GraphicalMenu, FileCheckAndCaptionLookup) {
    std::string error;
    std::vector<uint8_t> good = build_gmw_file(sample_menu(), &error);
    EXPECT_TRUE(check_gmw_file(good.data(), good.size(), &error)) << error;
    const char block[] = "ab\0cd";
    EXPECT_STREQ(gmw_caption_text(block, 6, 3), "cd");
    EXPECT_EQ(gmw_caption_text(block, 5, 3), nullptr) << "no zero inside the block";
    EXPECT_EQ(gmw_caption_text(block, 6, -1), nullptr);
    EXPECT_EQ(gmw_caption_text(block, 6, 6), nullptr);
    // Equal captions share their place.
    GmwMenu m = sample_menu();
    m.captions.push_back({3, SJ("ロード")});
    std::vector<uint8_t> file = build_gmw_file(m, &error);
    parse_gmw_header(file.data(), &m.header);
    EXPECT_EQ(m.header.captions[2].offset, m.header.captions[0].offset);
}
