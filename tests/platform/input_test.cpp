/*
 * Posts key and mouse messages to the window, directly or from a headless script, and checks what
 * the input functions then report. The queries and waits take in waiting messages themselves, so a
 * test can post and ask without pumping. Elapsed times are exact, at 20 ms a tick. Key state
 * carries over between table cases, so the cases clear or release their keys. A wait that nothing
 * can end, because the script is used up, ends the process, which is why some scripts finish with
 * a long wait.
 */
#include "platform/input.h"

#include <gtest/gtest.h>

#include "display/presentation.h"
#include "host/headless/headless.h"
#include "platform/message_pump.h"
#include "platform/timer.h"
#include "resources/program.h"
#include "resources/system_reset.h"

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        system_reset();
        headless_reset();
        host_set_window_proc(main_window_proc);
        install_keyboard_handler();
        install_mouse_handler();
    }
    void TearDown() override { system_reset(); }

    static void key(int vk, bool down) { host_post_message(1, down ? WM_KEYDOWN : WM_KEYUP, vk, 0); }
    static void mouse(uint32_t message, uintptr_t buttons, int x, int y) {
        host_post_message(1, message, buttons, static_cast<intptr_t>((y << 16) | x));
    }
    // Runs a script until it has nothing left; false when it does not parse.
    static void script(const char* text) { ASSERT_TRUE(headless_set_script(text, "test")); }
};

TEST_F(InputTest, OnlyTrackedKeysShowAsHeld) {
    struct Case {
        int vk;
        int held;
    } cases[] = {
        {VK_BACK, 1}, {VK_TAB, 1},   {VK_CLEAR, 1}, {VK_RETURN, 1}, {VK_ESCAPE, 1},  {VK_SPACE, 1},
        {VK_DOWN, 1}, {0x29, 0},     {0x2C, 0},     {VK_INSERT, 1}, {'8', 1},        {'9', 0},
        {0x3A, 0},    {0x40, 1},     {'Z', 1},      {0x5B, 0},      {VK_NUMPAD0, 1}, {VK_DIVIDE, 1},
        {VK_F1, 0},   {VK_SHIFT, 0}, {0x7F, 0},     {0xE5, 0},
    };
    for (const Case& c : cases) {
        clear_keys();
        key(c.vk, true);
        EXPECT_EQ(any_key_down(), c.held) << std::hex << c.vk;
        key(c.vk, false);
        EXPECT_EQ(any_key_down(), 0) << std::hex << c.vk;
    }
}

TEST_F(InputTest, KeysGiveTheirPadBits) {
    struct Case {
        int vk;
        int bits;
    } cases[] = {
        {VK_ESCAPE, PAD_CANCEL},     {VK_NUMPAD0, PAD_CANCEL},
        {VK_INSERT, PAD_CANCEL},     {'Z', PAD_CANCEL},
        {VK_SPACE, PAD_DECIDE},      {VK_RETURN, PAD_DECIDE},
        {'X', PAD_DECIDE},           {VK_RIGHT, PAD_RIGHT},
        {VK_NUMPAD0 + 6, PAD_RIGHT}, {VK_LEFT, PAD_LEFT},
        {VK_NUMPAD0 + 4, PAD_LEFT},  {VK_DOWN, PAD_DOWN},
        {VK_NUMPAD0 + 2, PAD_DOWN},  {VK_UP, PAD_UP},
        {VK_NUMPAD0 + 8, PAD_UP},    {VK_TAB, PAD_TAB},
        {VK_BACK, PAD_BACK_TAB},     {'A', 0},
    };
    for (const Case& c : cases) {
        // The cases post no key-up, so without this the bits of one key would be added to those of
        // the next.
        clear_keys();
        key(c.vk, true);
        EXPECT_EQ(read_pad(), c.bits) << std::hex << c.vk;
    }
    clear_keys();
    key(VK_SPACE, true);
    key(VK_UP, true);
    EXPECT_EQ(read_pad(), PAD_DECIDE | PAD_UP);
}

// Which bit Tab gives is fixed when Tab goes down, so Shift released before the pad is read still
// gives PAD_BACK_TAB, and Shift pressed after Tab is ignored.
TEST_F(InputTest, ShiftCountsAsItStoodWhenTabWasPressed) {
    struct Case {
        const char* script;
        int pad;
    } cases[] = {
        {"press Shift\npress Tab\nrelease Shift\nwait 1", PAD_BACK_TAB},
        {"press Tab\npress Shift\nwait 1", PAD_TAB},
        {"press Shift\nrelease Shift\npress Tab\nwait 1", PAD_TAB},
    };
    for (const Case& c : cases) {
        system_reset();
        headless_reset();
        install_keyboard_handler();
        install_mouse_handler();
        script(c.script);
        wait_ticks(1);
        EXPECT_EQ(read_pad(), c.pad) << c.script;
    }
}

