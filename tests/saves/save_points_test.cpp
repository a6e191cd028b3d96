// The save-point instructions in scenarios: the autosave, the scenario mark,
// the end flags and globals carried into the system data file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "saves/save_slots.h"
#include "saves/system_data.h"
#include "scenario/interpreter.h"
#include "scenario/save_points.h"
#include "scenario/variables.h"
#include "tests/saves/saves_helpers.h"

namespace {

using SavePoints = SavesTest;

// The 8 tag bytes, the flag and the 2048-byte table make 2058 bytes. Entries fill the table from
// its start in the order given and the rest stays zero, so a comparison also checks the order of
// the variables.
std::string system_file(uint16_t flag, std::initializer_list<std::pair<const char*, uint16_t>> vars) {
    std::string table(2048, '\0');
    int i = 0;
    for (auto [name, value] : vars) table.replace(16 * i++, 16, entry_bytes(name, value));
    return TAG_BYTES + u16_bytes(flag) + table;
}

// The stored pc is the address right behind the autosave instruction, so a resumed game goes on
// there instead of saving again. @A is stored as 5, because the 9 is set only afterwards.
TEST_F(SavePoints, AnAutosaveWritesTheStateAfterItsInstruction) {
    ScenarioBuilder b;
    b.label_entry("MAIN");
    b.mark_word(7).expr("5").set("@A").expr("2").set("_B").ext(128);
    uint16_t after = b.here();
    b.expr("9").set("@A").end_game();
    run(b);
    HandMadeRecord want;
    want.global_name = "@A";
    want.global_value = 5;
    want.pc = after;
    want.scenario = "@b:test.hgo";
    want.mark = 7;
    std::string bytes = want.bytes();
    // bytes() can put a local only at index 63, so this one is patched in at 12 + 9 + 9 + 16 +
    // 2048 = 2094.
    bytes.replace(2094, 16, entry_bytes("_B", 2));  // the first local
    EXPECT_TRUE(read_c("datalast.sav") == bytes);
    EXPECT_TRUE(notices().empty());  // silent
}

TEST_F(SavePoints, AnAutosaveOutsideDepthZeroDoesNothing) {
    interpreter.depth = 1;
    ext_autosave(InstructionOperands{});
    EXPECT_FALSE(dirs.dir.exists("prefix/drive_c/datalast.sav"));
    EXPECT_EQ(current_snapshot.signature[0], 0);
}

// The file's 3 loses to the live 5 but beats the live 1. @OTHER reads 0 although the file holds 9,
// so it is not carried over.
TEST_F(SavePoints, EndFlagsTakeTheLargerValueAndOthersStay) {
    write_c("novacon.sav", system_file(0, {{"@END_A", 3}, {"@OTHER", 9}, {"@END_B", 3}}));
    ScenarioBuilder b;
    b.label_entry("MAIN");
    b.expr("5").set("@END_A").expr("1").set("@END_B").ext(150).end_game();
    run(b);
    EXPECT_EQ(get_variable("@END_A", 0), 5);
    EXPECT_EQ(get_variable("@END_B", 0), 3);
    EXPECT_EQ(get_variable("@OTHER", 0), 0);
    EXPECT_EQ(merge_end_flags(), 0);
}

TEST_F(SavePoints, StoringTheGlobalsNeedsAReadableFile) {
    ScenarioBuilder b;
    b.label_entry("MAIN");
    b.expr("4").set("@END_C").expr("6").set("@X").ext(151).end_game();
    run(b);
    EXPECT_FALSE(dirs.dir.exists("prefix/drive_c/novacon.sav"));
    EXPECT_EQ(merge_end_flags(), 1);

    write_c("novacon.sav", system_file(1, {{"@END_A", 2}}));
    run(b);
    // The merged end flag and every live global, in the live table's order.
    EXPECT_EQ(read_c("novacon.sav"), system_file(1, {{"@END_C", 4}, {"@X", 6}, {"@END_A", 2}}));
}

// No file exists beforehand: unlike the instruction that stores the globals, this one creates it.
TEST_F(SavePoints, TheSystemFlagIsSetAndWritten) {
    ScenarioBuilder b;
    b.label_entry("MAIN");
    b.ext(36).end_game();
    run(b);
    EXPECT_EQ(read_c("novacon.sav"), system_file(1, {}));
}

}  // namespace
