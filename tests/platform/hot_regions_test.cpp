/*
 * Feeds pointer moves, buttons and keys to the hot region tracker and checks which handlers run,
 * in what order and with which coordinates. The handlers add lines to one shared list, which
 * pass() empties before it posts a pointer move and runs a single tracking pass. Region handlers
 * are given the region's top left corner on the screen, fallbacks the pointer's position. The
 * tracker remembers the region it is in, so the passes within a test build on each other.
 */
#include "display/hot_regions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "platform/input.h"
#include "platform/message_pump.h"
#include "platform/timer.h"
#include "resources/program.h"
#include "resources/system_reset.h"

namespace {

std::vector<std::string> calls;

void record(const char* what, int x, int y) {
    calls.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
}
void enter(int x, int y) { record("enter", x, y); }
void leave(int x, int y) { record("leave", x, y); }
void decide(int x, int y) { record("decide", x, y); }
void cancel(int x, int y) { record("cancel", x, y); }
void fallback_decide(int x, int y) { record("fallback-decide", x, y); }
void fallback_cancel(int x, int y) { record("fallback-cancel", x, y); }

class HotRegionTest : public ::testing::Test {
protected:
    void SetUp() override {
        system_reset();
        headless_reset();
        host_set_window_proc(main_window_proc);
        install_keyboard_handler();
        install_mouse_handler();
        calls.clear();
        // Two regions side by side at origin (100, 50), then a null, then one never found.
        set = HotRegionSet{100, 50, "TEST", {&first, &second, nullptr, &hidden}};
        // The fallbacks must go in first: setting them also forgets the current region and returns
        // to the default set, which has no regions.
        set_hot_region_fallbacks(fallback_decide, fallback_cancel);
        set_hot_region_set(&set);
    }

    // One pass with the pointer at (x, y) and these buttons held.
    std::vector<std::string> pass(int x, int y, uintptr_t buttons = 0) {
        calls.clear();
        host_post_message(1, WM_MOUSEMOVE, buttons, static_cast<intptr_t>((y << 16) | x));
        track_hot_regions();
        return calls;
    }

    HotRegion first{0, 0, 20, 10, enter, leave, decide, cancel};
    HotRegion second{20, 0, 20, 10, enter, leave, decide, cancel};
    // Covers x 100 to 149 and y 150 to 199 on the screen, so the pass at (110, 160) would find it
    // if the null before it did not end the list.
    HotRegion hidden{0, 100, 50, 50, enter, leave, decide, cancel};
    HotRegionSet set{};
};

using Calls = std::vector<std::string>;

TEST_F(HotRegionTest, EnterDecideMoveAcrossAndLeave) {
    EXPECT_EQ(pass(105, 55, MK_LBUTTON), Calls{"enter 100,50"});  // no decide in the entering pass
    EXPECT_EQ(pass(106, 55, MK_LBUTTON), Calls{"decide 100,50"});
    EXPECT_EQ(pass(107, 55, MK_LBUTTON), Calls{"decide 100,50"});  // held: again every pass
    // x 120 is the first column of the second region (100 + 20) and y 59 its last row (50 + 10 -
    // 1). The entering pass ignores the held right button.
    EXPECT_EQ(pass(120, 59, MK_RBUTTON), (Calls{"leave 100,50", "enter 120,50"}));
    EXPECT_EQ(pass(139, 59, MK_RBUTTON | MK_LBUTTON), (Calls{"decide 120,50", "cancel 120,50"}));
    EXPECT_EQ(pass(140, 59), Calls{"leave 120,50"});  // right edge is outside
    EXPECT_EQ(pass(300, 300, MK_LBUTTON | MK_RBUTTON),
              (Calls{"fallback-decide 300,300", "fallback-cancel 300,300"}));
}

TEST_F(HotRegionTest, TheMiddleButtonPlaysNoPartButTheKeysDo) {
    pass(105, 55);
    EXPECT_EQ(pass(105, 55, MK_MBUTTON), Calls{});
    host_post_message(1, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(pass(105, 55), Calls{"cancel 100,50"});
    // Escape has to go up first, or its cancel would be reported along with the decide.
    host_post_message(1, WM_KEYUP, VK_ESCAPE, 0);
    host_post_message(1, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(pass(105, 55), Calls{"decide 100,50"});
}

TEST_F(HotRegionTest, RegionsAfterTheFirstNullAndEmptyRegionsAreNeverFound) {
    EXPECT_EQ(pass(110, 160), Calls{});
    // The set holds pointers, so this change takes effect at once; x 120 now lies in neither
    // region.
    second.width = 0;
    EXPECT_EQ(pass(120, 55), Calls{});
    EXPECT_EQ(pointer_over_hot_region(), 0);
    EXPECT_EQ(pass(119, 59), Calls{"enter 100,50"});
    EXPECT_EQ(pointer_over_hot_region(), 1);
}

TEST_F(HotRegionTest, NewFallbacksForgetTheCurrentRegion) {
    pass(105, 55);
    HotRegionSet other{100, 50, "OTHER", {&second}};
    set_hot_region_fallbacks(nullptr, nullptr);
    set_hot_region_set(&other);
    EXPECT_EQ(pass(125, 55), Calls{"enter 120,50"});  // and no leave of the old set's region
    EXPECT_EQ(pass(0, 0, MK_LBUTTON | MK_RBUTTON), Calls{"leave 120,50"});
    EXPECT_EQ(pass(0, 0, MK_RBUTTON), Calls{});  // null fallbacks: nothing
}

void decide_and_start_over(int x, int y) {
    record("decide", x, y);
    set_hot_region_fallbacks(nullptr, nullptr);  // the menu ends and another begins
}

TEST_F(HotRegionTest, AHandlerThatResetsTheTrackerEndsThePassSafely) {
    first.on_decide = decide_and_start_over;
    pass(105, 55);
    // The cancel still goes to the region found in this pass, although the decide handler has just
    // replaced both the set and the fallbacks.
    EXPECT_EQ(pass(105, 55, MK_LBUTTON | MK_RBUTTON), (Calls{"decide 100,50", "cancel 100,50"}));
    set_hot_region_set(&set);
    EXPECT_EQ(pass(105, 55), Calls{"enter 100,50"});  // forgotten: entered afresh
}

TEST_F(HotRegionTest, PointerOverARegionChangesNothing) {
    host_post_message(1, WM_MOUSEMOVE, 0, (55 << 16) | 105);
    // Had this query marked the region as entered, the next pass would report nothing.
    EXPECT_EQ(pointer_over_hot_region(), 1);
    EXPECT_EQ(pass(105, 55), Calls{"enter 100,50"});
}

TEST_F(HotRegionTest, TheDefaultSetHasNoRegions) {
    set_hot_region_fallbacks(fallback_decide, nullptr);
    // (105, 55) is inside the first region of the fixture's set, which the call above has dropped.
    EXPECT_EQ(pass(105, 55, MK_LBUTTON), Calls{"fallback-decide 105,55"});
    EXPECT_EQ(pointer_over_hot_region(), 0);
}

}  // namespace
