#include <gtest/gtest.h>

#include "host/headless/headless.h"
#include "scenario/interpreter.h"
#include "scenario/loader.h"
#include "scenario/variables.h"
#include "tests/scenario/scenario_helpers.h"

namespace {

using ControlFlowTest = ScenarioTest;

uint16_t global(const char* name) { return get_variable(name, 0); }

// if (cond) { @THEN := 1; result := then_value } else { @ELSE := 1 }
ScenarioBuilder if_else(const char* cond, const char* then_value) {
    ScenarioBuilder b;
    b.label_entry("MAIN").expr(cond).if_("L1");
    b.expr("1").set("@THEN").expr(then_value).end_block();
    b.mark("L1").unless("L2").expr("1").set("@ELSE").end_block();
    b.mark("L2").set("@AFTER").end_game();
    return b;
}

TEST_F(ControlFlowTest, IfElseRestoresTheConditionAfterTheThenPart) {
    struct Case {
        const char* cond;
        const char* then_value;
        uint16_t then_ran, else_ran, after;
    } cases[] = {
        {"1", "0", 1, 0, 1},  // the then-part's 0 does not trigger the else-part
        {"7", "5", 1, 0, 7},
        {"0", "5", 0, 1, 0},  // the else-part's end restores its saved 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cond);
        clear_interpreter();
        run(if_else(c.cond, c.then_value));
        EXPECT_EQ(global("@THEN"), c.then_ran);
        EXPECT_EQ(global("@ELSE"), c.else_ran);
        EXPECT_EQ(global("@AFTER"), c.after);
        EXPECT_EQ(interpreter.frames[0].block_depth, 0);
    }
}

TEST_F(ControlFlowTest, EndBlockWithoutAnOpenBlockGivesOne) {
    ScenarioBuilder b;
    b.label_entry("MAIN").expr("0").end_block().set("@R").end_game();
    run(b);
    EXPECT_EQ(global("@R"), 1);
}

TEST_F(ControlFlowTest, GotoAbandonsOpenBlocksAndTakesOnlyLabelEntries) {
    ScenarioBuilder b;
    b.label_entry("MAIN").expr("1").if_("never").expr("1").if_("never");
    b.goto_("THERE").expr("99").set("@R").end_game();
    b.entry('S', "THERE", "fake");  // a case entry with the same text is not a goto target
    b.mark("fake").expr("98").set("@R").end_game();
    b.label_entry("THERE").expr("5").end_block().set("@R");  // no open block: result 1
    b.goto_("MISSING").expr("1").set("@AFTER").end_game();
    b.mark("never").end_game();
    run(b);
    EXPECT_EQ(global("@R"), 1);
    EXPECT_EQ(global("@AFTER"), 1);
}

// switch (v) { case ...: @R := n } with the case labels in the given order;
// case i stores i + 1. "d" is the default.
ScenarioBuilder switch_over(const char* v, std::vector<const char*> labels) {
    ScenarioBuilder b;
    b.label_entry("MAIN").expr(v).switch_("end");
    for (size_t i = 0; i < labels.size(); ++i) {
        if (std::string(labels[i]) == "d")
            b.default_entry();
        else
            b.case_entry(static_cast<uint16_t>(std::stoi(labels[i])));
        b.break_case().expr(std::to_string(i + 1)).set("@R");
    }
    b.break_case().mark("end").expr("1").set("@AFTER").end_game();
    return b;
}

TEST_F(ControlFlowTest, SwitchTakesTheFirstMatchOrDefaultInTableOrder) {
    struct Case {
        const char* v;
        std::vector<const char*> labels;
        uint16_t r;
    } cases[] = {
        {"5", {"1", "d", "5"}, 2},  // the default before the matching case wins
        {"5", {"1", "5", "d"}, 2},
        {"1", {"1", "5", "d"}, 1},
        {"3", {"1", "5", "d"}, 3},
        {"0 1 -", {"65535", "d"}, 2},  // -1 matches only a default
        {"65535", {"65535", "d"}, 1},
        {"3", {"1", "5"}, 0},          // no match: the body start leaves the switch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        clear_interpreter();
        run(switch_over(c.v, c.labels));
        EXPECT_EQ(global("@R"), c.r);
        EXPECT_EQ(global("@AFTER"), 1);
        EXPECT_EQ(interpreter.frames[0].block_depth, 0);
    }
}

TEST_F(ControlFlowTest, CasesInsideANestedSwitchBelongToItAndLaterCasesStayReachable) {
    // switch (v) { case 1: switch (1) { case 1: @IN := 1 } case 2: @R := 2 }
    auto build = [](const char* v) {
        ScenarioBuilder b;
        b.label_entry("MAIN").expr(v).switch_("end");
        b.case_entry(1).break_case().expr("1").set("@R");
        b.open_entry().expr("1").switch_("inner_end");
        b.case_entry(2).break_case().expr("1").set("@IN").break_case();
        b.mark("inner_end").close_entry();
        b.case_entry(2).break_case().expr("2").set("@R").break_case();
        b.mark("end").end_game();
        return b;
    };
    run(build("2"));
    EXPECT_EQ(global("@R"), 2);
    EXPECT_EQ(global("@IN"), 0);
    clear_interpreter();
    run(build("1"));
    // Case 1 runs into the inner switch, which has no case 1 and leaves at its
    // body start; the outer case 2 label then leaves the outer switch.
    EXPECT_EQ(global("@R"), 1);
    EXPECT_EQ(global("@IN"), 0);
}

TEST_F(ControlFlowTest, ACloseEntryAtTheSwitchsOwnLevelEndsTheScan) {
    // { switch (9) { } } case 9 of some later switch is not taken.
    ScenarioBuilder b;
    b.label_entry("MAIN").open_entry().expr("9").switch_("end").mark("end").close_entry();
    b.expr("1").set("@A").end_game();
    b.case_entry(9).expr("1").set("@WRONG").end_game();
    run(b);
    EXPECT_EQ(global("@A"), 1);
    EXPECT_EQ(global("@WRONG"), 0);
}

TEST_F(ControlFlowTest, BreakCaseWithoutAnOpenBlockDoesNothing) {
    ScenarioBuilder b;
    b.label_entry("MAIN").break_case().expr("1").set("@R").end_game();
    run(b);
    EXPECT_EQ(global("@R"), 1);
}

TEST_F(ControlFlowTest, LevelEndingsAtDepthZeroEndTheGame) {
    struct Case {
        const char* name;
        void (*ending)(ScenarioBuilder&);
        bool repeat;
        int32_t value;
    } cases[] = {
        {"break", [](ScenarioBuilder& b) { b.repeat(); }, true, 0},
        {"return", [](ScenarioBuilder& b) { b.expr("6").ret(); }, false, 6},
        {"end_game", [](ScenarioBuilder& b) { b.end_game(); }, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_interpreter();
        ScenarioBuilder b;
        b.label_entry("MAIN");
        c.ending(b);
        b.expr("1").set("@NOT_REACHED");
        run(b);
        EXPECT_EQ(global("@NOT_REACHED"), 0);
        EXPECT_EQ(interpreter.repeat_flag, c.repeat);
        EXPECT_EQ(interpreter.return_value, c.value);
        EXPECT_FALSE(interpreter.faulted);
    }
}

// A nested level, as a menu or a block call runs one: it ends by its own
// rules and leaves the reload to depth 0.
TEST_F(ControlFlowTest, NestedLevelsEndByTheirOwnRules) {
    struct Case {
        const char* name;
        void (*ending)(ScenarioBuilder&);
        int32_t result;
        bool repeat, stop;
        ReloadRequest reload;
    } cases[] = {
        {"return", [](ScenarioBuilder& b) { b.expr("6").ret(); }, 6, false, false, RELOAD_NONE},
        {"break", [](ScenarioBuilder& b) { b.repeat(); }, 77, true, false, RELOAD_NONE},
        {"switch file", [](ScenarioBuilder& b) { b.load_file("@b:next"); }, 77, false, false,
         RELOAD_SWITCH_FILE},
        {"end game", [](ScenarioBuilder& b) { b.end_game(); }, 77, false, true, RELOAD_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_interpreter();
        headless_reset();
        ScenarioBuilder b;
        b.label_entry("MAIN").end_game();
        b.label_entry("BODY").expr("1").set("_IN");
        c.ending(b);
        b.expr("1").set("@NOT_REACHED").end_game();
        put_file("TEST.HGO", b.build());
        reset_interpreter_state();
        load_scenario("@b:test.hgo");
        interpreter.return_value = 77;
        interpreter.pc = 0x1234;
        ASSERT_TRUE(enter_depth());
        interpreter.pc = find_label("BODY");
        EXPECT_EQ(run_interpreter(), c.result);
        EXPECT_EQ(interpreter.depth, 1);
        EXPECT_EQ(get_variable("_IN", 1), 1);
        EXPECT_EQ(get_variable("_IN", 0), 0);
        EXPECT_FALSE(interpreter.return_flag);
        EXPECT_EQ(interpreter.repeat_flag, c.repeat);
        EXPECT_EQ(interpreter.stop_flag, c.stop);
        EXPECT_EQ(interpreter.reload_request, c.reload);
        EXPECT_EQ(log_lines_with("scenario: load").size(), 1u);  // no load at depth 1
        leave_depth();
        EXPECT_EQ(interpreter.pc, 0x1234u);
        EXPECT_EQ(interpreter.depth, 0);
        release_scenario_buffer();
    }
}

TEST_F(ControlFlowTest, SkipAndUnknownOpcodesConsumeOnlyTheirOwnBytes) {
    ScenarioBuilder b;
    b.label_entry("MAIN").skip('x', "ignored").byte(14).byte(200).ext(12).ext(255);
    b.ext(4).word(1).word(2).word(3).ext(138).word(4);
    b.expr("1").set("@R").end_game();
    run(b);
    EXPECT_EQ(global("@R"), 1);
}

TEST_F(ControlFlowTest, AScenarioSwitchKeepsGlobalsAndStartsTheNextFileAtMain) {
    ScenarioBuilder second;
    second.raw_entry('[', 0, 0, 0, 0, 0);  // an entry without text is skipped
    second.label_entry("MAIN").expr("_L").set("@LOCAL_SEEN").expr("@G 1 +").set("@G");
    second.mark_word(7).end_game();
    put_file("NEXT.HGO", second.build());
    ScenarioBuilder first;
    first.label_entry("MAIN").expr("5").set("@G").set("_L").load_file("@b:next");
    first.expr("1").set("@NOT_REACHED").end_game();
    run(first);
    EXPECT_EQ(global("@G"), 6);
    EXPECT_EQ(global("@LOCAL_SEEN"), 0);
    EXPECT_EQ(global("@NOT_REACHED"), 0);
    EXPECT_EQ(interpreter.scenario_mark, 7);
    EXPECT_EQ(log_lines_with("scenario: load").size(), 2u);
    EXPECT_STREQ(scenario.current_scenario, "@b:next.hgo");
}

TEST_F(ControlFlowTest, LaterInstructionsAreDecodedAndLogged) {
    ScenarioBuilder b;
    b.label_entry("MAIN").ext(1).string("@a:bg01").word(10).word(20).word(1);
    b.ext(3).string("@a:p1").string("@a:p2").word(2).print("hello");
    b.expr("1").set("@R").end_game();
    run(b);
    EXPECT_EQ(log_lines_with("scenario: show_picture \"@a:bg01\" 10 20 1").size(), 1u);
    EXPECT_EQ(log_lines_with("scenario: show_pair \"@a:p1\" \"@a:p2\" 2").size(), 1u);
    EXPECT_EQ(log_lines_with("scenario: print \"hello\"").size(), 1u);
    EXPECT_EQ(global("@R"), 1);
}

}  // namespace
