#include "host/common/file_read.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

// A reader takes at most one byte past its limit, whatever the file holds:
// that byte tells it the file is too large without reading gigabytes.
TEST(FileRead, ReadsNoFurtherThanOneBytePastTheLimit) {
    TempDir dir;
    dir.write("small", "0123456789");
    dir.write("huge", "head");
    ASSERT_EQ(truncate(dir.path("huge").c_str(), off_t(64) << 20), 0);  // sparse: no disk
    struct Case {
        const char* name;
        size_t limit;
        std::string expected;
    } cases[] = {
        {"small", 100, "0123456789"},
        {"small", 10, "0123456789"},
        {"small", 4, "01234"},
        {"small", 0, "0"},
        {"huge", 3, "head"},
        {"huge", 6, std::string("head\0\0\0", 7)},
    };
    for (const Case& c : cases) {
        std::string out;
        ASSERT_TRUE(read_host_file(dir.path(c.name).c_str(), c.limit, &out)) << c.name;
        EXPECT_EQ(out.size(), c.expected.size()) << c.name << " " << c.limit;
        EXPECT_TRUE(out == c.expected) << c.name << " " << c.limit;
    }
}

// A stream (standard input, say) is cut at the limit too.
TEST(FileRead, AStreamIsCutAtTheLimitToo) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string data(3000, 'x');
    ASSERT_EQ(write(ends[1], data.data(), data.size()), static_cast<ssize_t>(data.size()));
    close(ends[1]);
    std::string out;
    EXPECT_TRUE(read_host_file(("/proc/self/fd/" + std::to_string(ends[0])).c_str(), 1000, &out,
                               FileKinds::streams));
    EXPECT_EQ(out.size(), 1001u);
    close(ends[0]);
}

TEST(FileRead, WhatIsNoRegularFileIsRefusedUnlessStreamsAreAsked) {
    TempDir dir;
    dir.make_dir("d");
    ASSERT_EQ(mkfifo(dir.path("fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        FileKinds kinds;
        int error;
    } cases[] = {
        {dir.path("d"), FileKinds::regular, EISDIR},
        {dir.path("d"), FileKinds::streams, EISDIR},
        {dir.path("fifo"), FileKinds::regular, EINVAL},  // opened without waiting for a writer
        {"/dev/zero", FileKinds::regular, EINVAL},
        {dir.path("missing"), FileKinds::streams, ENOENT},
    };
    for (const Case& c : cases) {
        std::string out = "left over";
        errno = 0;
        EXPECT_FALSE(read_host_file(c.path.c_str(), 100, &out, c.kinds)) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
        EXPECT_EQ(out, "") << c.path;
    }
}

}  // namespace
