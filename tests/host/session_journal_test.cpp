// The session journal of --record: the lines it writes, and the headless
// script giving the same messages back at the same ticks, and the machine's
// readings (the clock, the random seed) in their order.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/common/session_journal.h"
#include "host/headless/headless.h"
#include "host/host.h"
#include "tests/support/temp_dir.h"

namespace {

// The replay needs a running timer for its ticks but no work done in them.
void tick() {}

// A message together with the tick at which the loop took it from the queue.
struct Taken {
    uint64_t tick;
    HostMessage message;
};

struct JournalTest : testing::Test {
    JournalTest() { headless_reset(); }
    // This body runs before the members are destroyed, so the journal is closed before dir goes
    // away.
    ~JournalTest() override { journal_close(); }
    // The journal's lines after its two comment lines.
    std::string lines() {
        // Closing first makes sure that everything written is in the file. No more events can be
        // journalled after this call.
        journal_close();
        std::string all = dir.read("session.txt");
        // The inner find gives the end of the first line, the outer one the end of the second; the
        // text wanted starts one further.
        size_t start = all.find('\n', all.find('\n') + 1) + 1;
        return all.substr(start);
    }
    TempDir dir;
};

// A session's worth of events; the journal written with them.
void record_session() {
    // The first argument is the tick of the event, and ticks must not run backwards, as the
    // journal writes the difference to the last one. Events at the same tick share one wait: the
    // three kinds at tick 12 follow a single "wait 3" counted from 9. The seed and the time carry
    // no tick and so add no wait.
    journal_key(3, VK_RETURN, true);
    journal_key(5, VK_RETURN, false);
    journal_move(5, 100, 200);
    journal_move(6, 100, 200);  // no move: not written
    journal_move(9, 700, -3);   // outside: at the picture's edge
    journal_button(12, MK_RBUTTON, true, 320, 240);
    journal_button(12, MK_RBUTTON, false, 321, 240);
    journal_key(12, VK_F1 + 11, true);
    journal_key(12, 0xE5, true);  // no name in the script
    journal_seed(4242);
    journal_wheel(14, 3);
    journal_wheel(14, -1);
    journal_menu(20, 40012);
    // The day of the week is the third field, before the day: this is 2 January, a Saturday. The
    // journal leaves the weekday out.
    journal_time(HostDateTime{2027, 1, 6, 2, 9, 5, 7, 31});
    journal_save(30, "novari-20270102-090507.png");
    journal_answer(31, IDOK);
    journal_close_request(40);
}

TEST_F(JournalTest, OneScriptLineAnEventAfterTheWaitUpToItsTick) {
    std::string error;
    ASSERT_TRUE(journal_open(dir.path("session.txt").c_str(), &error)) << error;
    record_session();
    EXPECT_EQ(lines(),
              "wait 3\npress Enter\nwait 2\nrelease Enter\nmove 100 200\nwait 4\nmove 639 0\n"
              "wait 3\ndown right 320 240\nup right 321 240\npress F12\n"
              "# key 0xE5 pressed: it has no name in the script\nseed 4242\nwait 2\nwheel up 3\n"
              "wheel down 1\nwait 6\nmenu 40012\n"
              "time 2027-01-02 09:05:07.031\nwait 10\nsave novari-20270102-090507.png\nwait 1\n"
              "answer OK\nwait 9\nclose\n");
}

TEST_F(JournalTest, TheOptionsWindowGivesTheOptionsChangedAndItsAnswer) {
    std::string error;
    ASSERT_TRUE(journal_open(dir.path("session.txt").c_str(), &error)) << error;
    // Zeroed first, so that the two sets differ just in the fields changed below.
    HostPortOptions before{};
    before.music_volume = 100;
    before.sizes[0] = {640, 400, true};
    before.sizes[3] = {1920, 1200, true};
    HostPortOptions after = before;
    after.music_volume = 40;
    after.scaling = HOST_SCALING_WHOLE;
    after.instant_text = true;
    after.auto_mode = true;
    // This is an index into sizes, but the journal writes the size itself, 1920x1200, and not the
    // 3.
    after.size = 3;
    std::snprintf(after.soundfont, sizeof after.soundfont, "/usr/share/sounds/sf2/a b.sf2");
    // Each changed option gets a line, then the answer closes the window. The soundfont's path
    // runs to the end of its line, so the blank in it needs no quotes.
    journal_options(10, before, after, true);
    journal_options(12, before, after, false);  // cancelled: nothing changed
    // OK without a change still needs its answer, or a replay would leave the window open. It is
    // at tick 12 like the cancel, so no wait stands between them.
    journal_options(12, before, before, true);
    EXPECT_EQ(
        lines(),
        "wait 10\noption volume 40\noption scaling whole\noption text instant\n"
        "option auto on\noption size 1920x1200\noption soundfont /usr/share/sounds/sf2/a b.sf2\nanswer OK\n"
        "wait 2\nanswer Cancel\nanswer OK\n");
    // The journal was closed by lines(), so the file is complete and the script reader must accept
    // all of it.
    ASSERT_TRUE(headless_load_script(dir.path("session.txt").c_str())) << headless_script_error();
}

TEST_F(JournalTest, AJournalThatCannotBeWrittenIsRefused) {
    std::string error;
    EXPECT_FALSE(journal_open(dir.path("no/such/session.txt").c_str(), &error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_FALSE(journal_active());
}

TEST_F(JournalTest, TheReplayGivesTheInputBackAtTheTicksItWasTaken) {
    std::string error;
    ASSERT_TRUE(journal_open(dir.path("session.txt").c_str(), &error)) << error;
    journal_key(3, 'A', true);
    journal_move(3, 10, 20);
    journal_key(7, 'A', false);
    journal_button(7, MK_LBUTTON, true, 11, 21);
    journal_button(50, MK_LBUTTON, false, 12, 22);
    journal_close();
    ASSERT_TRUE(headless_load_script(dir.path("session.txt").c_str())) << headless_script_error();
    // Twenty milliseconds is one tick here, which the loop below divides by to turn the headless
    // clock back into ticks.
    ASSERT_TRUE(host_timer_start(20, tick));
    std::vector<Taken> taken;
    HostMessage m;
    // The peek without removal keeps the loop going for messages still queued after the script's
    // last line. All waiting messages are taken before host_idle lets time go on, so each is noted
    // at the tick it arrived.
    while (!headless_script_done() || host_peek_message(&m, false)) {
        while (host_peek_message(&m, true)) taken.push_back({headless_now_ms() / 20, m});
        host_idle();
    }
    // Packs a position as mouse messages carry it, y in the high word and x in the low one: 11, 21
    // becomes 21 * 65536 + 11 = 1376267.
    auto at = [](int x, int y) { return intptr_t(y) << 16 | x; };
    // The wparam of a button message tells which buttons are still held, so it is 0 on release. A
    // key's release has the top two bits of its lparam set besides the repeat count of 1.
    struct Want {
        uint64_t tick;
        uint32_t message;
        uintptr_t wparam;
        intptr_t lparam;
    } want[] = {
        {3, WM_KEYDOWN, 'A', 1},
        {3, WM_MOUSEMOVE, 0, at(10, 20)},
        {7, WM_KEYUP, 'A', intptr_t(0xC0000001u)},
        {7, WM_LBUTTONDOWN, MK_LBUTTON, at(11, 21)},
        {50, WM_LBUTTONUP, 0, at(12, 22)},
    };
    // Must hold before the loop, which uses the same index for both arrays.
    ASSERT_EQ(taken.size(), std::size(want));
    for (size_t i = 0; i < taken.size(); ++i) {
        EXPECT_EQ(taken[i].tick, want[i].tick) << i;
        EXPECT_EQ(taken[i].message.message, want[i].message) << i;
        EXPECT_EQ(taken[i].message.wparam, want[i].wparam) << i;
        // Compared as 32 bits, because the top bit of a key release may or may not be extended
        // into a 64-bit lparam.
        EXPECT_EQ(static_cast<uint32_t>(taken[i].message.lparam), static_cast<uint32_t>(want[i].lparam)) << i;
    }
}

// Times and seeds wait in two separate queues, each served in script order when the game asks. The
// "wait 100" does not hold them back, and both times can be read before the first seed.
TEST_F(JournalTest, TheMachinesReadingsComeInTheirOrderWhereverTheyStand) {
    HostDateTime fixed{2001, 2, 6, 3, 4, 5, 6, 7};
    // A clock that stands still, so the reading after the last scripted one can be foretold.
    headless_set_local_time(&fixed);
    ASSERT_TRUE(
        headless_set_script("wait 100\ntime 2027-01-02 09:05:07\nseed 7\n"
                            "time 2027-12-31 23:59:59.999\nseed 4294967295\n",
                            "s"));
    HostDateTime t{};
    host_local_time(&t);
    EXPECT_EQ(journal_time_text(t), "2027-01-02 09:05:07.000");
    // The script gives no weekday, so it has to be worked out from the date.
    EXPECT_EQ(t.day_of_week, 6);  // a Saturday
    host_local_time(&t);
    EXPECT_EQ(journal_time_text(t), "2027-12-31 23:59:59.999");
    EXPECT_EQ(t.day_of_week, 5);
    host_local_time(&t);  // past the last: the clock's own
    EXPECT_EQ(journal_time_text(t), journal_time_text(fixed));
    // The argument is the seed to use when the script has none left, as the third call shows with
    // 99.
    EXPECT_EQ(host_random_seed(99), 7u);
    EXPECT_EQ(host_random_seed(99), 4294967295u);
    EXPECT_EQ(host_random_seed(99), 99u);
    headless_set_local_time(nullptr);
}

// The values lie just past their limits: 640 is one beyond the last column, 65536 one beyond 16
// bits, 4294967296 one beyond 32 bits. The "s" handed over is the script's name, which opens the
// message before the line number.
TEST_F(JournalTest, BadReplayLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"down left 640 0", "s:1: down: the position must lie in the picture (0..639, 0..399)"},
        {"up both 1 1", "s:1: up: the button must be left, right or middle"},
        {"menu 0", "s:1: menu: bad command id"},
        {"menu 65536", "s:1: menu: bad command id"},
        {"seed -1", "s:1: seed: give a number 0..4294967295"},
        {"seed 4294967296", "s:1: seed: give a number 0..4294967295"},
        {"time 2027-13-01 00:00:00", "s:1: time: give YYYY-MM-DD HH:MM:SS or YYYY-MM-DD HH:MM:SS.mmm"},
        {"time 2027-01-01 24:00:00", "s:1: time: give YYYY-MM-DD HH:MM:SS or YYYY-MM-DD HH:MM:SS.mmm"},
        {"time 2027-01-01 00:00:00.5x", "s:1: time: give YYYY-MM-DD HH:MM:SS or YYYY-MM-DD HH:MM:SS.mmm"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(headless_set_script(c.text, "s")) << c.text;
        EXPECT_STREQ(headless_script_error(), c.error);
    }
    // A comment may be as long as it likes.
    EXPECT_TRUE(headless_set_script("# a session of the game, written by wnovari --record\n", "s"));
}

}  // namespace
