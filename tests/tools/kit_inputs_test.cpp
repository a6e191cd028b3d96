// Inputs are judged from their first bytes and read no further than their
// format can hold: a file of gigabytes costs no more than a real one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/run_kit.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr off_t HUGE_SIZE = (16 << 20) + 2;  // past every limit; sparse, so it costs no disk

// Writes the head and makes the file HUGE_SIZE bytes long (or size).
void huge(const TempDir& dir, const std::string& name, const std::string& head, off_t size = HUGE_SIZE) {
    dir.write(name, head);
    ASSERT_EQ(truncate(dir.path(name).c_str(), size), 0);
}

const std::string EDO_HEAD = [] {
    std::string header(102, '\0');
    return header.replace(0, 5, "\x2E\x8D\x5D\x8C\xCB");  // the picture tag
}();
const std::string MIDI_HEAD("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14);
const std::string PAK_HEAD = std::string("\x02\x00", 2) + std::string("A       TXT\0", 12) +
                             std::string("\x22\0\0\0", 4) + std::string("B       BIN\0", 12) +
                             std::string("\x27\0\0\0", 4) + "first";

TEST(KitInputs, FilesLargerThanTheirFormatCanBeAreRefused) {
    TempDir dir;
    huge(dir, "junk", "no format at all");
    huge(dir, "pic.edo", EDO_HEAD);
    huge(dir, "tune.mid", MIDI_HEAD);
    huge(dir, "bank.itw", std::string(134, '\0'));
    huge(dir, "plain.hgo", std::string(12, '\0'));
    huge(dir, "big.ini", "[S]\r\nK=1\r\n");
    const std::string out = dir.path("out");
    struct Case {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"cpx", "decode", dir.path("junk"), out}, "not a compressed block"},
        {{"cpx", "encode", dir.path("junk"), out}, "more than 65535 bytes, a block holds at most 65535"},
        {{"edo", "info", dir.path("junk")}, "not an EDO picture"},
        {{"edo", "info", dir.path("pic.edo")}, "larger than a picture can be"},
        {{"midi", "play", dir.path("tune.mid"), "--wav", out}, "larger than a tune can be"},
        {{"itw", "list", dir.path("bank.itw")}, "larger than a parts bank can be"},
        {{"hgo", "disasm", dir.path("plain.hgo")}, "larger than a scenario file can be"},
        {{"hgo", "compile", dir.path("junk"), out}, "larger than a scenario source can be"},
        {{"ini", "set", dir.path("big.ini"), "S", "K", "2"}, "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        KitRun run = run_kit(c.args);
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_FALSE(dir.exists("out"));
    }
    EXPECT_EQ(dir.read("big.ini").substr(0, 10), "[S]\r\nK=1\r\n");
}

// pak reads the directory and the entry asked for; the rest of a large
// archive is never read.
TEST(KitInputs, PakExtractReadsTheDirectoryAndTheOneEntry) {
    TempDir dir;
    huge(dir, "big.pak", PAK_HEAD);
    KitRun run = run_kit({"pak", "extract", dir.path("big.pak"), "a.txt", dir.path("a")});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(dir.read("a"), "first");
}

// What a run reads is counted: however large the file, no more than its
// format can hold (16 MiB at most, a byte past it tells the file is too
// large) is read, a file of gigabytes costs what a real one does.
TEST(KitInputs, AHugeFileIsReadNoFurtherThanItsFormatHolds) {
    TempDir dir;
    constexpr off_t SIZE = off_t(256) << 20;
    constexpr uint64_t MOST = 40u << 20;  // the largest limit, the program's own libraries and more
    huge(dir, "junk", "no format at all", SIZE);
    huge(dir, "pic.edo", EDO_HEAD, SIZE);
    huge(dir, "tune.mid", MIDI_HEAD, SIZE);
    huge(dir, "bank.itw", std::string(134, '\0'), SIZE);
    huge(dir, "plain.hgo", std::string(12, '\0'), SIZE);
    huge(dir, "big.ini", "[S]\r\nK=1\r\n", SIZE);
    huge(dir, "big.pak", PAK_HEAD, SIZE);
    const std::string out = dir.path("out"), junk = dir.path("junk");
    const std::vector<std::string> cases[] = {
        {"cpx", "decode", junk, out},
        {"cpx", "encode", junk, out},
        {"edo", "info", dir.path("pic.edo")},
        {"edo", "decode", dir.path("pic.edo"), out},
        {"edo", "encode", junk, out},
        {"gmw", "dump", junk},
        {"gmw", "extract", junk, out},
        {"hgo", "compile", junk, out},
        {"hgo", "lint", junk},
        {"hgo", "disasm", dir.path("plain.hgo")},
        {"hgo", "decompile", dir.path("plain.hgo"), out},
        {"ini", "get", dir.path("big.ini"), "S", "K"},
        {"ini", "set", dir.path("big.ini"), "S", "K", "2"},
        {"itw", "list", dir.path("bank.itw")},
        {"itw", "extract", dir.path("bank.itw"), out},
        {"midi", "play", dir.path("tune.mid"), "--wav", out},
        {"pak", "list", junk},
        {"pak", "list", dir.path("big.pak")},
        {"pak", "extract", dir.path("big.pak"), "a.txt", out},
        {"sav", "dump", junk},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args[0] + " " + args[1] + " " + args[2]);
        KitRun run = run_kit(args);
        EXPECT_LT(run.bytes_read, MOST) << run.err;
        unlink(out.c_str());
    }
    // An archive holds 4 GiB: a file past that is refused from its size
    // alone, before a byte of it is read.
    huge(dir, "four.gib", "", (off_t(4) << 30) + 1);
    KitRun pak = run_kit({"pak", "build", out, dir.path("four.gib")});
    EXPECT_EQ(pak.exit_code, 1);
    EXPECT_NE(pak.err.find("the archive would pass 4 GiB at " + dir.path("four.gib")), std::string::npos) << pak.err;
    EXPECT_LT(pak.bytes_read, uint64_t(1) << 20);
    EXPECT_FALSE(dir.exists("out"));
}

// An empty or garbage file is no archive, and says so instead of listing nothing.
TEST(KitInputs, PakListRefusesWhatIsNoArchive) {
    TempDir dir;
    dir.write("empty.pak", "");
    dir.write("text.pak", "hello");
    dir.write("negative.pak", std::string("\x00\x80", 2) + std::string(32, 'x'));
    dir.write("none.pak", std::string("\x00\x00", 2));
    for (const char* name : {"empty.pak", "text.pak", "negative.pak"}) {
        KitRun run = run_kit({"pak", "list", dir.path(name)});
        EXPECT_EQ(run.exit_code, 1) << name;
        EXPECT_NE(run.err.find("not an archive"), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    KitRun empty = run_kit({"pak", "list", dir.path("none.pak")});  // what pak build of no files gives
    EXPECT_EQ(empty.exit_code, 0);
    EXPECT_EQ(empty.out, "");
}

}  // namespace
