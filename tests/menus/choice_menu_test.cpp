/*
 * Runs the choice menu on the headless screen under scripted input and checks its result, the
 * order of its highlight hooks and the pixels it leaves. A test builds the parameters with menu_of
 * and the input with keys or pointer lines; choose then queues the script, runs the menu and plays
 * out what input is left. The hooks write item indexes to two lists that outlive a test. A run
 * also drops the hooks when it returns, so a test that looks at the hooks of a second run must
 * clear the lists and set the hooks again first.
 */
#include "menus/choice_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/menus/menu_fixture.h"

namespace {

std::vector<int> highlighted;
void note_highlight(int i) { highlighted.push_back(i); }
std::vector<int> restored;
int note_restore(int i) {
    restored.push_back(i);
    return 0;
}

// A menu at x 10, row 11 (pixels 160.., 220..), outside the pointer's start.
ChoiceMenuParams menu_of(std::vector<const char*> items, int min_width = 0, int initial_and_cancel = -1) {
    ChoiceMenuParams p{};
    p.min_width = static_cast<int16_t>(min_width);
    p.count = static_cast<int16_t>(items.size());
    // x counts steps of 16 pixels and row counts lines of 20: 10 * 16 = 160 and 11 * 20 = 220.
    // Item i therefore covers y 220 + 20 * i to 239 + 20 * i, which is where the pointer positions
    // in the tests come from.
    p.x = 10;
    p.row = 11;
    p.cancel_allowed = 1;
    p.initial_and_cancel = static_cast<int16_t>(initial_and_cancel);
    for (size_t i = 0; i < items.size(); ++i) p.items[i] = items[i];
    return p;
}

// "idle", then the key pressed and released, for each key.
std::string keys(std::vector<std::string> names) {
    std::string s;
    // The key that ends a menu leaves its wait and release unplayed; choose runs them afterwards,
    // so the key is not still held when the next menu starts.
    for (const std::string& k : names) s += "idle\npress " + k + "\nwait 2\nrelease " + k + "\n";
    return s;
}

class ChoiceMenu : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        highlighted.clear();
        restored.clear();
        set_choice_highlight_hook(note_highlight);
        set_choice_unhighlight_hook(note_restore);
    }
};

TEST_F(ChoiceMenu, YesNoWidthAndTextPlaces) {
    ChoiceMenuParams p = menu_of({SJ("はい"), SJ("いいえ")}, 12);
    // The width is in steps of 16 pixels, two text columns each. The longer text needs only 6
    // columns, or 3 steps, so the minimum of 12 decides.
    EXPECT_EQ(choice_menu_width(&p), 12);
    EXPECT_EQ(choice_menu_count(&p), 2);
    EXPECT_EQ(choose(p, keys({"Escape"})), -1);
    // Cancelled: both lines stand unhighlighted, the text where the
    // centring puts it, two pixels below each line's top.
    std::vector<uint8_t> menu = rows(220, 40);
    clear_screen(BACKGROUND);
    // The menu is 24 columns wide from column 20. Four columns of text leave (24 - 4) / 2 = 10
    // before them, so column 30; the six of the next line leave 9, so column 29.
    draw_text(30, 222, 15, -1, SJ("はい"));
    draw_text(29, 242, 15, -1, SJ("いいえ"));
    EXPECT_EQ(menu, rows(220, 40));
    // Highlighted, line 0 fills columns 20..43 (pixels 160..351) with 15.
    highlighted.clear();
    set_choice_highlight_hook(note_highlight);
    EXPECT_EQ(choose(p, keys({"Enter"})), 0);
    EXPECT_EQ(highlighted, std::vector<int>{0});
    // A decision leaves the highlight on the screen, unlike the cancel above. The checks take two
    // opposite corners of the fill and then the pixels just outside it.
    EXPECT_EQ(at(160, 220), 15);
    EXPECT_EQ(at(351, 239), 15);
    EXPECT_EQ(at(159, 230), BACKGROUND);
    EXPECT_EQ(at(352, 230), BACKGROUND);
    EXPECT_EQ(at(200, 240), BACKGROUND) << "line 1 is not filled";
}

