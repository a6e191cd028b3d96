/*
 * Pins the byte layout of a save record: a filled record is written, checked at fixed offsets,
 * then read back and written again, which must give the same bytes. A second test reads a buffer
 * that holds no zero byte.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "saves/save_record.h"

namespace {

TEST(SaveRecord, FieldsSitAtTheirOffsetsLittleEndian) {
    SaveRecord r{};
    std::memcpy(r.signature, save_signature(), SAVE_SIGNATURE_SIZE);
    // The 9 bytes include the closing zero.
    std::memcpy(r.date, "26/12/18", 9);
    std::memcpy(r.time, "15:04:05", 9);
    r.window = MessageWindowParams{12, 311, 56, 80, -1, 39, 15, 1};
    std::memcpy(r.globals[1].name, "@G", 3);
    r.globals[1].value = 0x1234;
    std::memcpy(r.locals[63].name, "_L", 3);
    r.locals[63].value = 0xBEEF;
    r.pc = 0xA1B2;
    std::strcpy(r.current_scenario, "@b:sakura01.hgo");
    r.scenario_mark = 0x0102;

    std::vector<uint8_t> bytes(SAVE_RECORD_SIZE);
    write_save_record(r, bytes.data());
    EXPECT_EQ(std::memcmp(bytes.data(), "\x83\x6C\x83\x8A\x83\x4A\x83\x84SAV", 12), 0);
    EXPECT_EQ(std::memcmp(&bytes[12], "26/12/18", 9), 0);
    EXPECT_EQ(std::memcmp(&bytes[21], "15:04:05", 9), 0);
    EXPECT_EQ(bytes[30 + 2], 0x37);  // y = 311
    EXPECT_EQ(bytes[30 + 3], 0x01);
    EXPECT_EQ(bytes[30 + 8], 0xFF);  // frame style -1
    EXPECT_EQ(bytes[30 + 9], 0xFF);
    // An entry has 14 bytes of name and a 2-byte value, so global 1 starts at 46 + 16 = 62.
    EXPECT_EQ(bytes[46 + 16], '@');
    EXPECT_EQ(bytes[46 + 16 + 14], 0x34);
    EXPECT_EQ(bytes[46 + 16 + 15], 0x12);
    EXPECT_EQ(bytes[2094 + 63 * 16 + 14], 0xEF);
    EXPECT_EQ(bytes[3118], 0xB2);
    EXPECT_EQ(bytes[3119], 0xA1);
    EXPECT_EQ(std::memcmp(&bytes[3120], "@b:sakura01.hgo", 16), 0);
    EXPECT_EQ(bytes[3140], 0x02);
    EXPECT_EQ(bytes[3141], 0x01);

    SaveRecord back{};
    read_save_record(bytes.data(), &back);
    std::vector<uint8_t> again(SAVE_RECORD_SIZE);
    write_save_record(back, again.data());
    EXPECT_EQ(bytes, again);
    EXPECT_EQ(back.window.frame_style, -1);
}

TEST(SaveRecord, AStoredPathWithoutTerminatorIsCutToNineteenCharacters) {
    std::vector<uint8_t> bytes(SAVE_RECORD_SIZE, 'x');
    SaveRecord r{};
    read_save_record(bytes.data(), &r);
    // The path field runs from 3120 to 3139, 20 bytes, and the terminator needs one of them.
    EXPECT_EQ(std::strlen(r.current_scenario), 19u);
}

}  // namespace
