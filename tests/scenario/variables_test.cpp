#include <gtest/gtest.h>

#include <cstring>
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
    // For example, -65535 + 65536 = 1, and 65536 loses its only set bit.
    for (const Case& c : cases) {
        set_variable("@V", c.stored, 0);
        EXPECT_EQ(get_variable("@V", 0), c.read) << c.stored;
    }
}

TEST_F(VariablesTest, AFullTableDropsNewNamesAndZeroValuesFreeTheirEntries) {
    for (int i = 0; i < GLOBAL_VARIABLES; ++i) set_variable(("@V" + std::to_string(i)).c_str(), i + 1, 0);
    set_variable("@EXTRA", 5, 0);
    EXPECT_EQ(get_variable("@EXTRA", 0), 0);
    // The last name that fitted, stored as 127 + 1, is undisturbed by the dropped one.
    EXPECT_EQ(get_variable("@V127", 0), 128);
    set_variable("@V10", 0, 0);  // absent from now on, freed by the next store
    EXPECT_EQ(get_variable("@V10", 0), 0);
    set_variable("@EXTRA", 5, 0);
    EXPECT_EQ(get_variable("@EXTRA", 0), 5);
    // The new name reuses the slot of @V10 rather than being appended.
    EXPECT_STREQ(interpreter.globals[10].name, "@EXTRA");
}

TEST_F(VariablesTest, StoringZeroIntoAnAbsentNameLeavesTheEntryFree) {
    set_variable("_A", 0, 0);
    set_variable("_B", 4, 0);
    // Had the zero taken an entry, _B would be in the second one.
    EXPECT_STREQ(interpreter.locals[0][0].name, "_B");
}

TEST_F(VariablesTest, LongNamesAreCutTo13CharactersForStoresAndLookups) {
    set_variable("@ABCDEFGHIJKLMNOP", 7, 0);
    // Both names share their first 13 characters, @ABCDEFGHIJKL, and so reach the same entry.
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

namespace {

// A table loaded from a saved game may hold a name twice, or hold 0 under a
// name: lookups give the first equal entry, and a store frees the
// zero-valued entries it passes on its way to the name.
TEST_F(VariablesTest, ALoadedTableWithANameTwiceReadsItsFirstEntry) {
    VariableEntry globals[GLOBAL_VARIABLES] = {}, locals[LOCAL_VARIABLES] = {};
    globals[3] = {"@A", 0};
    globals[7] = {"@A", 5};
    globals[9] = {"@A", 6};
    locals[2] = {"_X", 1};
    locals[4] = {"_X", 2};
    load_variables(globals, locals);
    EXPECT_EQ(get_variable("@A", 0), 0);  // entry 3 holds 0 and still answers
    EXPECT_EQ(get_variable("_X", 0), 1);
    set_variable("@B", 1, 0);  // frees entry 3 on the way, fills entry 0
    EXPECT_STREQ(interpreter.globals[0].name, "@B");
    EXPECT_EQ(interpreter.globals[3].name[0], 0);
    EXPECT_EQ(get_variable("@A", 0), 5);
    set_variable("@A", 0, 0);  // entry 7
    set_variable("@A", 8, 0);  // passes entry 7, frees it, stores into entry 9
    EXPECT_EQ(interpreter.globals[7].name[0], 0);
    EXPECT_EQ(interpreter.globals[9].value, 8);
    EXPECT_EQ(get_variable("@A", 0), 8);
}

// Random stores, lookups, clears and loads through the index against the
// walk over a copy of the tables; the fuzz target does the same at length.
TEST_F(VariablesTest, TheIndexAgreesWithTheWalkOverRandomOperations) {
    const char* const names[] = {"@A", "@b", "@END_1", "_A", "_b", "@ABCDEFGHIJKLMNOP", "", "@"};
    VariableEntry globals[GLOBAL_VARIABLES] = {};
    VariableEntry locals[MAX_DEPTH][LOCAL_VARIABLES] = {};
    uint32_t r = 2024;
    auto next = [&r] { return r = r * 1103515245u + 12345u, r >> 16; };
    for (int step = 0; step < 20000; ++step) {
        const char* name = names[next() % 8];
        int depth = static_cast<int>(next() % 3);
        bool global = name[0] == '@';
        VariableEntry* table = global ? globals : locals[depth];
        int count = global ? GLOBAL_VARIABLES : LOCAL_VARIABLES;
        switch (next() % 10) {
        case 0: {  // a load with names twice
            VariableEntry g[GLOBAL_VARIABLES] = {}, l[LOCAL_VARIABLES] = {};
            for (int n = 0; n < 20; ++n) {
                VariableEntry& e = n % 2 ? l[next() % LOCAL_VARIABLES] : g[next() % GLOBAL_VARIABLES];
                std::strncpy(e.name, names[next() % 6], VARIABLE_NAME_SIZE);
                e.name[0] = static_cast<char>(e.name[0] & 0xDF);  // upper case
                e.value = static_cast<uint16_t>(next() % 3);
            }
            load_variables(g, l);
            std::memcpy(globals, g, sizeof g);
            std::memcpy(locals[0], l, sizeof l);
            break;
        }
        case 1:
            clear_locals(depth);
            std::memset(locals[depth], 0, sizeof locals[depth]);
            break;
        case 2:
        case 3:
        case 4: ASSERT_EQ(get_variable(name, depth), get_variable_walking(table, count, name)) << step; break;
        default: {
            int32_t value = static_cast<int32_t>(next() % 4);
            set_variable(name, value, depth);
            set_variable_walking(table, count, name, value);
        }
        }
        ASSERT_EQ(std::memcmp(globals, interpreter.globals, sizeof globals), 0) << step;
        ASSERT_EQ(std::memcmp(locals, interpreter.locals, sizeof locals), 0) << step;
    }
}

}  // namespace
