// The headless script and the virtual clock, seen through the host seam alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "host/host.h"

namespace {

// Messages taken by run_until, as text in the order they came. SetUp empties this and the tick
// count, since both outlive a test.
std::vector<std::string> got;
int ticks = 0;

void tick() { ++ticks; }

// Gives the virtual time in decimal, then message, wparam and lparam in hexadecimal. The time is
// the moment the message was taken, which matches its arrival only because run_until empties the
// queue between idles.
std::string describe(const HostMessage& m) {
    char text[96];
    std::snprintf(text, sizeof text, "%llu %x %lx %lx", static_cast<unsigned long long>(headless_now_ms()),
                  m.message, static_cast<unsigned long>(m.wparam), static_cast<unsigned long>(m.lparam));
    return text;
}

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless_reset();
        got.clear();
        ticks = 0;
    }
    // Idles like a game loop until the clock reaches the time, noting messages.
    static void run_until(uint64_t ms, bool awaiting = false) {
        // The queue is drained before each idle because idling moves the clock; a message taken
        // later would be noted with the wrong time.
        while (headless_now_ms() < ms) {
            HostMessage m;
            while (host_peek_message(&m, true)) got.push_back(describe(m));
            // Has to be said again on each pass. The script's idle and until commands go on only
            // when the game says that it waits for input.
            if (awaiting) host_awaiting_input();
            host_idle();
        }
        // The last idle may have queued messages for the very moment the loop ends, so they are
        // collected here too.
        HostMessage m;
        while (host_peek_message(&m, true)) got.push_back(describe(m));
    }
};

TEST_F(ScriptTest, BadLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"wait 1\nfly away", "s:2: unknown command 'fly'"},
        {"# a comment\n\npress Hyper", "s:3: unknown key 'Hyper'"},
        {"wait", "s:1: unknown command 'wait'"},
        {"wait -1", "s:1: wait: bad tick count"},
        {"wait 12x", "s:1: wait: bad tick count"},
        {"move 640 0", "s:1: move: the position must lie in the picture (0..639, 0..399)"},
        {"click left 0 400", "s:1: click: the position must lie in the picture (0..639, 0..399)"},
        {"click both 1 1", "s:1: click: the button must be left, right or middle"},
        {"answer maybe", "s:1: answer: give ok, cancel, yes or no"},
        {"idle now", "s:1: unknown command 'idle'"},
        {"press A B C D E F", "s:1: too many words"},
        {"until \t", "s:1: until: give the text to wait for"},
        {"wheel sideways", "s:1: wheel: give up or down and a number of notches (1..100)"},
        {"wheel up 0", "s:1: wheel: give up or down and a number of notches (1..100)"},
        {"wheel", "s:1: unknown command 'wheel'"},
        {"pad press x", "s:1: pad: unknown button 'x' (a, b, start, up, down, left, right)"},
        {"pad push a", "s:1: unknown command 'pad'"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(headless_set_script(c.text, "s")) << c.text;
        EXPECT_STREQ(headless_script_error(), c.error);
    }
    // Upper or lower case, a carriage return, extra blanks and a comment at the end are all
    // accepted.
    EXPECT_TRUE(headless_set_script("WAIT 1\r\n  press   f12 \n# end\n", "s"));
}

TEST_F(ScriptTest, AMissingFileIsAnError) {
    EXPECT_FALSE(headless_load_script("/nonexistent/script.txt"));
    EXPECT_NE(std::string(headless_script_error()).find("/nonexistent/script.txt"), std::string::npos);
}

