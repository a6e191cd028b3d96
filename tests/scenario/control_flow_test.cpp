#include <gtest/gtest.h>

#include "host/headless/headless.h"
#include "resources/system_reset.h"
#include "scenario/interpreter.h"
#include "scenario/loader.h"
#include "scenario/message_window.h"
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
        system_reset();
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

// switch (v) { case ...: @R := n } with the label-table entries in the given
// order: a number is a case, "d" the default, "L" a named label, "I" a menu
// item, "{" and "}" a nested block; the code after entry i stores i + 1.
// "^n" is a case label that stands before the switch (taking it stores 99).
ScenarioBuilder switch_over(const char* v, std::vector<const char*> labels) {
    ScenarioBuilder b;
    b.label_entry("MAIN");
    for (const char* l : labels)
        if (l[0] == '^') b.entry('S', "", "early", static_cast<uint16_t>(std::stoi(l + 1)));
    b.expr(v).switch_("end");
    for (size_t i = 0; i < labels.size(); ++i) {
        std::string l = labels[i];
        if (l[0] == '^') continue;
        if (l == "d")
            b.default_entry();
        else if (l == "L")
            b.label_entry("L" + std::to_string(i));
        else if (l == "I" || l == "{" || l == "}")
            b.entry(static_cast<uint16_t>(l[0]), "");
        else
            b.case_entry(static_cast<uint16_t>(std::stoi(l)));
        b.break_case().expr(std::to_string(i + 1)).set("@R");
    }
    b.break_case().mark("end").expr("1").set("@AFTER").end_game();
    b.mark("early").expr("99").set("@R").end_game();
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
        {"3", {"1", "5"}, 0},                 // no match: the body start leaves the switch
        {"5", {"^5", "1", "5"}, 3},           // entries before the switch are passed over
        {"5", {"L", "5"}, 2},                 // a label entry is passed over
        {"5", {"I", "5"}, 0},                 // any other kind ends the scan
        {"5", {"{", "5", "d", "}", "5"}, 5},  // nested cases and defaults are not taken
        {"5", {"}", "5"}, 0},                 // a close at the switch's own level ends it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.labels));
        system_reset();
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
    system_reset();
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
        system_reset();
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
        system_reset();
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

TEST_F(ControlFlowTest, LayoutItemTextAndCountInstructionsSetTheirState) {
    using W = MessageWindowParams;
    struct Case {
        const char* name;
        void (*body)(ScenarioBuilder&);
        W window;
        uint16_t mc, item_text;
    } cases[] = {
        // The layout closes the window and sets words 1 to 5 only.
        {"window layout",
         [](ScenarioBuilder& b) { b.ext(10).word(3).word(300).word(40).word(60).word(0xFFFE); },
         {3, 300, 40, 60, -2, 39, 15, 1},
         0,
         0},
        {"menu layout",
         [](ScenarioBuilder& b) { b.ext(11).word(5).word(12).word(3); },
         {12, 311, 56, 80, -1, 5, 12, 3},
         0,
         0},
        // The offset of the string operand itself, 2 bytes after the opcode.
        {"item text",
         [](ScenarioBuilder& b) { b.expr("0").ext(27).string("new"); },
         {12, 311, 56, 80, -1, 39, 15, 1},
         0,
         8},
        {"count down",
         [](ScenarioBuilder& b) { b.expr("3").set("_MC").ext(32); },
         {12, 311, 56, 80, -1, 39, 15, 1},
         2,
         0},
        {"count down from absent",
         [](ScenarioBuilder& b) { b.ext(32); },
         {12, 311, 56, 80, -1, 39, 15, 1},
         65535,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system_reset();
        message_window.open = true;
        ScenarioBuilder b;
        b.label_entry("MAIN");
        c.body(b);
        b.end_game();
        run(b);
        const W& w = message_window.params;
        EXPECT_EQ(
            (std::vector<int>{w.x, w.y, w.width, w.height, w.frame_style, w.menu_x, w.menu_y, w.menu_style}),
            (std::vector<int>{c.window.x, c.window.y, c.window.width, c.window.height, c.window.frame_style,
                              c.window.menu_x, c.window.menu_y, c.window.menu_style}));
        // A level that starts with the window open leaves it open.
        EXPECT_EQ(message_window.open, std::string(c.name) != "window layout");
        EXPECT_EQ(get_variable("_MC", 0), c.mc);
        EXPECT_EQ(interpreter.pending_item_text, c.item_text);
    }
}

}  // namespace
