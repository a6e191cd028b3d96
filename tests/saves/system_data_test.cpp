/*
 * Checks the system data file byte by byte: a tag, a 16-bit flag, then a 2048-byte table of
 * 16-byte entries. The write tests change the live record, write it and compare the file with a
 * string built by hand. The load test goes the other way, from hand-made files to the record, and
 * its steps build on one another.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "saves/system_data.h"
#include "tests/saves/saves_helpers.h"

namespace {

using SystemDataFile = SavesTest;

// A patch must replace as many bytes as it inserts, or the later entries and the file length
// shift.
std::string empty_table() { return std::string(2048, '\0'); }

TEST_F(SystemDataFile, AFreshRecordIsTheTagAndZerosAndWritesTheSameFileTwice) {
    ASSERT_EQ(write_system_data(), 0);
    std::string first = read_c("novacon.sav");
    EXPECT_EQ(first, TAG_BYTES + u16_bytes(0) + empty_table());
    ASSERT_EQ(write_system_data(), 0);
    EXPECT_EQ(read_c("novacon.sav"), first);
    EXPECT_TRUE(notices().empty());
}

TEST_F(SystemDataFile, FlagAndVariablesStandAtTheirOffsets) {
    set_system_flag(0x10001);  // the low 16 bits
    SystemData& d = system_data();
    std::strcpy(d.globals[2].name, "@END_A");
    d.globals[2].value = 0x0203;
    ASSERT_EQ(write_system_data(), 0);
    std::string table = empty_table();
    // Entry 2 starts at 2 * 16 = 32 within the table.
    table.replace(32, 16, entry_bytes("@END_A", 0x0203));
    EXPECT_EQ(read_c("novacon.sav"), TAG_BYTES + u16_bytes(1) + table);
}

TEST_F(SystemDataFile, OnlyAWholeTaggedFileReplacesTheRecord) {
    EXPECT_FALSE(load_system_data());  // no file
    std::string table = empty_table();
    table.replace(0, 16, entry_bytes("@END_B", 7));
    std::string valid = TAG_BYTES + u16_bytes(1) + table;
    write_c("NOVACON.SAV", valid);  // names match without regard to case
    ASSERT_TRUE(load_system_data());
    EXPECT_EQ(system_data().flag, 1);
    EXPECT_STREQ(system_data().globals[0].name, "@END_B");

    std::string foreign = valid;
    foreign[1] = 'X';
    // The valid load must come first: its 7 shows that a refused file does not zero the entry.
    for (const std::string& bad : {foreign, valid.substr(0, 2057), std::string()}) {
        write_c("NOVACON.SAV", bad);
        EXPECT_FALSE(load_system_data());
        EXPECT_EQ(system_data().globals[0].value, 7);  // what the valid read gave
    }
    EXPECT_TRUE(notices().empty());
}

}  // namespace
