/*
 * Checks the tick timer against a headless host whose clock is virtual, and the random number
 * generator beside it. Handlers and tasks sit in two separate lists; a tick is fired by hand with
 * headless_fire_tick or comes while wait_ticks moves the clock. The callbacks append to one shared
 * vector, which shows who ran and in what order. Other tests cover the choice of period, the
 * fallback to a window timer, changes to a list during a tick, and nested ticks and waits.
 */
#include "platform/timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "platform/message_pump.h"
#include "resources/program.h"
#include "resources/system_reset.h"

namespace {

std::vector<std::string> calls;

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        system_reset();
        headless_reset();
        host_set_window_proc(main_window_proc);
        calls.clear();
    }
    void TearDown() override { system_reset(); }
};

void note_a() { calls.emplace_back("a"); }
void note_b() { calls.emplace_back("b"); }
void note_task() { calls.emplace_back("task"); }

// The larger of 20 and the minimum applies while 20 lies below the maximum; otherwise the maximum
// does. So 50..1000 gives 50 and 1..10 gives 10.
TEST(TickPeriod, FollowsTheDeviceBounds) {
    struct Case {
        uint32_t min, max, period;
    } cases[] = {
        {1, 1000, 20},   // the usual device: at least 20 ms
        {50, 1000, 50},  // a coarse device: its minimum
        {1, 10, 10},     // a device that cannot reach 20 ms: its maximum
        {1, 20, 20},     // 20 is not below the maximum: the maximum
        {20, 1000000, 20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choose_tick_period(c.min, c.max), c.period) << c.min << ".." << c.max;
    }
}

TEST_F(TimerTest, FirstAddStartsThePeriodicTimerAtTheChosenPeriod) {
    headless_set_timer_caps(true, 50, 1000);
    // Period 0 means no periodic timer is running: the first add starts it, not the reset.
    EXPECT_EQ(headless_timer_period(), 0u);
    EXPECT_EQ(add_tick_handler(note_a), 0);
    EXPECT_EQ(headless_timer_period(), 50u);
    EXPECT_FALSE(tick_uses_window_timer());
}

TEST_F(TimerTest, RefusedPeriodicTimerFallsBackToTheWindowTimer) {
    struct Case {
        // The flags point in opposite ways: caps true means the query succeeds, while begin or
        // event true means that step is refused. Each case fails exactly one step.
        bool caps, begin, event;
    } cases[] = {{false, false, false}, {true, true, false}, {true, false, true}};
    for (const Case& c : cases) {
        // SetUp ran only once, and every case needs a timer that has not been started yet.
        system_reset();
        headless_reset();
        headless_set_timer_caps(c.caps, 1, 1000);
        headless_refuse_timers(c.begin, c.event, false);
        add_tick_task(note_a);
        EXPECT_TRUE(tick_uses_window_timer());
        EXPECT_EQ(headless_timer_period(), 0u);
        // The window timer ticks from message dispatch every 18 ms.
        uint64_t start = headless_now_ms();
        wait_ticks(2);
        EXPECT_EQ(headless_now_ms() - start, 2 * FALLBACK_TICK_MS);
    }
}

TEST_F(TimerTest, NoTimerAtAllEndsTheProgramWithAnError) {
    EXPECT_EXIT(
        {
            headless_refuse_timers(false, true, true);
            add_tick_handler(note_a);
        },
        ::testing::ExitedWithCode(1), "");
}

// 0 means done; 1 means refused, for a null, a duplicate, or a removal of something not in that
// list.
TEST_F(TimerTest, AddAndRemoveResults) {
    EXPECT_EQ(add_tick_handler(nullptr), 1);
    EXPECT_EQ(add_tick_handler(note_a), 0);
    EXPECT_EQ(add_tick_handler(note_a), 1);
    EXPECT_EQ(add_tick_task(note_a), 1);  // the duplicate test covers both lists
    EXPECT_EQ(add_tick_task(note_b), 0);
    EXPECT_EQ(add_tick_handler(note_b), 1);
    EXPECT_EQ(remove_tick_handler(note_b), 1);  // a removal looks only in its own list
    EXPECT_EQ(remove_tick_task(note_b), 0);
    EXPECT_EQ(remove_tick_task(note_b), 1);
    EXPECT_EQ(remove_tick_handler(nullptr), 1);
}

// Sixteen distinct handlers for filling a list.
template <int N>
void filler() {}

template <int N>
void add_filler() {
    EXPECT_EQ(add_tick_handler(filler<N>), 0) << N;
}

template <int... N>
void fill_every_tick_list(std::integer_sequence<int, N...>) {
    (add_filler<N>(), ...);
}

TEST_F(TimerTest, AFullListRefusesTheSeventeenth) {
    fill_every_tick_list(std::make_integer_sequence<int, TICK_SLOTS>{});
    // A full list answers 2, which a caller can tell from the 1 for a null or a duplicate.
    EXPECT_EQ(add_tick_handler(note_a), 2);
    EXPECT_EQ(add_tick_task(note_a), 0);  // the other list still has room
}

TEST_F(TimerTest, AWaitEndsEvenWhenTheListIsFull) {
    fill_every_tick_list(std::make_integer_sequence<int, TICK_SLOTS>{});
    uint64_t start = headless_now_ms();
    // Three ticks of 20 ms make 60. The wait must count them without needing a free slot in the
    // full list.
    wait_ticks(3);
    EXPECT_EQ(headless_now_ms() - start, 60u);
}