TEST_F(InputTest, ShiftTabIsBackTabUntilTabIsReleased) {
    script("press Shift\npress Tab\nwait 1\nrelease Shift\nwait 1\nrelease Tab\nwait 1");
    // Each tick runs the script as far as its next wait, so the three waits here stop after the
    // Tab press, the Shift release and the Tab release.
    wait_ticks(1);
    EXPECT_EQ(read_pad(), PAD_BACK_TAB);
    wait_ticks(1);  // Shift released: still back tab
    EXPECT_EQ(read_pad(), PAD_BACK_TAB);
    wait_ticks(1);
    EXPECT_EQ(read_pad(), 0);
    EXPECT_EQ(any_key_down(), 0);
}

// A key let go while another window has the focus sends no key-up here, so it would stay held if
// the focus messages did not clear it.
TEST_F(InputTest, FocusChangesClearTheKeys) {
    for (uint32_t message : {WM_KILLFOCUS, WM_SETFOCUS}) {
        key('A', true);
        EXPECT_EQ(any_key_down(), 1);
        host_post_message(1, message, 0, 0);
        EXPECT_EQ(any_key_down(), 0);
    }
}

// 0x1FF is beyond the 256 virtual-key codes, yet a key message carrying it is still claimed with
// 1.
TEST_F(InputTest, KeyMessagesAreClaimedWhateverTheCode) {
    EXPECT_EQ(keyboard_handler(1, WM_KEYDOWN, 0x1FF, 0), 1);
    EXPECT_EQ(keyboard_handler(1, WM_KEYUP, 0x1FF, 0), 1);
    EXPECT_EQ(keyboard_handler(1, WM_CHAR, 'a', 0), 0);
    EXPECT_EQ(mouse_handler(1, WM_CHAR, 0, 0), 0);
    EXPECT_EQ(mouse_handler(1, 0x0203 /* double click */, MK_LBUTTON, 0), 0);
}

TEST_F(InputTest, TheMouseStartsInTheMiddle) {
    const MouseState* m = read_mouse();
    EXPECT_EQ(m->x, 320);
    EXPECT_EQ(m->y, 200);
    EXPECT_EQ(m->left + m->right + m->middle, 0);
}

// The flags set all three buttons, then the message overrides the one it names: WM_LBUTTONUP with
// MK_LBUTTON | MK_RBUTTON gives left 0, right 1. Buttons without a flag are cleared, so no case
// inherits from the one before.
TEST_F(InputTest, ButtonsFollowTheFlagsAndTheMessage) {
    struct Case {
        uint32_t message;
        uintptr_t flags;
        int left, right, middle;
    } cases[] = {
        {WM_MOUSEMOVE, MK_LBUTTON | MK_MBUTTON, 1, 0, 1},
        {WM_LBUTTONDOWN, 0, 1, 0, 0},
        {WM_LBUTTONUP, MK_LBUTTON | MK_RBUTTON, 0, 1, 0},
        {WM_RBUTTONDOWN, 0, 0, 1, 0},
        {WM_RBUTTONUP, MK_RBUTTON, 0, 0, 0},
        {WM_MBUTTONDOWN, MK_SHIFT, 0, 0, 1},
        {WM_MBUTTONUP, MK_MBUTTON | MK_LBUTTON, 1, 0, 0},
    };
    for (const Case& c : cases) {
        mouse(c.message, c.flags, 10, 20);
        const MouseState* m = read_mouse();
        EXPECT_EQ(m->left, c.left) << c.message;
        EXPECT_EQ(m->right, c.right) << c.message;
        EXPECT_EQ(m->middle, c.middle) << c.message;
    }
}

TEST_F(InputTest, PositionsScaleFromTheClientAndClamp) {
    struct Case {
        int width, height, cx, cy, x, y;
    } cases[] = {
        {640, 400, 0, 0, 0, 0},           {640, 400, 639, 399, 639, 399},
        {1280, 800, 639, 399, 319, 199},  {1280, 800, 1279, 799, 639, 399},
        {960, 600, 959, 599, 639, 399},   {960, 600, 481, 300, 320, 200},
        {640, 400, 700, 450, 639, 399},  // beyond the client: clamped
        {1280, 800, 2000, 900, 639, 399}, {640, 400, 0xFFFF, 0xFFFF, 639, 399},
    };
    for (const Case& c : cases) {
        int32_t x = -1, y = -1;
        ClientLayout layout{c.width, c.height, false, 0, 0, 0, false};
        map_client_point(layout, c.cx, c.cy, &x, &y);
        EXPECT_EQ(x, c.x) << c.width << " " << c.cx;
        EXPECT_EQ(y, c.y) << c.height << " " << c.cy;
    }
}

