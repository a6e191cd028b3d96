/*
 * Checks the slot files in both directions: what a save writes is compared with bytes assembled by
 * hand, and hand-made files are read back, so an error shared by writer and reader cannot cancel
 * itself out. Damaged, short and missing files are covered too, as are the lines of the slot list.
 * Answers must be queued with answer_notices before a call that shows a notice, and the notices
 * are then read from the event log.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/common/event_log.h"
#include "host/headless/headless.h"
#include "host/host.h"
#include "saves/save_slots.h"
#include "tests/saves/saves_helpers.h"

namespace {

using SaveSlots = SavesTest;
using Notices = std::vector<std::string>;

std::string hand_made_record(const std::string& date, const std::string& time, uint16_t pc,
                             const std::string& scenario, uint16_t mark) {
    HandMadeRecord r = sample_record(pc, scenario, mark);
    r.date = date;
    r.time = time;
    return r.bytes();
}

// Holds the same values as sample_record, set through the structure instead of as bytes; a change
// to one needs the same change in the other. Entries not set here must already be zero, which the
// fixture's fresh snapshot provides.
void fill_snapshot() {
    SaveRecord& s = current_snapshot;
    s.window = MessageWindowParams{12, 311, 56, 80, -1, 7, 8, 2};
    std::strcpy(s.globals[1].name, "@FLAG");
    s.globals[1].value = 0x1234;
    std::strcpy(s.locals[63].name, "_L");
    s.locals[63].value = 5;
    s.pc = 0x0102;
    std::strcpy(s.current_scenario, "@b:sakura01.hgo");
    s.scenario_mark = 3;
}

// The size is 12 signature bytes, two stamps of 9, 16 window bytes, 2048 of globals, 1024 of
// locals, 2 of pc, 20 of scenario path and 2 of mark: 3142.
TEST_F(SaveSlots, ASaveIsTheSnapshotStampedWithDateAndTime) {
    fill_snapshot();
    answer_notices(1);
    ASSERT_EQ(save_game(0), 0);
    std::string expected = hand_made_record(FIXED_DATE, FIXED_TIME, 0x0102, "@b:sakura01.hgo", 3);
    ASSERT_EQ(expected.size(), 3142u);
    EXPECT_EQ(read_c("data1.sav"), expected);
    EXPECT_EQ(notices(), Notices{"セーブしました"});

    ASSERT_EQ(save_game(AUTOSAVE_SLOT), 0);  // silent
    EXPECT_EQ(read_c("datalast.sav"), expected);
    EXPECT_EQ(notices(), Notices{"セーブしました"});
    // Slots run from 0 to 4, with the autosave last, so these are the nearest numbers outside on
    // either side.
    EXPECT_EQ(save_game(5), -1);
    EXPECT_EQ(save_game(-1), -1);
}

TEST_F(SaveSlots, ADateIsTurnedYearFirst) {
    char out[SAVE_DATE_SIZE];
    format_save_date("12/18/26", out);
    EXPECT_STREQ(out, "26/12/18");
    format_save_date("01/02/00", out);
    EXPECT_STREQ(out, "00/01/02");
}

// Slot 2 is data3.sav: file names count from one. 0xBEEF has two different bytes and its top bit
// set, so swapped bytes or a sign extension would show, and a frame style of -1 needs a signed
// read.
TEST_F(SaveSlots, AHandMadeFileLoadsFieldByField) {
    write_c("data3.sav", hand_made_record("99/01/31", "23:59:58", 0xBEEF, "@b:chapter2.hgo", 9));
    SaveRecord r{};
    answer_notices(1);
    ASSERT_EQ(read_save(2, &r), 0);
    EXPECT_EQ(notices(), Notices{"ロードしました"});
    EXPECT_STREQ(r.date, "99/01/31");
    EXPECT_STREQ(r.time, "23:59:58");
    EXPECT_EQ(r.window.frame_style, -1);
    EXPECT_EQ(r.window.menu_x, 7);
    EXPECT_EQ(r.window.menu_style, 2);
    EXPECT_STREQ(r.globals[1].name, "@FLAG");
    EXPECT_EQ(r.globals[1].value, 0x1234);
    EXPECT_EQ(r.locals[63].value, 5);
    EXPECT_EQ(r.pc, 0xBEEF);
    EXPECT_STREQ(r.current_scenario, "@b:chapter2.hgo");
    EXPECT_EQ(r.scenario_mark, 9);
}

// The signature is compared with its final NUL, and a record with a good signature but an empty
// scenario path is refused as well. The 77 in pc shows that a failed read does not touch the
// caller's record.
TEST_F(SaveSlots, AMissingOrForeignFileLeavesTheRecordAndSaysWhy) {
    std::string good = hand_made_record("99/01/31", "23:59:58", 1, "@b:a.hgo", 0);
    std::string foreign = good;
    foreign[11] = 'X';  // the signature's terminator
    std::string no_scenario = hand_made_record("99/01/31", "23:59:58", 1, "", 0);
    struct Case {
        const char* what;
        const std::string* file;  // null: no file
        const char* notice;
    } cases[] = {
        {"missing", nullptr, "その番号にはセーブされていません"},
        {"foreign", &foreign, "データが不正です"},
        {"no scenario", &no_scenario, "データが不正です"},
    };
    // The missing case has to come first, because the data2.sav written by a later case stays.
    // Clearing the log leaves just the current case's notice to compare.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        event_log_clear();
        answer_notices(1);
        if (c.file) write_c("data2.sav", *c.file);
        SaveRecord r{};
        r.pc = 77;
        EXPECT_EQ(read_save(1, &r), -1);
        EXPECT_EQ(r.pc, 77);
        EXPECT_EQ(notices(), Notices{c.notice});
    }
}

TEST_F(SaveSlots, AShortFileWithTheSignatureReadsZerosForWhatIsMissing) {
    std::string full = hand_made_record("99/01/31", "23:59:58", 0x0102, "@b:a.hgo", 4);
    write_c("data1.sav", full.substr(0, 3120 + 9));  // up to "@b:a.hgo" and its NUL
    SaveRecord r;
    // Filled with 0x55 so that the zeros checked below must come from the reader. The cut falls
    // behind the path's 8 characters and NUL, so the mark 4 is lost and reads 0, while pc at
    // offset 3118 survives.
    std::memset(&r, 0x55, sizeof r);
    answer_notices(1);
    ASSERT_EQ(read_save(0, &r), 0);
    EXPECT_STREQ(r.current_scenario, "@b:a.hgo");
    EXPECT_EQ(r.current_scenario[19], 0);
    EXPECT_EQ(r.scenario_mark, 0);
    EXPECT_EQ(r.pc, 0x0102);
}

TEST_F(SaveSlots, SlotLinesShowTheStoredStampsOrDashes) {
    build_slot_list(SJ("ロードゲーム"));
    auto line = [](int slot) {
        char utf8[128];
        host_sjis_to_utf8(slot_line(slot), utf8, sizeof utf8);
        return std::string(utf8);
    };
    for (int slot = 0; slot < 4; ++slot) {
        // Counted in Shift-JIS bytes: seven double-byte characters are 14, then a space, 8 of
        // date, a space and 8 of time make 32.
        EXPECT_EQ(std::strlen(slot_line(slot)), 32u);
    }
    EXPECT_EQ(line(0), "ロードゲーム１ --/--/-- --:--:--");
    EXPECT_EQ(line(4), " オートセーブ  --/--/-- --:--:--");
    EXPECT_EQ(std::strlen(slot_line(4)), 32u);

    fill_snapshot();
    answer_notices(1);
    ASSERT_EQ(save_game(1), 0);
    ASSERT_EQ(save_game(AUTOSAVE_SLOT), 0);
    std::string foreign = hand_made_record("99/01/31", "23:59:58", 1, "@b:a.hgo", 0);
    foreign[0] = 'X';
    write_c("data4.sav", foreign);
    // The date is shown as stored, without a check that it exists, and the empty time leaves the
    // line ending in a space.
    write_c("data3.sav", SIGNATURE_BYTES + "12/34/56");  // the rest of the header is zeros
    build_slot_list(SJ("セーブゲーム"));
    EXPECT_EQ(line(0), "セーブゲーム１ --/--/-- --:--:--");
    EXPECT_EQ(line(1), "セーブゲーム２ 26/12/18 15:04:05");
    EXPECT_EQ(line(2), "セーブゲーム３ 12/34/56 ");
    EXPECT_EQ(line(3), "セーブゲーム４ --/--/-- --:--:--");
    EXPECT_EQ(line(4), " オートセーブ  26/12/18 15:04:05");
}

}  // namespace
