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

// Writes the head and makes the file HUGE_SIZE bytes long.
void huge(const TempDir& dir, const std::string& name, const std::string& head) {
    dir.write(name, head);
    ASSERT_EQ(truncate(dir.path(name).c_str(), HUGE_SIZE), 0);
}

TEST(KitInputs, FilesLargerThanTheirFormatCanBeAreRefused) {
    TempDir dir;
    std::string edo_header(102, '\0');
    edo_header.replace(0, 5, "\x2E\x8D\x5D\x8C\xCB");  // the picture tag
    huge(dir, "junk", "no format at all");
    huge(dir, "pic.edo", edo_header);
    huge(dir, "tune.mid", std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14));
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
    std::string pak("\x02\x00", 2);
    pak += std::string("A       TXT\0", 12) + std::string("\x22\0\0\0", 4);
    pak += std::string("B       BIN\0", 12) + std::string("\x27\0\0\0", 4);
    pak += "first";
    huge(dir, "big.pak", pak);
    KitRun run = run_kit({"pak", "extract", dir.path("big.pak"), "a.txt", dir.path("a")});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(dir.read("a"), "first");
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
