/*
 * Checks how scenario files get from a plain file, a compressed file or an archive into the
 * scenario buffer, and what state a game starts with. Some tests drive the steps by hand:
 * put_file, reset_interpreter_state, load_scenario, run_interpreter, then release_scenario_buffer.
 * The others use start_scenario or run, which go through the whole game and leave the globals and
 * the snapshot to be inspected.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "resources/block_codec.h"
#include "resources/resource.h"
#include "resources/system_reset.h"
#include "saves/save_record.h"
#include "scenario/interpreter.h"
#include "scenario/loader.h"
#include "scenario/variables.h"
#include "tests/scenario/scenario_helpers.h"

namespace {

using LoaderTest = ScenarioTest;

// MAIN comes second on purpose: a loader that began at the first label or at offset 0 would set
// @WRONG instead of counting in @N.
ScenarioBuilder counting_scenario() {
    ScenarioBuilder b;
    b.label_entry("START").expr("1").set("@WRONG").end_game();
    b.label_entry("MAIN").expr("@N 1 +").set("@N").end_game();
    return b;
}

TEST_F(LoaderTest, PlainAndCompressedFilesLoadTheSameBytesAndStartAtMain) {
    std::vector<uint8_t> plain = counting_scenario().build();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"plain", plain},
        {"long header", compress_scenario(plain, BLOCK_LONG)},
        {"short header", compress_scenario(plain, BLOCK_SHORT)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system_reset();
        put_file("TEST.HGO", c.bytes);
        reset_interpreter_state();
        load_scenario("@b:test.hgo");
        // The sizes must match before memcmp, which reads plain.size() bytes from the buffer.
        ASSERT_EQ(scenario.size, plain.size());
        EXPECT_EQ(std::memcmp(scenario.buffer, plain.data(), plain.size()), 0);
        EXPECT_EQ(interpreter.pc, find_label("MAIN"));
        run_interpreter();
        EXPECT_EQ(get_variable("@N", 0), 1);
        EXPECT_EQ(get_variable("@WRONG", 0), 0);
        release_scenario_buffer();
    }
}

// EDOFILE.PAK: a u16 count, 16-byte entries of 8.3 key and u32 offset, then
// the files one after another.
std::vector<uint8_t> archive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
    std::vector<uint8_t> out = {static_cast<uint8_t>(files.size()), 0};
    // Offsets count from the start of the archive, so the first file lies behind the count and the
    // whole directory: with three files, 2 + 3 * 16 = 50.
    uint32_t offset = static_cast<uint32_t>(2 + ARCHIVE_ENTRY_SIZE * files.size());
    for (const auto& [name, bytes] : files) {
        char key[ARCHIVE_KEY_LENGTH + 1];
        archive_key(name.c_str(), key);
        // The whole key array goes in, terminator included; with the four offset bytes it must
        // fill exactly one directory entry, or the computed offsets would be wrong.
        out.insert(out.end(), key, key + sizeof key);
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(offset >> (8 * i)));
        offset += static_cast<uint32_t>(bytes.size());
    }
    // The data must follow in the same order as the entries, since the offsets were summed from
    // the sizes in that order.
    for (const auto& file : files) out.insert(out.end(), file.second.begin(), file.second.end());
    return out;
}

TEST_F(LoaderTest, FilesRunFromTheArchiveInEitherForm) {
    ScenarioBuilder second;
    second.label_entry("MAIN").expr("@N 10 +").set("@N").end_game();
    std::vector<uint8_t> first =
        ScenarioBuilder().label_entry("MAIN").expr("1").set("@N").load_file("@b:next").build();
    // The archive's files follow one another: the loader reads on into the
    // next file, which must not disturb the scenario.
    put_file("EDOFILE.PAK", archive({{"START.HGO", compress_scenario(first, BLOCK_SHORT)},
                                     {"NEXT.HGO", second.build()},
                                     {"OTHER.HGO", compress_scenario(second.build(), BLOCK_LONG)}}));
    load_archive_directory("EDOFILE.PAK");
    // START sets @N to 1 and switches to NEXT, which adds 10 and gets 11, so globals survive a
    // file switch. OTHER is started as a new game and counts from 0, which gives 10.
    start_scenario("@b:start.hgo");
    EXPECT_EQ(get_variable("@N", 0), 11);
    EXPECT_FALSE(interpreter.faulted);
    start_scenario("@b:other.hgo");
    EXPECT_EQ(get_variable("@N", 0), 10);
    EXPECT_FALSE(interpreter.faulted);
}

TEST_F(LoaderTest, FindLabelSkipsEntriesWithoutTextAndMatchesExactly) {
    ScenarioBuilder b;
    b.raw_entry('[', 0, 0x10, 0, 0, 0);
    b.mark("a").entry('I', "MAIN", "a");  // the first entry of any kind wins
    b.label_entry("main").label_entry("MAIN").end_game();
    put_file("TEST.HGO", b.build());
    reset_interpreter_state();
    load_scenario("@b:test.hgo");
    EXPECT_EQ(find_label("MAIN"), 0);
    EXPECT_EQ(find_label("main"), 0);
    // Label lookup is case sensitive, unlike variable names, and a miss gives PC_NONE.
    EXPECT_EQ(find_label("Main"), PC_NONE);
    release_scenario_buffer();
}

// A missing MAIN counts as a normal end of the game, not as a fault.
TEST_F(LoaderTest, AFileWithoutMainReturnsAtOnce) {
    run(ScenarioBuilder{});               // no entries: the code area starts at offset 2
    EXPECT_EQ(scenario.buffer, nullptr);  // released at the end of the game
    EXPECT_EQ(interpreter.pc, PC_NONE);
    EXPECT_FALSE(interpreter.faulted);
}

TEST_F(LoaderTest, OnlyTheFirst49152BytesOfALongFileAreRead) {
    ScenarioBuilder b;
    b.label_entry("MAIN").expr("1").set("@R").end_game();
    std::vector<uint8_t> bytes = b.build();
    // The filler lies behind end_game, so cutting off its last 100 bytes leaves the code whole and
    // it still runs.
    bytes.resize(SCENARIO_BUFFER_SIZE + 100, 0xEE);
    put_file("TEST.HGO", bytes);
    reset_interpreter_state();
    load_scenario("@b:test.hgo");
    EXPECT_EQ(scenario.size, SCENARIO_BUFFER_SIZE);
    run_interpreter();
    EXPECT_EQ(get_variable("@R", 0), 1);
    release_scenario_buffer();
}

TEST_F(LoaderTest, TheFirstStoryFileFillsTheSnapshotBeforeItRuns) {
    ScenarioBuilder b;
    b.label_entry("MAIN").expr("3").set("@G").mark_word(9).end_game();
    put_file("SAKURA01.HGO", b.build());
    put_file("START.HGO", b.build());
    // Both names hold the same bytes, so only the file name decides whether the snapshot is
    // filled. This start has to come first, while the signature is still empty.
    start_scenario("@b:start.hgo");
    EXPECT_EQ(current_snapshot.signature[0], 0);
    start_scenario("@b:sakura01.txt");  // the extension becomes hgo
    EXPECT_STREQ(current_snapshot.signature, save_signature());
    EXPECT_STREQ(current_snapshot.current_scenario, "@b:sakura01.hgo");
    EXPECT_EQ(current_snapshot.scenario_mark, 1);
    EXPECT_EQ(current_snapshot.pc, 0);
    // The start.hgo run had set @G as well, so an empty first entry also shows that the old
    // globals were cleared before the snapshot was taken.
    EXPECT_EQ(current_snapshot.globals[0].name[0], 0);  // taken before @G was set
    EXPECT_EQ(current_snapshot.window.menu_x, 39);
    EXPECT_EQ(current_snapshot.window.y, 311);
}

TEST_F(LoaderTest, GlobalsDoNotCarryOverToTheNextGame) {
    ScenarioBuilder b;
    b.label_entry("MAIN").expr("@N 1 +").set("@N").end_game();
    run(b);
    EXPECT_EQ(get_variable("@N", 0), 1);
    // @N was still readable after the first run; had it carried over into this one, the count
    // would be 2.
    run(b);
    EXPECT_EQ(get_variable("@N", 0), 1);
}

}  // namespace