// In full screen y is cy minus picture_top, held within 0 to 399: 470 - 40 = 430 gives 399, and 25
// - 40 gives 0. The strip change returned depends on menu_shown too: a hidden strip comes in only
// over its own rows, so row 19 shows it and row 25 does not, while a shown one goes out once the
// pointer is over the picture.
TEST_F(InputTest, FullScreenPositionsTakeThePictureTopAndMoveTheStrip) {
    struct Case {
        bool menu_shown;
        int picture_top, cx, cy, x, y;
        int strip;  // 0 = unchanged, 1 = shown, -1 = hidden
    } cases[] = {
        {false, 40, 100, 40, 100, 0, 0},
        {false, 40, 100, 439, 100, 399, 0},
        {false, 40, 100, 470, 100, 399, 0},
        {false, 40, 100, 25, 100, 0, 0},  // in the band, below the strip's rows
        {false, 40, 100, 19, 100, 0, 1},  // in the strip's rows: it slides in
        {true, 20, 100, 0, 100, 0, 0},    // in the band under the strip: it stays
        {true, 20, 100, 20, 100, 0, -1},  // over the picture: it slides out
        {true, 20, 700, 30, 639, 10, -1},
        {true, 20, 100, 0xFFFB, 100, 399, -1},
    };
    for (const Case& c : cases) {
        int32_t x = -1, y = -1;
        ClientLayout layout{640, 480, true, c.picture_top, 40, 20, c.menu_shown};
        int strip = map_client_point(layout, c.cx, c.cy, &x, &y);
        EXPECT_EQ(x, c.x) << c.cy;
        EXPECT_EQ(y, c.y) << c.cy;
        EXPECT_EQ(strip, c.strip) << c.cy;
    }
}

// Buttons are looked at before keys, and the middle button decides, so Escape with the middle
// button is a decide. When decide and cancel come from the same kind of input,
// wait_decide_or_cancel() prefers the cancel and poll_decide_or_cancel() the decide: left and
// right together give -1 and 1.
TEST_F(InputTest, DecideAndCancelPrecedence) {
    struct Case {
        int keys[2];
        uintptr_t buttons;
        // A cancel is -1 from the wait but 2 from the poll; a decide is 1 from both.
        int wait, poll;
    } cases[] = {
        {{0, 0}, MK_LBUTTON | MK_RBUTTON, -1, 1},
        {{VK_SPACE, VK_ESCAPE}, 0, -1, 1},
        {{VK_ESCAPE, 0}, MK_MBUTTON, 1, 1},
        {{VK_SPACE, 0}, MK_RBUTTON, -1, 2},
        {{'Z', 0}, 0, -1, 2},
        {{'X', 0}, 0, 1, 1},
        {{VK_RETURN, 0}, MK_LBUTTON, 1, 1},
    };
    for (const Case& c : cases) {
        clear_keys();
        for (int vk : c.keys) {
            if (vk) key(vk, true);
        }
        // Posted even with no buttons, to release those of the previous case.
        mouse(WM_MOUSEMOVE, c.buttons, 0, 0);
        EXPECT_EQ(wait_decide_or_cancel(100), c.wait) << c.keys[0] << " " << c.buttons;
        EXPECT_EQ(poll_decide_or_cancel(), c.poll) << c.keys[0] << " " << c.buttons;
    }
}

TEST_F(InputTest, WaitDecideOrCancelRunsOutOfTime) {
    // Gives the script something left to do, as a wait can end the run once the script is used up.
    script("wait 1000");
    EXPECT_EQ(wait_decide_or_cancel(0), 0);
    uint64_t start = headless_now_ms();
    EXPECT_EQ(wait_decide_or_cancel(25), 0);
    EXPECT_EQ(headless_now_ms() - start, 25 * 20u);
    EXPECT_EQ(poll_decide_or_cancel(), 0);
}

TEST_F(InputTest, WaitDecideOrCancelSeesAScriptedClick) {
    script("wait 5\nclick right 10 10");
    uint64_t start = headless_now_ms();
    EXPECT_EQ(wait_decide_or_cancel(100), -1);
    EXPECT_EQ(headless_now_ms() - start, 5 * 20u);
}

TEST_F(InputTest, PollAnyInputPrefersButtons) {
    EXPECT_EQ(poll_any_input(), 0);
    key('A', true);
    EXPECT_EQ(poll_any_input(), -1);
    mouse(WM_LBUTTONDOWN, 0, 0, 0);
    EXPECT_EQ(poll_any_input(), 1);
}

// A press that is already down must not count, so A has to be released before the click can end
// the first wait. The result is 1 for a button and 0 for a key, unlike poll_any_input(), where a
// key gives -1.
TEST_F(InputTest, WaitAnyInputFirstWaitsForReleaseThenForANewPress) {
    script("press A\nwait 2\nrelease A\nwait 3\nclick left 5 5\nwait 2\npress Enter");
    wait_ticks(1);
    EXPECT_EQ(any_key_down(), 1);
    EXPECT_EQ(wait_any_input(), 1);  // A released, then the click
    EXPECT_EQ(read_mouse()->x, 5);
    EXPECT_EQ(wait_any_input(), 0);  // the click released, then Enter
}

