// Scenario files that break the interpreter's limits stop with an error box
// and never touch memory outside the interpreter's tables.
#include <gtest/gtest.h>

#include <string>

#include "host/headless/headless.h"
#include "resources/block_codec.h"
#include "resources/system_reset.h"
#include "scenario/interpreter.h"
#include "scenario/loader.h"
#include "scenario/variables.h"
#include "tests/scenario/scenario_helpers.h"

namespace {

using LimitsTest = ScenarioTest;

// What would run after the fault, were the scenario not stopped.
void after(ScenarioBuilder& b) { b.expr("1").set("@AFTER").end_game(); }

TEST_F(LimitsTest, BrokenLimitsStopTheScenarioWithAnErrorBox) {
    struct Case {
        const char* reason;
        void (*body)(ScenarioBuilder&);
    } cases[] = {
        {"more than 24 operands",
         [](ScenarioBuilder& b) {
             for (int i = 0; i < 25; ++i) b.push("1");
             after(b);
         }},
        {"more than 7 open blocks",
         [](ScenarioBuilder& b) {
             b.expr("1");
             for (int i = 0; i < 8; ++i) b.if_("out");
             b.mark("out");
             after(b);
         }},
        {"longer than 255 bytes",
         [](ScenarioBuilder& b) {
             b.set(std::string(256, 'A'));
             after(b);
         }},
        {"code offset outside the file", [](ScenarioBuilder& b) { b.expr("1"); }},  // runs off the end
        {"code offset outside the file",
         [](ScenarioBuilder& b) {
             b.expr("0").byte(8).word(0x7000);  // a jump far beyond the code
             after(b);
         }},
        {"longer than 19 characters",
         [](ScenarioBuilder& b) {
             b.load_file("@b:a_very_long_scenario_name");
             after(b);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        system_reset();
        headless_reset();
        ScenarioBuilder b;
        b.label_entry("MAIN");
        c.body(b);
        run(b);
        EXPECT_TRUE(interpreter.faulted);
        EXPECT_TRUE(error_box_with(c.reason));
        EXPECT_EQ(get_variable("@AFTER", 0), 0);
        EXPECT_EQ(scenario.buffer, nullptr);  // start_scenario returned normally
    }
}

// The label text "MAIN" at the start of the code, so that the file ends with
// the last byte of the body.
TEST_F(LimitsTest, OperandsCutOffByTheEndOfTheFileStopTheScenario) {
    struct Case {
        const char* reason;
        std::vector<uint8_t> body;
    } cases[] = {
        {"string runs past the end", {3, '@', 'A'}},
        {"code offset outside the file", {0, 1, 'n', 1, 0}},                // a number cut in half
        {"code offset outside the file", {0, 1, 'n', 1, 0, 1, 'n', 2, 0}},  // no end item
        {"code offset outside the file", {11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        system_reset();
        headless_reset();
        ScenarioBuilder b;
        b.byte(14).string("MAIN").raw_entry('[', 0, 6, 0, 1, 0).bytes(c.body);
        run(b);
        EXPECT_TRUE(interpreter.faulted);
        EXPECT_TRUE(error_box_with(c.reason));
    }
}

// Whoever calls the interpreter again after the stop (a menu, a block call)
// gets -1 and still sees the stop flag.
TEST_F(LimitsTest, AStoppedScenarioStaysStopped) {
    struct Case {
        const char* name;
        void (*body)(ScenarioBuilder&);
    } cases[] = {
        {"limit in the code",
         [](ScenarioBuilder& b) {
             for (int i = 0; i < 25; ++i) b.push("1");
         }},
        {"next file refused", [](ScenarioBuilder& b) { b.load_file("@b:broken"); }},
    };
    put_file("BROKEN.HGO", {0xFF, 0x00});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system_reset();
        ScenarioBuilder b;
        b.label_entry("MAIN");
        c.body(b);
        after(b);
        put_file("TEST.HGO", b.build());
        reset_interpreter_state();
        load_scenario("@b:test.hgo");
        EXPECT_EQ(run_interpreter(), -1);
        EXPECT_TRUE(interpreter.faulted);
        EXPECT_TRUE(interpreter.stop_flag);
        interpreter.pc = 0;
        EXPECT_EQ(run_interpreter(), -1);
        EXPECT_TRUE(interpreter.stop_flag);
        EXPECT_EQ(get_variable("@AFTER", 0), 0);
        release_scenario_buffer();
    }
}

TEST_F(LimitsTest, EightDepthsAreTheMost) {
    reset_interpreter_state();
    for (int i = 1; i < MAX_DEPTH; ++i) ASSERT_TRUE(enter_depth());
    EXPECT_EQ(interpreter.depth, 7);
    EXPECT_FALSE(enter_depth());
    EXPECT_EQ(interpreter.depth, 7);
    EXPECT_TRUE(error_box_with("more than 8 nested levels"));
    leave_depth();
    EXPECT_EQ(interpreter.depth, 6);
}

TEST_F(LimitsTest, UnusableFilesAreRefusedBeforeAnythingRuns) {
    ScenarioBuilder good;
    good.label_entry("MAIN").expr("1").set("@R").end_game();
    std::vector<uint8_t> big(SCENARIO_BUFFER_SIZE + 1, 0);  // decodes past the buffer
    std::vector<uint8_t> damaged = compress_scenario(good.build(), BLOCK_SHORT);
    damaged.resize(damaged.size() - 3);
    std::vector<uint8_t> table_too_long = good.build();
    table_too_long[0] = 0xFF;  // 255 entries in a file of a few bytes
    struct Case {
        const char* reason;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"larger than 49152 bytes", compress_scenario(big, BLOCK_LONG)},
        {"damaged compressed block", damaged},
        {"label table outside the file", table_too_long},
        {"label table outside the file", {0x01}},
        {"label text outside the file",
         [] {
             ScenarioBuilder b;
             b.raw_entry('[', 0, 0, 0, 0x6000, 0).label_entry("MAIN").end_game();
             return b.build();
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        system_reset();
        headless_reset();
        put_file("TEST.HGO", c.bytes);
        start_scenario("@b:test.hgo");
        EXPECT_TRUE(interpreter.faulted);
        EXPECT_TRUE(error_box_with(c.reason));
        EXPECT_EQ(get_variable("@R", 0), 0);
    }
}

}  // namespace

namespace {

// A scenario that loads itself for ever logs a line each time and never
// waits: the run ends once the log passes its limit, before it grows by
// gigabytes. (The budget only keeps a broken limit from holding the test.)
TEST_F(LimitsTest, ARunWhoseLogPassesItsLimitEndsAsStuck) {
    ScenarioBuilder b;
    b.label_entry("MAIN").load_file("@b:test");
    interpreter.step_budget = 1'000'000;
    headless_set_log_limit(4096);
    EXPECT_EXIT(run(b), ::testing::ExitedWithCode(3), "novari: the event log passed 4096 bytes");
    headless_set_log_limit(0);
}

// A scenario that never lets the clock move is stopped after the still-step
// limit, whatever is left of its budget.
TEST_F(LimitsTest, InstructionsWhileTheClockStandsStillAreLimited) {
    ScenarioBuilder b;
    b.label_entry("MAIN").expr("@N 1 +").set("@N").goto_("MAIN");
    interpreter.still_step_limit = 1000;
    run(b);
    EXPECT_EQ(interpreter.fault_reason, STILL_STEP_LIMIT_REACHED);
    EXPECT_EQ(get_variable("@N", 0), 333);  // three instructions a round
}

}  // namespace
