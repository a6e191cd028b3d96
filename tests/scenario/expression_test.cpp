/*
 * Runs small scenarios and checks the postfix evaluator through frame 0's 32-bit result and the
 * variables it is stored into. ScenarioBuilder appends labels and instructions in call order,
 * run(b) executes them, and the interpreter and variables are read afterwards. Besides arithmetic,
 * the cases cover malformed items and stacks with too few operands.
 */
#include <gtest/gtest.h>

#include "resources/system_reset.h"
#include "scenario/interpreter.h"
#include "scenario/variables.h"
#include "tests/scenario/scenario_helpers.h"

namespace {

using ExpressionTest = ScenarioTest;

int32_t result() { return interpreter.frames[0].expression_result; }

// Division truncates toward zero (-7 / 2 gives -3) and dividing by zero gives 0. ',' is
// less-or-equal, '.' greater-or-equal. Products wrap to 32 bits: 4294836225 - 2^32 = -131071.
TEST_F(ExpressionTest, PostfixItemsGiveTheTableValues) {
    struct Case {
        const char* items;
        int32_t value;
    } cases[] = {
        {"2 3 +", 5},       {"5 7 -", -2},    {"6 7 *", 42},
        {"0 7 - 2 /", -3},  {"7 2 /", 3},     {"7 0 /", 0},
        {"3 3 =", 1},       {"3 4 =", 0},     {"3 4 !", 1},
        {"0 1 - 0 <", 1},   {"3 3 <", 0},     {"4 3 >", 1},
        {"3 3 ,", 1},       {"4 3 ,", 0},     {"3 3 .", 1},
        {"2 3 .", 0},       {"2 3 &", 1},     {"0 3 &", 0},
        {"0 0 |", 0},       {"0 9 |", 1},     {"65535 65535 *", -131071},
        {"1 2 reset 9", 9}, {"1 2 3 + +", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        system_reset();
        ScenarioBuilder b;
        b.label_entry("MAIN").expr(c.items).set("@R").end_game();
        run(b);
        EXPECT_EQ(result(), c.value);
        // A variable keeps only the low 16 bits: -3 reads back as 65533, -131071 as 1.
        EXPECT_EQ(get_variable("@R", 0), static_cast<uint16_t>(c.value));
    }
}

TEST_F(ExpressionTest, WrapsAndDividesTheMostNegativeNumberSafely) {
    ScenarioBuilder b;
    // 0 - 32768 * 65536 = INT32_MIN; divided by -1 it stays INT32_MIN.
    b.label_entry("MAIN").expr("0 32768 - 65535 1 + * 0 1 - /").end_game();
    run(b);
    EXPECT_EQ(result(), INT32_MIN);
}

// Taking the result copies the top operand without popping it, so -2 is still on the stack at the
// end.
TEST_F(ExpressionTest, SingleInstructionsWorkOnTheStackWithoutResetting) {
    ScenarioBuilder b;
    b.label_entry("MAIN").push("5").push("7").apply('-');
    b.result().set("_X").end_game();
    run(b);
    EXPECT_EQ(interpreter.frames[0].operand_count, 1);
    EXPECT_EQ(interpreter.frames[0].operands[0], -2);
    EXPECT_EQ(result(), -2);
    EXPECT_EQ(get_variable("_X", 0), 65534);
}

TEST_F(ExpressionTest, VariablesAreReadByScopeAndUnknownOperatorsAreSkipped) {
    ScenarioBuilder b;
    b.label_entry("MAIN").expr("40").set("@g").expr("2").set("_l");
    // Byte 0 opens the expression, 2 introduces an operator, 5 ends it. '%' must leave both
    // operands in place for + to give 40 + 2.
    b.byte(0).items("@G _L").bytes({2, '%'}).items("+").byte(5).set("@SUM").end_game();
    run(b);
    EXPECT_EQ(get_variable("@SUM", 0), 42);
}

TEST_F(ExpressionTest, AnInvalidItemReportsAndKeepsThePreviousResult) {
    ScenarioBuilder b;
    b.label_entry("MAIN").expr("9");
    // The bad byte is consumed and the pending 5 never becomes the result.
    b.byte(0).items("5").byte(0x03);  // the expression ends here
    b.set("@R").end_game();           // read as the next instruction
    testing::internal::CaptureStdout();
    run(b);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Internal Error!\n");
    EXPECT_EQ(get_variable("@R", 0), 9);
}

TEST_F(ExpressionTest, AnOperandOfUnknownKindIsLeftToBeReadAsAnInstruction) {
    ScenarioBuilder b;
    b.label_entry("MAIN").expr("4");
    b.byte(1).set("@R");  // opcode 1, then kind 3: read next as "set @R"
    b.end_game();
    run(b);
    EXPECT_EQ(get_variable("@R", 0), 4);
    // The one operand is the 4 left by the expression; the failed push added nothing.
    EXPECT_EQ(interpreter.frames[0].operand_count, 1);
}

TEST_F(ExpressionTest, ResultAndOperatorsOnAShortStackDoNothing) {
    ScenarioBuilder b;
    b.label_entry("MAIN").expr("8").bytes({0, 0, 5});  // reset, then end on an empty stack
    // With only the 3 on the stack, + must leave it there for the result.
    b.set("@A").push("3").apply('+').result().set("@B").end_game();
    run(b);
    EXPECT_EQ(get_variable("@A", 0), 8);
    EXPECT_EQ(get_variable("@B", 0), 3);
}

}  // namespace
