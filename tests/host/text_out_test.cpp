// The text out's file or FIFO: whole UTF-8 lines without control codes, and
// a FIFO that nobody reads (or reads too slowly) never holds the game up.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "host/common/text_out.h"
#include "host/host.h"
#include "tests/support/temp_dir.h"

namespace {

struct TextOutTest : testing::Test {
    ~TextOutTest() override { text_out_close(); }
    TempDir dir;
    std::string fifo() {
        std::string path = dir.path("fifo");
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
        return path;
    }
};

// Everything a non-blocking reader finds in the FIFO now.
std::string drain(int fd) {
    std::string all;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) all.append(buffer, size_t(n));
    return all;
}

TEST(TextOutLine, UTF8WithoutControlCharactersCutBetweenCharacters) {
    struct Case {
        const char* sjis_utf8;
        size_t max;
        const char* line;
    } cases[] = {
        {"夏の朝。", 100, "夏の朝。\n"},
        {"a\tb\rc\x7f"
         "d",
         100, "abcd\n"},
        // Room for two three-byte characters and the line feed.
        {"灯台の", 8, "灯台\n"},
        {"灯台の", 6, "灯\n"},
        {"", 100, "\n"},
    };
    for (const Case& c : cases) {
        char sjis[256];
        ASSERT_TRUE(host_utf8_to_sjis(c.sjis_utf8, sjis, sizeof sjis));
        EXPECT_EQ(text_out_line(sjis, c.max), c.line) << c.sjis_utf8;
    }
    // A half-width katakana, and a byte that does not decode.
    EXPECT_EQ(text_out_line("\xb1\x80", 100), "ｱ\xEF\xBF\xBD\n");
}

TEST_F(TextOutTest, AFileGetsOneLineForEachMessageAtOnce) {
    dir.write("text.txt", "from an earlier run\n");
    std::string error;
    ASSERT_TRUE(text_out_open(dir.path("text.txt").c_str(), &error)) << error;
    EXPECT_EQ(dir.read("text.txt"), "");
    text_out_write(SJ("「湊くん」"));
    EXPECT_EQ(dir.read("text.txt"), "「湊くん」\n");  // before any close: nothing is buffered
    text_out_write("ok");
    EXPECT_EQ(dir.read("text.txt"), "「湊くん」\nok\n");
}

TEST_F(TextOutTest, APathThatCannotBeWrittenIsRefusedAtStart) {
    std::string error;
    EXPECT_FALSE(text_out_open(dir.path("no/such/dir/text.txt").c_str(), &error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_FALSE(text_out_active());
}

TEST_F(TextOutTest, AFifoWithoutAReaderDropsLinesUntilOneComes) {
    std::string path = fifo();
    std::string error;
    ASSERT_TRUE(text_out_open(path.c_str(), &error)) << error;
    text_out_write("lost");  // returns at once: nobody reads
    int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    text_out_write("first");
    text_out_write("second");
    EXPECT_EQ(drain(reader), "first\nsecond\n");
    // The reader goes away (no SIGPIPE ends the test) and another comes.
    close(reader);
    text_out_write("nobody");
    reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    text_out_write("again");
    EXPECT_EQ(drain(reader), "again\n");
    close(reader);
}

TEST_F(TextOutTest, AFullFifoDropsWholeLinesAndNeverBlocks) {
    std::string path = fifo();
    int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::string error;
    ASSERT_TRUE(text_out_open(path.c_str(), &error)) << error;
    std::string message(100, 'x');
    for (int i = 0; i < 10000; ++i) text_out_write(message.c_str());  // a megabyte
    std::string got = drain(reader);
    ASSERT_FALSE(got.empty());
    EXPECT_LT(got.size(), 10000u * 101u);
    EXPECT_EQ(got.size() % 101, 0u);
    for (size_t at = 0; at < got.size(); at += 101) ASSERT_EQ(got.substr(at, 101), message + "\n");
    text_out_write("after");
    EXPECT_EQ(drain(reader), "after\n");
    close(reader);
}

}  // namespace