TEST_F(InputTest, WaitInputReleaseWaitsForKeysThenEachButton) {
    script("press Space\nclick middle 1 2\nwait 3\nrelease Space");
    wait_ticks(1);
    EXPECT_EQ(read_mouse()->middle, 1);
    const MouseState* m = wait_input_release();
    EXPECT_EQ(m->middle, 0);
    EXPECT_EQ(m->y, 2);
    EXPECT_EQ(any_key_down(), 0);
    // Returns at once since nothing is held; the script is used up by now, so there would be no
    // input left to wait for.
    EXPECT_EQ(wait_pad_release(), 0);
}

TEST_F(InputTest, AWaitWithTheScriptExhaustedEndsTheRun) {
    // EXPECT_EXIT runs the block in a child process, so the exit with code 3 does not end the test
    // program. Nothing in the script is left to release A.
    EXPECT_EXIT(
        {
            script("press A");
            wait_ticks(1);
            wait_input_release();
        },
        ::testing::ExitedWithCode(3), "waits for input and the script has nothing left");
}

TEST_F(InputTest, WheelTurnsAddUpToNotchesAndKeyPressesAreCounted) {
    auto wheel = [](int turn) {
        // The turn is a signed 16-bit value in the high word; going through uint16_t keeps a
        // negative turn's sign from filling the bits above it.
        host_post_message(1, WM_MOUSEWHEEL, uintptr_t(uint16_t(int16_t(turn))) << 16, 0);
    };
    wheel(60);
    pump_messages();
    EXPECT_EQ(take_wheel_notches(), 0);  // half a notch stays for the next
    wheel(70);
    wheel(-2 * WHEEL_DELTA);
    wheel(-2 * WHEEL_DELTA);
    pump_messages();
    // Whole notches are taken towards zero: -350 / 120 gives -2 and not -3.
    EXPECT_EQ(take_wheel_notches(), -2);  // 130 - 480: the rest, -110, waits
    EXPECT_EQ(take_wheel_notches(), 0);
    key(VK_PRIOR, true);
    key(VK_PRIOR, true);   // an auto-repeat
    key(VK_F1 + 1, true);  // a key the table does not track
    pump_messages();
    EXPECT_EQ(take_key_presses(VK_PRIOR), 2);
    EXPECT_EQ(take_key_presses(VK_PRIOR), 0);
    forget_key_presses();
    EXPECT_EQ(take_key_presses(VK_F1 + 1), 0);
    EXPECT_EQ(take_key_presses(-1), 0);
    EXPECT_EQ(take_key_presses(256), 0);
}

// Another key, a command or a focus loss puts the count back to 0 while Ctrl is still down; a new
// press starts it again.
TEST_F(InputTest, CtrlCountsAsHeldAloneUntilAnotherKeyOrACommandComes) {
    script(
        "press Ctrl\nwait 10\npress O\nwait 1\nrelease O\nrelease Ctrl\nwait 1\npress Ctrl\n"
        "wait 3\nrelease Ctrl\nwait 1\npress Ctrl\nwait 1000");
    wait_ticks(10);
    EXPECT_EQ(control_held_alone_ticks(), 11u);  // the tick it went down in, and ten more
    wait_ticks(1);
    EXPECT_EQ(control_held_alone_ticks(), 0u);  // Ctrl+O
    wait_ticks(3);
    EXPECT_GT(control_held_alone_ticks(), 0u);  // pressed again
    host_post_message(1, WM_COMMAND, 7, 0);     // a shortcut's command
    pump_messages();
    EXPECT_EQ(control_held_alone_ticks(), 0u);
    wait_ticks(2);
    EXPECT_EQ(control_held_alone_ticks(), 0u);  // released
    wait_ticks(2);
    EXPECT_GT(control_held_alone_ticks(), 0u);
    host_post_message(1, WM_KILLFOCUS, 0, 0);
    pump_messages();
    EXPECT_EQ(control_held_alone_ticks(), 0u);
}

TEST_F(InputTest, AWaitsPollEndsItWithItsResult) {
    script("wait 1000");
    static int passes = 0;
    // The lambda captures nothing and so needs a static counter, which keeps its value if the test
    // is run again in the same process.
    passes = 0;
    // The callback's 0 lets the wait go on; the -1 of its fourth call becomes the wait's own
    // result.
    auto poll = []() { return ++passes == 4 ? -1 : 0; };
    EXPECT_EQ(wait_decide_or_cancel(100, poll), -1);
    EXPECT_EQ(passes, 4);
}

}  // namespace
