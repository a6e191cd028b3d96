/*
 * Checks how a window message travels through the handler table to the default procedure, and how
 * the queue feeds it. The fixture resets the program and the headless host, then makes
 * main_window_proc the window procedure. Tests register small handlers, then either call that
 * procedure directly or post messages and run pump_messages. Recording handlers append to one
 * shared vector, so a comparison covers the order of the calls as well as their number.
 */
#include "platform/message_pump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "platform/timer.h"
#include "resources/program.h"
#include "resources/system_reset.h"

namespace {

std::vector<std::string> seen;

class MessagePumpTest : public ::testing::Test {
protected:
    // The tests count on an empty handler table here: one of them fills all the slots itself and
    // expects no refusal on the way.
    void SetUp() override {
        system_reset();
        headless_reset();
        host_set_window_proc(main_window_proc);
        seen.clear();
    }
};

// With WM_USER (1024) and wparam 7, "claims" becomes "claims:1024:7", so one string compare checks
// handler, message and parameter together.
std::string describe(const char* who, uint32_t message, uintptr_t wparam) {
    return std::string(who) + ":" + std::to_string(message) + ":" + std::to_string(wparam);
}

int claims(HostWindow, uint32_t message, uintptr_t wparam, intptr_t) {
    seen.push_back(describe("claims", message, wparam));
    // The return value only says that the message is claimed; the number main_window_proc hands
    // back travels separately through set_window_result.
    set_window_result(42);
    return 1;
}

int declines(HostWindow, uint32_t message, uintptr_t wparam, intptr_t) {
    seen.push_back(describe("declines", message, wparam));
    return 0;
}

// Each N gives a function of its own, which the table needs because it refuses a handler it
// already holds.
template <int N>
int numbered(HostWindow, uint32_t, uintptr_t, intptr_t) {
    return 0;
}

template <int N>
void register_one() {
    EXPECT_EQ(register_window_handler(numbered<N>), 0) << N;
}

template <int... N>
void register_numbered(std::integer_sequence<int, N...>) {
    (register_one<N>(), ...);
}

TEST_F(MessagePumpTest, TheTableHoldsFortyHandlers) {
    register_numbered(std::make_integer_sequence<int, WINDOW_HANDLER_SLOTS>{});
    EXPECT_EQ(register_window_handler(claims), 1);
    // Removing numbered<3> then works exactly once, so the refused second registration left no
    // extra entry.
    EXPECT_EQ(register_window_handler(numbered<3>), 1);
    EXPECT_EQ(unregister_window_handler(numbered<3>), 0);
    EXPECT_EQ(unregister_window_handler(numbered<3>), 1);
    EXPECT_EQ(register_window_handler(claims), 0);  // into the freed slot
    EXPECT_EQ(register_window_handler(claims), 1);
}

TEST_F(MessagePumpTest, EveryHandlerSeesEveryMessageAndAClaimGivesTheResult) {
    register_window_handler(declines);
    register_window_handler(claims);
    // Runs after the claim and returns 0, which must not wipe out the 42 already set.
    register_window_handler(numbered<0>);
    EXPECT_EQ(main_window_proc(1, WM_USER, 7, 0), 42);
    EXPECT_EQ(seen,
              (std::vector<std::string>{describe("declines", WM_USER, 7), describe("claims", WM_USER, 7)}));
}

template <int N>
int records(HostWindow, uint32_t message, uintptr_t wparam, intptr_t) {
    seen.push_back(describe(("records" + std::to_string(N)).c_str(), message, wparam));
    return 0;
}

// The whole chain (menu commands, palette, display, keys, mouse, music)
// rests on this: a claim in the middle stops no one after it.
TEST_F(MessagePumpTest, HandlersAfterAClaimStillSeeTheMessage) {
    register_window_handler(records<1>);
    register_window_handler(claims);
    register_window_handler(records<2>);
    register_window_handler(declines);
    register_window_handler(records<3>);
    for (uint32_t message : {WM_COMMAND, WM_KEYDOWN}) {
        seen.clear();
        EXPECT_EQ(main_window_proc(1, message, 5, 0), 42);
        EXPECT_EQ(seen, (std::vector<std::string>{
                            describe("records1", message, 5), describe("claims", message, 5),
                            describe("records2", message, 5), describe("declines", message, 5),
                            describe("records3", message, 5)}));
    }
}

int claims_without_result(HostWindow, uint32_t, uintptr_t, intptr_t) { return 1; }

TEST_F(MessagePumpTest, TheResultStartsAtZeroForEachMessage) {
    register_window_handler(claims);
    // Leaves 42 behind as the result; without a fresh start the second message, claimed with no
    // result set, would return it again.
    main_window_proc(1, WM_USER, 0, 0);
    unregister_window_handler(claims);
    register_window_handler(claims_without_result);
    EXPECT_EQ(main_window_proc(1, WM_USER, 0, 0), 0);
}

TEST_F(MessagePumpTest, AnUnclaimedMessageGoesToTheDefaultProcedure) {
    register_window_handler(declines);
    // The default procedure answers WM_CLOSE by destroying the window.
    EXPECT_EQ(main_window_proc(1, WM_CLOSE, 0, 0), 0);
    // WM_DESTROY comes back through main_window_proc while WM_CLOSE is still being handled, so one
    // call leaves two entries.
    EXPECT_EQ(seen, (std::vector<std::string>{describe("declines", WM_CLOSE, 0),
                                              describe("declines", WM_DESTROY, 0)}));
}

TEST_F(MessagePumpTest, PumpDispatchesEverythingQueuedInOrder) {
    register_window_handler(declines);
    host_post_message(1, WM_USER, 1, 0);
    host_post_message(1, WM_USER, 2, 0);
    EXPECT_EQ(pump_messages(), 0);
    EXPECT_EQ(seen,
              (std::vector<std::string>{describe("declines", WM_USER, 1), describe("declines", WM_USER, 2)}));
    HostMessage left;
    EXPECT_FALSE(host_peek_message(&left, false));
}

int timer_calls = 0;
void count_timer(HostWindow, uint32_t, uintptr_t, uint32_t) { ++timer_calls; }

TEST_F(MessagePumpTest, AWindowTimerMessageRunsItsProcedure) {
    timer_calls = 0;
    register_window_handler(declines);
    // The procedure travels in the last parameter. It is called in place of the window procedure,
    // so the registered handler sees nothing.
    host_post_message(HOST_NO_WINDOW, WM_TIMER, 1, reinterpret_cast<intptr_t>(count_timer));
    pump_messages();
    EXPECT_EQ(timer_calls, 1);
    EXPECT_TRUE(seen.empty());
}

// Writes to stderr because that is the stream EXPECT_EXIT matches its pattern against.
void say_exit() { std::fputs("exit handler ran\n", stderr); }

TEST_F(MessagePumpTest, QuitEndsTheProgramThroughTheExitHandlers) {
    // The block runs in a child process and must not return: pump_messages itself has to end the
    // program with the 7 given to the quit message.
    EXPECT_EXIT(
        {
            add_exit_handler(say_exit);
            host_post_quit_message(7);
            host_post_message(1, WM_USER, 0, 0);
            register_window_handler(declines);
            pump_messages();
        },
        ::testing::ExitedWithCode(7), "exit handler ran");
}

}  // namespace