TEST_F(ChoiceMenu, InitialItemAndCancelResult) {
    struct Case {
        int field;
        const char* key;
        int result;
        int first_highlight;
    };
    // With 0x0100 set, the lowest hex digit is the cancel result and the next one the first item:
    // 0x0121 starts on 2 and cancels to 1, and 257, which is 0x0101, starts on 0 and cancels to 1.
    // A plain 2 serves as both. Neither -1 nor 7 names one of the three items, so the highlight
    // starts on 0, yet -1 is still what cancel returns.
    const Case cases[] = {
        {257, "Enter", 0, 0},    {257, "Escape", 1, 0},    {-1, "Enter", 0, 0}, {-1, "Escape", -1, 0},
        {0x0121, "Enter", 2, 2}, {0x0121, "Escape", 1, 2}, {2, "Escape", 2, 2}, {7, "Enter", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        highlighted.clear();
        set_choice_highlight_hook(note_highlight);
        ChoiceMenuParams p = menu_of({"one", "two", "three"}, 0, c.field);
        EXPECT_EQ(choose(p, keys({c.key})), c.result);
        ASSERT_FALSE(highlighted.empty());
        EXPECT_EQ(highlighted[0], c.first_highlight);
    }
}

TEST_F(ChoiceMenu, PrefixesGiveInkAndBackground) {
    ChoiceMenuParams p = menu_of({"@12*3Yes", "@No", "*Go"});
    // Three columns are one and a half steps of 16 pixels, and the function gives 1. The fill
    // still covers all 24 pixels, x 160 to 183, as the checks below show.
    EXPECT_EQ(choice_menu_width(&p), 1) << "3 columns: the prefixes do not count";
    choose(p, keys({"Escape"}));
    int ink12 = 0, ink0 = 0, fill3 = 0, fill0 = 0;
    for (int y = 220; y < 280; ++y) {
        for (int x = 160; x < 184; ++x) {
            uint8_t c = at(x, y);
            if (y < 240) {
                ink12 += c == 12;
                fill3 += c == 3;
            } else if (y < 260) {
                // This item has no "*", so its line is not filled and the screen shows between the
                // strokes.
                ink0 += c == 0;
                EXPECT_TRUE(c == 0 || c == BACKGROUND) << x << "," << y;
            } else {
                fill0 += c == 0;
            }
        }
    }
    EXPECT_GT(ink12, 20);
    EXPECT_EQ(ink12 + fill3, 24 * 20) << "the whole first line is ink or background";
    EXPECT_GT(ink0, 10) << "\"@\" alone gives ink 0";
    // The text of this line keeps its own ink, so up to 200 of the 480 pixels may differ from the
    // fill.
    EXPECT_GT(fill0, 24 * 20 - 200) << "\"*\" alone fills with 0";
    EXPECT_EQ(at(184, 225), BACKGROUND);
}

TEST_F(ChoiceMenu, KeysWrapAndSeveralAtOnceDoNothing) {
    ChoiceMenuParams p = menu_of({"a", "b", "c"});
    // From item 0, Up wraps to 2, Down wraps to 0, then Down, Tab and Right give 1, 2 and 0. Down
    // and Right pressed together move nothing, Left wraps to 2 and Enter decides it.
    EXPECT_EQ(choose(p, keys({"Up", "Down", "Down", "Tab", "Right"}) +
                            "idle\npress Down\npress Right\nwait 2\nrelease "
                            "Down\nrelease Right\n" +
                            keys({"Left", "Enter"})),
              2);
    EXPECT_EQ(highlighted, (std::vector<int>{0, 2, 0, 1, 2, 0, 2}));
    // Shift+Tab and Backspace go back.
    highlighted.clear();
    set_choice_highlight_hook(note_highlight);
    EXPECT_EQ(choose(p, "idle\npress Shift\npress Tab\nwait 2\nrelease Tab\nrelease Shift\n" +
                            keys({"Backspace", "X"})),
              1);
    EXPECT_EQ(highlighted, (std::vector<int>{0, 2, 1}));
}

TEST_F(ChoiceMenu, HooksAreResetWhenTheMenuReturns) {
    ChoiceMenuParams p = menu_of({"a", "b"});
    EXPECT_EQ(choose(p, keys({"Down", "Enter"})), 1);
    EXPECT_EQ(highlighted, (std::vector<int>{0, 1}));
    // Only the item that was left is restored; the decided item 1 gets no such call.
    EXPECT_EQ(restored, std::vector<int>{0});
    EXPECT_EQ(choose(p, keys({"Down", "Enter"})), 1);
    EXPECT_EQ(highlighted.size(), 2u) << "no hook on the second run";
}

TEST_F(ChoiceMenu, WithoutCancelEscAndTheRightButtonAreIgnored) {
    ChoiceMenuParams p = menu_of({"a", "b"});
    p.cancel_allowed = 0;
    // Item 0 is highlighted until Down, so a result of 1 shows that no earlier input decided or
    // cancelled.
    EXPECT_EQ(
        choose(p, keys({"Escape"}) + "idle\nclick right 500 100\n" + keys({"Numpad0", "Z", "Down", "Space"})),
        1);
}

TEST_F(ChoiceMenu, PointerHighlightsAndDecides) {
    ChoiceMenuParams p = menu_of({"first", "second"});
    // The pointer on line 1 from the start: pointer mode, no keyboard highlight.
    script("move 200 245\n");
    finish_script();
    EXPECT_EQ(choose(p, "idle\nclick left 200 245\n"), 1);
    EXPECT_EQ(highlighted, std::vector<int>{1});
    // Still on line 1; to line 0, back, and off the menu: each leave restores.
    highlighted.clear();
    restored.clear();
    set_choice_highlight_hook(note_highlight);
    set_choice_unhighlight_hook(note_restore);
    EXPECT_EQ(choose(p,
                     "move 200 225\nidle\nmove 200 245\nidle\nmove 500 "
                     "100\nidle\nclick right 500 100\n"),
              -1);
    EXPECT_EQ(highlighted, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(restored, (std::vector<int>{1, 0, 1}));
}

TEST_F(ChoiceMenu, ClickOutsideCancelsOnlyWhenAsked) {
    ChoiceMenuParams p = menu_of({"first", "second"}, 0, 257);
    EXPECT_EQ(choose(p,
                     "move 200 225\nidle\nmove 500 100\nidle\nclick left 500 "
                     "100\nidle\nclick left 200 245\n"),
              1)
        << "the outside click did nothing; the item decided";
    // The same outside click now ends the menu with the cancel result of 257, which is 1; 0x0100
    // below makes that result 0.
    p.decide_outside_cancels = 1;
    EXPECT_EQ(choose(p, "move 200 225\nidle\nmove 500 100\nidle\nclick left 500 100\n"), 1)
        << "the cancel result";
    p.initial_and_cancel = 0x0100;
    EXPECT_EQ(choose(p, "move 200 225\nidle\nmove 500 100\nidle\nclick left 500 100\n"), 0);
}

TEST_F(ChoiceMenu, KeysOverAnItemDoNothingAndOffTheItemsSwitchToKeyboard) {
    ChoiceMenuParams p = menu_of({"first", "second", "third"});
    script("move 200 245\n");
    finish_script();
    EXPECT_EQ(choose(p, keys({"Down", "Down"}) + "move 500 100\n" + keys({"Down", "Down", "Enter"})), 1);
    // Line 1 under the pointer; the first key off the items only switches to
    // the keyboard, which starts from the initial item 0.
    EXPECT_EQ(highlighted, (std::vector<int>{1, 0, 1}));
}

TEST_F(ChoiceMenu, KeyboardHighlightGoesWhenThePointerComesOnAnItem) {
    ChoiceMenuParams p = menu_of({"first", "second", "third"});
    EXPECT_EQ(choose(p, keys({"Down"}) + "move 200 265\nidle\nclick left 200 265\n"), 2);
    EXPECT_EQ(highlighted, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(restored, (std::vector<int>{0, 1}));
}

TEST_F(ChoiceMenu, LongItemsAreCutToSeventySixColumns) {
    std::string long_text(90, 'W');
    std::string sjis_text;
    for (int i = 0; i < 40; ++i) sjis_text += SJ("あ");
    sjis_text.insert(0, "a");  // the 38th character would straddle column 76
    ChoiceMenuParams p = menu_of({long_text.c_str(), sjis_text.c_str()});
    // The widest menu takes 38 * 16 = 608 pixels, which fits in the 640 of a row only from near
    // the left edge.
    p.x = 0;
    EXPECT_EQ(choice_menu_width(&p), 38);
    EXPECT_EQ(choose(p, keys({"Down", "Enter"})), 1);
    for (int y = 240; y < 260; ++y) {
        EXPECT_EQ(at(607, y), 15) << "the highlight ends at column 76";
        EXPECT_EQ(at(608, y), BACKGROUND);
    }
    for (int y = 220; y < 260; ++y)
        for (int x = 616; x < 640; ++x)
            ASSERT_EQ(at(x, y), BACKGROUND) << "the text is cut at the menu's width";
}

}  // namespace