// Changes both lists from inside a running tick. On the second tick both calls are refused, as
// note_b is gone and note_task is already there.
void remove_b_and_add_task() {
    calls.emplace_back("a");
    remove_tick_handler(note_b);
    add_tick_task(note_task);
}

TEST_F(TimerTest, ChangesDuringATickTakeEffectFromTheNextTick) {
    add_tick_handler(remove_b_and_add_task);
    add_tick_handler(note_b);
    ASSERT_TRUE(headless_fire_tick());
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));  // b removed, still runs; task not yet
    calls.clear();
    ASSERT_TRUE(headless_fire_tick());
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "task"}));
}

uint32_t ticks_fired_mid_write = 0;

void tick_while_a_slot_is_written() {
    // Counts only ticks that really fired, so the test can tell a lost tick from one that never
    // came.
    if (headless_fire_tick()) ++ticks_fired_mid_write;
}

TEST_F(TimerTest, ATickThatMeetsAListBeingChangedIsLost) {
    add_tick_handler(note_a);
    add_tick_task(note_task);
    ticks_fired_mid_write = 0;
    // Set after the first two adds, so the probe meets just the two changes below: one store and
    // one removal.
    set_tick_list_write_probe(tick_while_a_slot_is_written);
    uint32_t before = tick_count();
    add_tick_handler(note_b);     // a tick arrives during the store...
    remove_tick_task(note_task);  // ...and during the emptying
    set_tick_list_write_probe(nullptr);
    EXPECT_EQ(ticks_fired_mid_write, 2u);
    EXPECT_TRUE(calls.empty());       // no handler of either list ran
    EXPECT_EQ(tick_count(), before);  // and nothing was counted
    ASSERT_TRUE(headless_fire_tick());
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

// Lets nest_a_tick fire one inner tick only; without it the handler would recurse without end.
bool nested_once = false;

void nest_a_tick() {
    calls.emplace_back("every:" + std::to_string(tick_depth()));
    if (!nested_once) {
        nested_once = true;
        headless_fire_tick();
    }
}

TEST_F(TimerTest, ANestedTickSkipsTheOutermostList) {
    nested_once = false;
    add_tick_handler(nest_a_tick);
    add_tick_task(note_task);
    uint32_t before = tick_count();
    headless_fire_tick();
    // The inner tick runs while the outer one is still in its handler list. It leaves the tasks
    // out, so "task" appears once, after both depths.
    EXPECT_EQ(calls, (std::vector<std::string>{"every:1", "every:2", "task"}));
    EXPECT_EQ(tick_count() - before, 2u);
    EXPECT_EQ(tick_depth(), 0);
}

TEST_F(TimerTest, WaitTicksOfNothingReturnsAtOnceWithoutStartingTheTimer) {
    for (int n : {0, -5}) {
        wait_ticks(n);
        EXPECT_EQ(headless_timer_period(), 0u) << n;
        // The virtual clock still stands at 0, so neither call waited.
        EXPECT_EQ(headless_now_ms(), 0u) << n;
    }
}

TEST_F(TimerTest, WaitTicksWaitsThatManyTicksOfVirtualTime) {
    add_tick_task(note_task);
    uint64_t start = headless_now_ms();
    wait_ticks(1);
    EXPECT_LE(headless_now_ms() - start, 20u);
    EXPECT_EQ(calls.size(), 1u);
    wait_ticks(40);
    // One tick plus forty at 20 ms each: 820 ms since the start, with one task call per tick.
    EXPECT_EQ(headless_now_ms() - start, 41 * 20u);
    EXPECT_EQ(calls.size(), 41u);
}

int inner_waits = 0;

// Runs from the message dispatch inside the outer wait, so its own wait_ticks nests within that
// one.
int waiting_handler(HostWindow, uint32_t message, uintptr_t, intptr_t) {
    if (message != WM_USER) return 0;
    ++inner_waits;
    wait_ticks(3);  // as a handler does that retries a failed command
    return 1;
}

TEST_F(TimerTest, AWaitInsideAWaitCountsItsOwnTicks) {
    inner_waits = 0;
    register_window_handler(waiting_handler);
    add_tick_task(note_task);
    host_post_message(1, WM_USER, 0, 0);
    uint64_t start = headless_now_ms();
    wait_ticks(2);
    EXPECT_EQ(inner_waits, 1);
    // The inner wait's three ticks also count for the outer one.
    EXPECT_EQ(headless_now_ms() - start, 60u);
}

TEST_F(TimerTest, TickCountCountsTicksPumpsAndMessages) {
    add_tick_task(note_task);
    uint32_t start = tick_count();
    headless_fire_tick();
    EXPECT_EQ(tick_count() - start, 1u);
    pump_messages();
    EXPECT_EQ(tick_count() - start, 2u);
    host_post_message(1, WM_USER, 0, 0);
    host_post_message(1, WM_USER, 0, 0);
    pump_messages();
    // Two messages and the pump call itself add three to the earlier two.
    EXPECT_EQ(tick_count() - start, 5u);
    bump_tick_count();
    EXPECT_EQ(tick_count() - start, 6u);
}

TEST(Random, FollowsTheLinearCongruence) {
    seed_random(1);
    EXPECT_EQ(next_random(), 346);
    EXPECT_EQ(next_random(), 130);
    EXPECT_EQ(next_random(), 10982);
    // The largest seed checks that results stay in 0..32767 and never turn negative.
    seed_random(0xFFFFFFFFu);
    for (int i = 0; i < 1000; ++i) {
        int r = next_random();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
    }
}

}  // namespace