TEST_F(ScriptTest, KeysAndThePointerBecomeMessagesAtTheirTimes) {
    // The period matches the script's own tick of 20 ms, so "wait 2" ends at 40 ms and the tick
    // function runs once for each script tick.
    ASSERT_TRUE(host_timer_start(20, tick));
    ASSERT_TRUE(headless_set_script(
        "press Shift\nwait 2\npress numpad7\nrelease shift\nmove 10 20\nclick right 5 6", "s"));
    run_until(200);
    EXPECT_EQ(host_key_state(VK_SHIFT), 0);
    // The pointer's lparam holds y in the high word and x in the low one: (10, 20) gives 14 and a
    // in hexadecimal, so 14000a. A key up has the two top bits set beside the repeat count of 1,
    // hence c0000001.
    std::vector<std::string> expected = {
        "0 100 10 1",          // Shift down
        "40 100 67 1",         // numpad 7
        "40 101 10 c0000001",  // Shift up
        "40 200 0 14000a",     // the pointer at (10, 20)
        "40 200 0 60005",      // moved for the click
        "40 204 2 60005",      // right down, held two ticks
        "80 205 0 60005",      // right up
    };
    EXPECT_EQ(got, expected);
    // 200 ms at 20 ms a tick.
    EXPECT_EQ(ticks, 10);
    EXPECT_TRUE(headless_script_done());
}

TEST_F(ScriptTest, AHeldKeyShowsInTheKeyStateAndAltMakesSystemKeys) {
    ASSERT_TRUE(headless_set_script("press Alt\npress F\nwait 1", "s"));
    run_until(1);
    // A held key sets the top bit of the 16-bit state, which makes the value negative.
    EXPECT_LT(host_key_state(VK_MENU), 0);
    EXPECT_LT(host_key_state('F'), 0);
    EXPECT_EQ(host_key_state('G'), 0);
    ASSERT_EQ(got.size(), 2u);
    // 104 is WM_SYSKEYDOWN, 46 the code of F, and 20000000 the bit that says Alt is down.
    EXPECT_EQ(got[1], "0 104 46 20000001");
}

TEST_F(ScriptTest, KeyMessagesOfAltF10AndModifiers) {
    // In the mouse messages wparam collects what is held: Shift is 4, Ctrl 8 and the left button
    // 1, so a click with both keys down reads d. Two notches down are -240, which is ff10 in the
    // high word. Releasing F without a press still sends its key up, with the Alt bit added:
    // e0000001.
    struct Case {
        const char* script;
        std::vector<std::string> messages;
    } cases[] = {
        {"press Alt\nrelease Alt", {"0 104 12 20000001", "0 105 12 c0000001"}},
        {"press F10\nrelease F10", {"0 104 79 1", "0 105 79 c0000001"}},
        {"press Alt\nrelease F\nrelease Alt\npress F",
         {"0 104 12 20000001", "0 105 46 e0000001", "0 105 12 c0000001", "0 100 46 1"}},
        {"press Shift\nmove 1 2\npress Ctrl\nclick left 1 2",
         {"0 100 10 1", "0 200 4 20001", "0 100 11 1", "0 200 c 20001", "0 201 d 20001", "40 202 c 20001"}},
        // The wheel where the pointer is, a notch WHEEL_DELTA (0x78) in the high word.
        {"move 3 4\nwheel up\nwheel down 2", {"0 200 0 40003", "0 20a 780000 40003", "0 20a ff100000 40003"}},
        // A pad's buttons as the keys, a key held by two going up with the last.
        {"pad press a\npad press b\npad press start\npad release b\npad release start\npad release a",
         {"0 100 d 1", "0 100 1b 1", "0 101 1b c0000001", "0 101 d c0000001"}},
        {"pad press down\npad unplug\npad unplug", {"0 100 28 1", "0 101 28 c0000001"}},
    };
    for (const Case& c : cases) {
        // Keys, pad buttons and the pointer would carry over from the case before, so each case
        // resets them and sets up its timer and script again.
        headless_reset();
        got.clear();
        ASSERT_TRUE(host_timer_start(20, tick));
        ASSERT_TRUE(headless_set_script(c.script, "s"));
        // Long enough for a click, whose button goes up two ticks, or 40 ms, after it went down.
        run_until(60);
        EXPECT_EQ(got, c.messages) << c.script;
    }
}

