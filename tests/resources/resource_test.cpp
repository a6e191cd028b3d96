/*
 * Checks how a path becomes a file name, an archive key and an open stream, and how the program
 * ends when a file or memory cannot be had. The archive tests write a small archive, load its
 * directory and look names up in it; a name it lacks is opened from the disk. Tests that end the
 * program run in a child process through EXPECT_EXIT, and the parent can match only its exit code
 * and what it wrote to stderr. The directory, the exit handlers and the window title outlive a
 * test, so Fresh resets them before each one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/common/event_log.h"
#include "host/headless/headless.h"
#include "host/host.h"
#include "resources/memory.h"
#include "resources/program.h"
#include "resources/resource.h"
#include "resources/system_reset.h"
#include "tests/support/temp_dir.h"

// The allocation that cannot be met must reach mem_alloc's own handling.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

struct Entry {
    std::string key;  // 11 characters, or fewer to leave the zero byte out
    uint32_t offset;
};

// Writes the low byte first whatever the byte order of the machine, so 18 in four bytes is 12 00
// 00 00 in hex.
void put_le(std::string* out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>(v >> (8 * i)));
}

// The layout is a two-byte count, 16 bytes for each entry, then the data. Offsets count from the
// start of the file, so the data begins at 2 + 16 * n: 18 for one entry, 34 for two, 50 for three.
// The count is passed apart from the entries so that a test can make it wrong.
std::string archive_bytes(int16_t count, const std::vector<Entry>& entries, const std::string& data) {
    std::string out;
    put_le(&out, static_cast<uint16_t>(count), 2);
    for (const Entry& e : entries) {
        std::string name = e.key;
        // Eleven characters get one zero byte behind them. A key of twelve keeps its length and so
        // has no zero byte at all.
        name.resize(12, e.key.size() < 12 ? '\0' : 'X');
        out += name;
        put_le(&out, e.offset, 4);
    }
    return out + data;
}

std::string read_all(FILE* f) {
    std::string s;
    // An int, since a char could not tell the byte 0xFF from EOF.
    int c;
    while ((c = std::fgetc(f)) != EOF) s.push_back(static_cast<char>(c));
    return s;
}

struct Fresh : ::testing::Test {
    void SetUp() override {
        system_reset();
        headless_reset();
    }
};

using ResourcePaths = Fresh;

// Only a path that starts with @ and has a colon loses its front part. Capitals and small letters
// pass through unchanged; making them equal is left to archive_key.
TEST_F(ResourcePaths, VirtualPathsResolveToTheirFileNames) {
    std::pair<const char*, const char*> cases[] = {
        {"@A:WAKU.EDO", "WAKU.EDO"},
        {"@a:waku.edo", "waku.edo"},
        {"@b:sakura01.hgo", "sakura01.hgo"},
        {"title.edo", "title.edo"},
        {"@a:x:y.edo", "y.edo"},       // past the last colon
        {"@title.edo", "@title.edo"},  // no colon: nothing skipped
        {"@z:f.edo", "f.edo"},         // a letter without prefix slot
        {"@", "@"},
    };
    for (auto& [path, expected] : cases) EXPECT_STREQ(resolve_virtual_path(path), expected) << path;
}

TEST_F(ResourcePaths, KeysOfTheArchive) {
    // A key is eight characters of name and three of extension, filled up with spaces and without
    // the dot. The last dot divides the two, so a.b.c has the name A.B. Longer parts are cut,
    // which lets different file names share one key.
    std::pair<const char*, const char*> cases[] = {
        {"title.edo", "TITLE   EDO"},
        {"bank00.itw", "BANK00  ITW"},
        {"opening1.dat", "OPENING1DAT"},
        {"sakura", "SAKURA     "},
        {"WAKU.EDO", "WAKU    EDO"},
        {"D:\\dir\\sub/waku.edo", "WAKU    EDO"},
        {"longfilename.extension", "LONGFILEEXT"},
        {"a.b.c", "A.B     C  "},
        {".edo", "        EDO"},
        // Double-byte characters: a trail byte 0x5C is no separator, 0x61 no small letter.
        {"dir\\\x95\x5C.edo", "\x95\x5C      EDO"},
        {"\x83\x61"
         "b.edo",
         "\x83\x61"
         "B     EDO"},
    };
    for (auto& [path, expected] : cases) {
        // Eleven characters and the closing zero byte.
        char key[12];
        archive_key(path, key);
        EXPECT_STREQ(key, expected) << path;
    }
}

TEST_F(ResourcePaths, ExtensionsAreReplaced) {
    // All the dots before the old extension go with it, so name..ext does not become name..hgo. A
    // path that ends in a separator has no name and gets no extension.
    std::pair<const char*, const char*> cases[] = {
        {"@a:title.edo", "@a:title.hgo"},
        {"@b:sakura01", "@b:sakura01.hgo"},
        {"dir\\name.ext", "dir\\name.hgo"},
        {"name..ext", "name.hgo"},
        {"C:\\x\\file", "C:\\x\\file.hgo"},
        {"@a:", "a:"},
        {"dir\\", "dir\\"},
    };
    for (auto& [path, expected] : cases) EXPECT_STREQ(replace_extension(path, "hgo"), expected) << path;
}

struct Archive : Fresh {
    // As a member, this is built before SetUp runs and lasts for the whole test, also through a
    // system_reset in the middle of it.
    ViewDirs dirs;
    void load(const std::string& bytes, const char* name = "EDOFILE.PAK") {
        dirs.dir.write(std::string("medium/") + name, bytes);
        load_archive_directory(name);
    }
};

TEST_F(Archive, FindsEntriesByTheirKeysAndOpensAtTheirOffset) {
    // Three entries: 2 + 48 bytes of directory, then the data.
    load(archive_bytes(3, {{"WAKU    EDO", 50}, {"LONGNAMEEDO", 53}, {"LONGNAMEEDO", 56}}, "wakfirsecond"));
    EXPECT_EQ(archive_entry_count(), 3);
    struct Case {
        const char* path;
        const char* content;
    } cases[] = {
        {"@A:WAKU.EDO", "wakfirsecond"},
        {"@a:waku.edo", "wakfirsecond"},
        {"waku.edo", "wakfirsecond"},              // not virtual: looked up by its key too
        {"other\\dir\\WAKU.EDO", "wakfirsecond"},  // the directory plays no role
        {"@b:longnameXYZ.edo", "firsecond"},       // cut to 8: the first entry wins
        {"@b:longname.edoxyz", "firsecond"},
    };
    for (const Case& c : cases) {
        // A hit returns the name of the archive, not of the entry, because that is the file to
        // open.
        EXPECT_STREQ(find_archive_entry(resolve_virtual_path(c.path)), "EDOFILE.PAK") << c.path;
        FILE* f = open_resource(c.path, "rb");
        EXPECT_EQ(read_all(f), c.content) << c.path;
        EXPECT_EQ(close_resource(f), 0);
    }
}

TEST_F(Archive, NamesMissingFromTheArchiveComeFromTheDisk) {
    load(archive_bytes(1, {{"WAKU    EDO", 18}}, "x"));
    dirs.dir.write("medium/TITLE.EDO", "loose");
    // A miss returns the name that was passed in, so the caller can open the result either way.
    EXPECT_STREQ(find_archive_entry("title.edo"), "title.edo");
    FILE* f = open_resource("@a:title.edo", "rb");
    EXPECT_EQ(read_all(f), "loose");
    close_resource(f);
}

TEST_F(Archive, ASecondLoadChangesNothing) {
    load(archive_bytes(1, {{"WAKU    EDO", 18}}, "x"));
    dirs.dir.write("medium/OTHER.PAK", archive_bytes(1, {{"TITLE   EDO", 18}}, "y"));
    // OTHER.PAK is a sound archive that does hold TITLE.EDO. The lookup still misses, so the
    // directory loaded first stays until a reset.
    load_archive_directory("OTHER.PAK");
    EXPECT_STREQ(find_archive_entry("title.edo"), "title.edo");
    EXPECT_STREQ(find_archive_entry("waku.edo"), "EDOFILE.PAK");
}

TEST_F(Archive, DamagedDirectoriesReadNoFurtherThanTheFile) {
    // The count is trusted only as far as whole entries follow it. With 3 declared, two entries
    // and 8 more bytes give 2, since half an entry does not count; a negative count gives 0, and
    // so does a file too short for the count itself.
    struct Case {
        std::string bytes;
        int entries;
    } cases[] = {
        {archive_bytes(1000, {{"WAKU    EDO", 34}, {"TITLE   EDO", 34}}, ""), 2},
        {archive_bytes(3, {{"WAKU    EDO", 34}, {"TITLE   EDO", 34}}, "abcdefgh"), 2},
        {archive_bytes(-1, {{"WAKU    EDO", 18}}, ""), 0},
        {archive_bytes(0, {}, "data"), 0},
        {std::string("\x01"), 0},
        {std::string(), 0},
    };
    for (const Case& c : cases) {
        // Needed in each round: without the reset the directory of the first case would stay and
        // the later loads would do nothing.
        system_reset();
        load(c.bytes);
        EXPECT_EQ(archive_entry_count(), c.entries) << c.bytes.size();
    }
}

TEST_F(Archive, AKeyWithoutItsZeroByteNeverMatches) {
    // The twelfth byte is X where the zero should be, so the stored key does not end after EDO and
    // differs from the key of waku.edo.
    load(archive_bytes(1, {{"WAKU    EDOX", 18}}, "x"));
    EXPECT_STREQ(find_archive_entry("waku.edo"), "waku.edo");
}

TEST_F(Archive, AnOffsetPastTheEndGivesAnEmptyStream) {
    // The file is only 18 bytes long and the offset is close to 4 GiB. Opening still succeeds, and
    // the first read meets the end of the file.
    load(archive_bytes(1, {{"WAKU    EDO", 0xFFFFFFF0u}}, ""));
    FILE* f = open_resource("waku.edo", "rb");
    EXPECT_EQ(read_all(f), "");
    close_resource(f);
}

// What the child prints before it ends, for the death tests to match.
void print_event_log() {
    // The log lives in the memory of the child process and is lost with it, so it has to go out
    // through stderr.
    for (const std::string& line : event_log_lines()) std::fprintf(stderr, "%s\n", line.c_str());
}

TEST_F(Archive, AMissingFileAsksUntilThePlayerCancels) {
    // The two queued answers give two boxes: OK tries again, Cancel ends the program with code 1.
    // Cancel must be queued, because a box without a queued answer gets OK and the retries would
    // never stop. The message names the file without its @a: prefix.
    EXPECT_EXIT(
        {
            set_main_window(1, SJ("ノヴァリ"));
            add_exit_handler(print_event_log);
            headless_answer(IDOK);
            headless_answer(IDCANCEL);
            open_resource("@a:nothing.edo", "rb");
        },
        ::testing::ExitedWithCode(1),
        "box \\[ノヴァリ\\] ファイル\\[nothing.edo\\]が開けません リトライしますか？ -> OK\n"
        "box \\[ノヴァリ\\] ファイル\\[nothing.edo\\]が開けません リトライしますか？ -> Cancel");
}

TEST_F(Archive, TheRetryBoxNamesTheArchiveForArchivedFiles) {
    load(archive_bytes(1, {{"WAKU    EDO", 18}}, "x"));
    // The directory is already in memory, so the name is still found; only opening the archive
    // fails.
    std::remove(dirs.medium("EDOFILE.PAK").c_str());
    EXPECT_EXIT(
        {
            add_exit_handler(print_event_log);
            headless_answer(IDCANCEL);
            open_resource("@a:waku.edo", "rb");
        },
        ::testing::ExitedWithCode(1), "ファイル\\[EDOFILE.PAK\\]が開けません");
}

using Program = Fresh;

void handler_a() { std::fputs("a ", stderr); }
void handler_b() { std::fputs("b ", stderr); }
// Only posts the quit. It takes effect when the program next reads its messages, which may be in
// the middle of an exit.
void handler_quit() { host_post_quit_message(3); }

TEST_F(Program, ExitHandlersTakeTheFirstFreeSlotOnce) {
    // The result is the slot number. A handler that is already stored is taken out first, so it
    // never stands in the table twice.
    EXPECT_EQ(add_exit_handler(handler_a), 0);
    EXPECT_EQ(add_exit_handler(handler_b), 1);
    EXPECT_EQ(add_exit_handler(handler_a), 0);  // removed, then stored again in slot 0
    EXPECT_EQ(remove_exit_handler(handler_a), 0);
    // The table size serves as the answer for a handler not found, since it is one past the last
    // slot.
    EXPECT_EQ(remove_exit_handler(handler_a), EXIT_HANDLER_SLOTS);
    // The lowest free slot is used, here 0, although slot 1 is taken.
    EXPECT_EQ(add_exit_handler(handler_quit), 0);
}

template <int N>
void numbered() {}

// Adding a handler twice would only move it, so filling the table takes as many different
// functions as there are slots. Each N gives a function with an address of its own.
template <int... N>
void fill_table(std::integer_sequence<int, N...>) {
    const ExitHandler handlers[] = {numbered<N>...};
    for (int i = 0; i < EXIT_HANDLER_SLOTS; ++i) EXPECT_EQ(add_exit_handler(handlers[i]), i);
}

TEST_F(Program, ATwentyFirstHandlerIsNotStored) {
    fill_table(std::make_integer_sequence<int, EXIT_HANDLER_SLOTS>{});
    EXPECT_EQ(add_exit_handler(handler_a), EXIT_HANDLER_SLOTS);
    EXPECT_EQ(remove_exit_handler(handler_a), EXIT_HANDLER_SLOTS);
    // This works even with a full table: removing the old copy frees slot 5, and the handler goes
    // back there.
    EXPECT_EQ(add_exit_handler(numbered<5>), 5);
}

TEST_F(Program, ExitRunsTheHandlersInSlotOrder) {
    // After the removal, b is in slot 1 and a in slot 2. Adding a again moves it to slot 0, so it
    // runs before b. The quit handler is gone, so the code stays 4.
    EXPECT_EXIT(
        {
            add_exit_handler(handler_quit);
            add_exit_handler(handler_b);
            add_exit_handler(handler_a);
            remove_exit_handler(handler_quit);
            add_exit_handler(handler_a);  // moves from slot 2 to the freed slot 0
            exit_program(4);
        },
        ::testing::ExitedWithCode(4), "^a b $");
}

TEST_F(Program, AQuitMetDuringTheExitEndsWithItsCodeRunningEachHandlerOnce) {
    // The middle handler posts a quit with code 3, which replaces the 0 given to exit_program. The
    // output shows that b still runs after it and that a is not run again.
    EXPECT_EXIT(
        {
            add_exit_handler(handler_a);
            add_exit_handler(handler_quit);
            add_exit_handler(handler_b);
            exit_program(0);
        },
        ::testing::ExitedWithCode(3), "^a b $");
}

TEST_F(Program, BoxesAreOwnedByTheMainWindowAndCaptionedWithTheTitle) {
    set_main_window(7, SJ("ノヴァリ"));
    EXPECT_EQ(main_window(), 7u);
    show_error(SJ("エラー"));
    // The answer is queued after the error box, so the first question takes it. The second finds
    // the queue empty and gets OK.
    headless_answer(IDCANCEL);
    EXPECT_FALSE(ask_ok_cancel(SJ("終了しますか？")));
    EXPECT_TRUE(ask_ok_cancel("ok?"));
    std::vector<std::string> expected = {
        "box [ノヴァリ] エラー -> OK", "box [ノヴァリ] 終了しますか？ -> Cancel", "box [ノヴァリ] ok? -> OK"};
    EXPECT_EQ(event_log_lines(), expected);

    std::string long_title(200, 'T');
    set_main_window(7, long_title.c_str());
    // 127 characters and the zero byte make 128; a longer title is cut, not refused.
    EXPECT_EQ(std::strlen(program_title()), 127u);
}

TEST_F(Program, MemoryThatCannotBeHadEndsTheProgram) {
    void* block = mem_alloc(0);
    // A request for no bytes still gives a block that must be freed, so null can only mean
    // failure.
    EXPECT_NE(block, nullptr);
    mem_free(block);
    // Half of the size_t range is more than can be had. The caption is empty because the reset
    // left no title, and the program ends with code 1 without returning null to the caller.
    EXPECT_EXIT(
        {
            add_exit_handler(print_event_log);
            mem_alloc(static_cast<size_t>(-1) / 2);
        },
        ::testing::ExitedWithCode(1), "box \\[\\] メモリーが不足しています 実行を中止します -> OK");
}

}  // namespace
