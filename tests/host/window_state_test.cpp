// The window bookkeeping both backends share, through the headless one:
// the sizes a program is told, and what full screen and the strip change.
#include <gtest/gtest.h>

#include <vector>

#include "host/common/window_state.h"
#include "host/headless/headless.h"
#include "host/host.h"

namespace {

// note_size appends here in the order messages come, so a test compares the whole list and catches
// extra messages as well as wrong sizes.
std::vector<std::pair<int, int>> sizes_sent;

intptr_t note_size(HostWindow, uint32_t message, uintptr_t, intptr_t lparam) {
    // WM_SIZE carries the width in the low 16 bits of lparam and the height in the next 16:
    // 0x03200500 gives 1280 and 800.
    if (message == WM_SIZE) sizes_sent.emplace_back(lparam & 0xFFFF, (lparam >> 16) & 0xFFFF);
    return 0;
}

std::pair<int, int> client_size(HostWindow window) {
    // Both numbers start at 0, so a window that has no size reads as 0, 0.
    std::pair<int, int> size;
    host_client_size(window, &size.first, &size.second);
    return size;
}

class WindowState : public ::testing::Test {
protected:
    void SetUp() override {
        headless_reset();
        sizes_sent.clear();
        // Set before the window is created, so a size told during creation would land in
        // sizes_sent too and break the single entry the first test expects.
        host_set_window_proc(note_size);
        window = host_create_window("novari", 640, 400);
    }
    void TearDown() override { headless_reset(); }
    HostWindow window = HOST_NO_WINDOW;
};

TEST_F(WindowState, TheFirstShowingTellsTheSizeOnce) {
    EXPECT_EQ(client_size(window), std::make_pair(640, 400));
    host_show_window(window, true);
    host_show_window(window, false);
    host_show_window(window, true);
    EXPECT_EQ(sizes_sent, (std::vector<std::pair<int, int>>{{640, 400}}));
    EXPECT_EQ(client_size(window + 1), std::make_pair(0, 0));
}

TEST_F(WindowState, ASizeIsKeptOverFullScreenAndRefusedWhenNotPositive) {
    host_show_window(window, true);
    // Drops the 640 by 400 told at the first showing; the list checked at the end then holds only
    // the changes made below.
    sizes_sent.clear();
    host_set_client_size(window, 1280, 800);
    host_set_client_size(window, 0, 800);        // refused
    host_set_client_size(window, 960, -1);       // refused
    host_set_client_size(window + 1, 320, 200);  // not the window
    EXPECT_EQ(client_size(window), std::make_pair(1280, 800));
    ASSERT_TRUE(host_set_full_screen(window, true));
    EXPECT_EQ(client_size(window), std::make_pair(FULL_SCREEN_WIDTH, FULL_SCREEN_HEIGHT));
    host_set_client_size(window, 960, 600);  // for the window, once full screen ends
    EXPECT_EQ(client_size(window), std::make_pair(640, 480));
    ASSERT_TRUE(host_set_full_screen(window, false));
    EXPECT_EQ(client_size(window), std::make_pair(960, 600));
    // The refused sizes and the wrong handle add no entry. 960 by 600, asked for during full
    // screen, is told only when full screen ends, after the 640 by 480 of entering it.
    EXPECT_EQ(sizes_sent, (std::vector<std::pair<int, int>>{{1280, 800}, {640, 480}, {960, 600}}));
}

TEST_F(WindowState, TheStripOverFullScreenComesOnlyInFullScreen) {
    static const HostMenuItem items[] = {
        {HOST_MENU_SUBMENU, 0, "&File"}, {HOST_MENU_COMMAND, 1, "E&xit"}, {HOST_MENU_END, 0, nullptr}};
    // The count of 3 includes the HOST_MENU_END entry.
    ASSERT_TRUE(host_set_menu(window, items, 3, 0));
    EXPECT_EQ(host_menu_bar_height(window), HOST_MENU_BAR_HEIGHT);
    EXPECT_EQ(host_menu_bar_height(window + 1), 0);
    host_show_full_screen_menu(window, true);  // in a window: nothing to show
    EXPECT_FALSE(window_state_menu_shown());
    ASSERT_TRUE(host_set_full_screen(window, true));
    host_show_full_screen_menu(window, true);
    EXPECT_TRUE(window_state_menu_shown());
    ASSERT_TRUE(host_set_full_screen(window, true));  // already: nothing changes
    EXPECT_TRUE(window_state_menu_shown());
    ASSERT_TRUE(host_set_full_screen(window, false));
    ASSERT_TRUE(host_set_full_screen(window, true));  // entered again: the strip hidden
    EXPECT_FALSE(window_state_menu_shown());
}

}  // namespace
