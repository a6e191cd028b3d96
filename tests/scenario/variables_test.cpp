#include <gtest/gtest.h>

#include <string>

#include "resources/system_reset.h"
#include "scenario/interpreter.h"
#include "scenario/variables.h"

namespace {

struct VariablesTest : testing::Test {
    VariablesTest() { system_reset(); }
};

TEST_F(VariablesTest, GlobalNamesIgnoreCaseAndLocalsBelongToTheirDepth) {
    set_variable("@wawa_flg", 3, 0);
    EXPECT_EQ(get_variable("@WAWA_FLG", 5), 3);
    set_variable("_x", 1, 0);
    set_variable("_X", 2, 1);
    EXPECT_EQ(get_variable("_X", 0), 1);
    EXPECT_EQ(get_variable("_x", 1), 2);
    EXPECT_EQ(get_variable("_X", 2), 0);
    // Every byte a..z is upper-cased, also the second byte of a double-byte character.
    set_variable("@\x82\x61", 9, 0);
    EXPECT_EQ(get_variable("@\x82\x41", 0), 9);
}

TEST_F(VariablesTest, ValuesKeepTheirLow16Bits) {
    struct Case {
        int32_t stored;
        uint16_t read;
    } cases[] = {{65536, 0}, {-1, 65535}, {65537, 1}, {-65535, 1}, {40000, 40000}};
    for (const Case& c : cases) {
        set_variable("@V", c.stored, 0);
        EXPECT_EQ(get_variable("@V", 0), c.read) << c.stored;
    }
}

TEST_F(VariablesTest, AFullTableDropsNewNamesAndZeroValuesFreeTheirEntries) {
    for (int i = 0; i < GLOBAL_VARIABLES; ++i) set_variable(("@V" + std::to_string(i)).c_str(), i + 1, 0);
    set_variable("@EXTRA", 5, 0);
    EXPECT_EQ(get_variable("@EXTRA", 0), 0);
    EXPECT_EQ(get_variable("@V127", 0), 128);
    set_variable("@V10", 0, 0);  // absent from now on, freed by the next store
    EXPECT_EQ(get_variable("@V10", 0), 0);
    set_variable("@EXTRA", 5, 0);
    EXPECT_EQ(get_variable("@EXTRA", 0), 5);
    EXPECT_STREQ(interpreter.globals[10].name, "@EXTRA");
}

TEST_F(VariablesTest, StoringZeroIntoAnAbsentNameLeavesTheEntryFree) {
    set_variable("_A", 0, 0);
    set_variable("_B", 4, 0);
    EXPECT_STREQ(interpreter.locals[0][0].name, "_B");
}

TEST_F(VariablesTest, LongNamesAreCutTo13CharactersForStoresAndLookups) {
    set_variable("@ABCDEFGHIJKLMNOP", 7, 0);
    EXPECT_EQ(get_variable("@ABCDEFGHIJKLXYZ", 0), 7);
    EXPECT_EQ(interpreter.globals[0].name[13], 0);
    set_variable("@ABCDEFGHIJKLMNOP", 8, 0);
    EXPECT_EQ(interpreter.globals[1].name[0], 0);  // the same entry, not a new one
}

TEST_F(VariablesTest, ClearLocalsEmptiesOnlyThatDepth) {
    set_variable("_A", 1, 0);
    set_variable("_A", 2, 1);
    clear_locals(1);
    EXPECT_EQ(get_variable("_A", 0), 1);
    EXPECT_EQ(get_variable("_A", 1), 0);
}

}  // namespace