TEST_F(ScriptTest, TheKeyStateFollowsTheMessagesTaken) {
    ASSERT_TRUE(headless_set_script("press Shift\nrelease Shift", "s"));
    // One idle lets the script queue both Shift messages; none of them has been taken yet.
    host_idle();
    HostMessage m;
    // Peeking without removing leaves the key state alone. It moves on when a message is removed,
    // so a handler sees the keys as they were at that message, even with the release already
    // queued.
    ASSERT_TRUE(host_peek_message(&m, false));
    EXPECT_EQ(host_key_state(VK_SHIFT), 0);  // queued, not yet taken
    ASSERT_TRUE(host_peek_message(&m, true));
    EXPECT_LT(host_key_state(VK_SHIFT), 0);  // as when the Shift press is handled
    ASSERT_TRUE(host_peek_message(&m, true));
    EXPECT_EQ(host_key_state(VK_SHIFT), 0);
}

TEST_F(ScriptTest, IdleGoesOnOnceTheGameWaitsForThePlayer) {
    ASSERT_TRUE(host_timer_start(20, tick));
    ASSERT_TRUE(headless_set_script("idle\npress Enter\nwait 100", "s"));
    run_until(100);  // the game only ticks: idle holds
    EXPECT_TRUE(got.empty());
    // The first pass that reports waiting lets the idle command finish, and Enter follows.
    run_until(101, true);
    ASSERT_EQ(got.size(), 1u);
    // The time is cut off, so the test fixes what arrives but not at which tick.
    EXPECT_EQ(got[0].substr(got[0].find(' ')), " 100 d 1");
}

// A reader that turns a page at each Enter and logs it, always waiting.
std::vector<std::string> read_pages(uint64_t until_ms) {
    std::vector<std::string> keys;
    // Pages count from 1 and are logged at each Enter down. That log line is what an until command
    // searches for, which closes the loop between script and reader.
    int page = 0;
    while (headless_now_ms() < until_ms) {
        HostMessage m;
        while (host_peek_message(&m, true)) {
            if (m.message != WM_KEYDOWN && m.message != WM_KEYUP) continue;
            keys.push_back((m.message == WM_KEYDOWN ? "down " : "up ") + std::to_string(m.wparam));
            if (m.message == WM_KEYDOWN && m.wparam == VK_RETURN) host_log("page %d", ++page);
        }
        host_awaiting_input();
        host_idle();
    }
    return keys;
}

TEST_F(ScriptTest, UntilPressesEnterAtEachWaitTillTheLogSaysIt) {
    ASSERT_TRUE(host_timer_start(20, tick));
    ASSERT_TRUE(headless_set_script("until page 3\npress A\nwait 100", "s"));
    std::vector<std::string> enter = {"down 13", "up 13"};
    std::vector<std::string> want;
    // Pages 1, 2 and 3 take one Enter each; the third logs the text, so no fourth Enter comes.
    for (int i = 0; i < 3; ++i) want.insert(want.end(), enter.begin(), enter.end());
    want.push_back("down 65");  // Enter is up again before the next command
    EXPECT_EQ(read_pages(1000), want);
}

TEST_F(ScriptTest, UntilLooksFromWhereTheLastUntilStopped) {
    ASSERT_TRUE(host_timer_start(20, tick));
    // Both lines stand in the log before the first until looks: it stops at
    // the first, and the second until finds the other one after it.
    host_log("menu: offered 1");
    host_log("menu: offered 2");
    // The third until wants "offered 1", which stands in the log only before the place where the
    // second stopped. It therefore presses Enter (13) instead of going straight on to C (67).
    ASSERT_TRUE(
        headless_set_script("until offered\npress A\nuntil offered\npress B\nuntil offered 1\n"
                            "press C\nwait 100",
                            "s"));
    std::vector<std::string> keys = read_pages(1000);
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ(keys[0], "down 65");
    EXPECT_EQ(keys[1], "down 66");
    EXPECT_EQ(keys[2], "down 13") << "the third until has to read on: nothing old is found again";
}

