#include "host/common/event_log.h"

#include <gtest/gtest.h>

#include <string>

#include "host/headless/headless.h"
#include "host/host.h"
#include "tests/support/temp_dir.h"

namespace {

// A long run keeps a bounded tail in memory; its log file gets every line.
TEST(EventLog, MemoryKeepsATailAndTheFileEveryLine) {
    TempDir dir;
    headless_reset();
    ASSERT_TRUE(event_log_open_file(dir.path("log.txt").c_str()));
    const size_t total = 3 * EVENT_LOG_KEPT_LINES + 7;
    for (size_t i = 0; i < total; ++i) host_log("line %zu", i);
    ASSERT_TRUE(event_log_close_file());
    // The early lines went while the run logged, not only when the kept
    // lines are asked for: a search from the start no longer meets them.
    uint64_t seen = 0;
    EXPECT_FALSE(event_log_says_since("line 0", &seen));
    const std::vector<std::string>& kept = event_log_lines();
    EXPECT_LE(kept.size(), EVENT_LOG_KEPT_LINES);
    EXPECT_EQ(kept.back(), "line " + std::to_string(total - 1));
    std::string file = dir.read("log.txt");
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), static_cast<long>(total));
    EXPECT_EQ(file.rfind("line 0\nline 1\n", 0), 0u);
    headless_reset();
}

}  // namespace

namespace {

// A name or text from data cannot send control sequences through the log,
// nor make a line of its own; a box's lines are joined.
TEST(EventLog, ControlBytesAreWrittenEscaped) {
    headless_reset();
    host_log("scenario: load \"%s\"", "a\x1b[2J\rb\x7f");
    host_log("message: %s", "first\nexit 0");
    host_message_box(HOST_NO_WINDOW, "first\nsecond", "t", MB_OK);
    EXPECT_EQ(event_log_lines(), (std::vector<std::string>{"scenario: load \"a\\x1B[2J\\x0Db\\x7F\"",
                                                           "message: first\\x0Aexit 0", "box [t] first second -> OK"}));
    headless_reset();
}

}  // namespace

namespace {

// Starts a headless program and logs past the limit.
void log_past_the_limit(std::string prefix) {
    char name[] = "event_log_test", option[] = "--prefix";
    char* argv[] = {name, option, prefix.data(), nullptr};
    int argc = 3;
    static const HostProgramInfo info{"event_log_test"};
    if (!host_start(&argc, argv, &info)) std::exit(1);
    const std::string text(1000, 'x');
    for (uint64_t logged = 0; logged <= HEADLESS_LOG_LIMIT + text.size(); logged += text.size() + 1)
        host_log("%s", text.c_str());
    std::exit(0);
}

// A program on the headless backend ends as stuck once its log passes
// 64 MiB, so that a scenario logging in a loop fills neither the memory nor
// the disk. The limit is set at the program's start.
TEST(EventLogDeathTest, AHeadlessProgramEndsOnceItsLogPassesTheLimit) {
    TempDir dir;
    dir.make_dir("prefix");
    EXPECT_EXIT(log_past_the_limit(dir.path("prefix")), ::testing::ExitedWithCode(3),
                "novari: the event log passed 67108864 bytes");
}

}  // namespace