TEST_F(ScriptTest, AnswersGoToTheNextMessageBox) {
    // Both answers are given before the first box opens, and the boxes take them in script order.
    ASSERT_TRUE(headless_set_script("answer no\nanswer cancel\nwait 1", "s"));
    host_idle();
    EXPECT_EQ(host_message_box(HOST_NO_WINDOW, "q", "t", MB_YESNO), IDNO);
    EXPECT_EQ(host_message_box(HOST_NO_WINDOW, "q", "t", MB_OKCANCEL), IDCANCEL);
}

TEST_F(ScriptTest, EndPostsTheQuitMessage) {
    ASSERT_TRUE(host_timer_start(20, tick));
    ASSERT_TRUE(headless_set_script("wait 1\nend\npress A", "s"));
    run_until(40, true);
    ASSERT_EQ(got.size(), 1u);
    // 12 is WM_QUIT, posted after one tick. The A that follows the end command is not pressed, yet
    // the script counts as done.
    EXPECT_EQ(got[0], "20 12 0 0");
    EXPECT_TRUE(headless_script_done());
}

TEST_F(ScriptTest, TheWindowTimerComesThroughTheQueue) {
    EXPECT_EQ(host_set_window_timer(1, 18, nullptr), 0u);  // refused without a procedure
    // A lambda without captures converts to the plain function pointer that the timer takes.
    HostTimerProc proc = [](HostWindow, uint32_t, uintptr_t, uint32_t) {};
    uint32_t id = host_set_window_timer(1, 18, proc);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(headless_set_script("wait 3", "s"));
    // With a period of 18 ms the timer fires at 18, 36 and 54, while "wait 3" keeps the script
    // busy until 60.
    run_until(54);
    ASSERT_EQ(got.size(), 3u);
    // 113 is WM_TIMER and 1 the timer's number. The lparam behind them is left out of the
    // comparison.
    EXPECT_EQ(got[2].substr(0, 9), "54 113 1 ");
    host_kill_window_timer(id);
    EXPECT_FALSE(headless_window_timer_running());
}

TEST_F(ScriptTest, RunsThatCannotGoOnEndWithStatusThree) {
    struct Case {
        const char* script;
        // Whether the 20 ms timer runs, and whether the loop reports that it waits for input.
        // Together with the script they decide which of the endings is reached.
        bool timer, awaiting;
        const char* message;
    } cases[] = {
        {"wait 2", true, true, "waits for input and the script has nothing left"},
        {"", false, false, "waits and no timer or script step is due"},
        {"wait 1", true, false, "ran 50 ticks past the end of the script"},
        {"idle\npress A", true, false, "s:1: idle: the game did not wait for input in 50 ticks"},
        {"until never said", true, true, "s:1: until: the log did not say it in 50 ticks"},
    };
    for (const Case& c : cases) {
        // The block runs in a child process, so its exit and its small tick budget do not touch
        // the other tests. The loop has no end of its own; only the host's exit stops it.
        EXPECT_EXIT(
            {
                headless_set_tick_budget(50);
                if (c.timer) host_timer_start(20, tick);
                headless_set_script(c.script, "s");
                run_until(UINT64_MAX, c.awaiting);
            },
            ::testing::ExitedWithCode(3), c.message);
    }
}

// Exits with 4 rather than the usual 3, so the status alone shows that this handler ended the run.
void stop_here(const char* why) {
    std::fprintf(stderr, "handler: %s\n", why);
    std::exit(4);
}

// With neither a timer nor a script, the first idle is already stuck; the handler receives the
// reason as text.
TEST_F(ScriptTest, TheStuckHandlerEndsTheRunItsOwnWay) {
    EXPECT_EXIT(
        {
            headless_on_stuck(stop_here);
            host_idle();
        },
        ::testing::ExitedWithCode(4), "handler: the game waits and no timer");
}

}  // namespace
