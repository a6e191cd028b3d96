#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/event_log.h"
#include "host/headless/headless.h"
#include "host/host.h"

namespace {

TEST(HeadlessBox, AnswersComeFromTheQueueThenTheScriptThenTheDefault) {
    headless_reset();
    ASSERT_TRUE(headless_set_script("answer cancel\nwait 5\nanswer no", "s"));
    headless_answer(IDNO);
    EXPECT_EQ(host_message_box(HOST_NO_WINDOW, "a", "t", MB_YESNO), IDNO);  // queued
    // Due now, before any idle: the box takes it.
    EXPECT_EQ(host_message_box(HOST_NO_WINDOW, "b", "t", MB_OKCANCEL), IDCANCEL);
    // The next answer is not due yet: the box waits for it as time moves.
    EXPECT_EQ(host_message_box(HOST_NO_WINDOW, "c", "t", MB_YESNO), IDNO);
    EXPECT_EQ(headless_now_ms(), 100u);
    std::vector<std::string> expected = {"box [t] a -> No", "box [t] b -> Cancel", "box [t] c -> No"};
    EXPECT_EQ(event_log_lines(), expected);
    headless_reset();
}

// A run whose script has nothing left has no one to answer a box: it ends
// as stuck, naming the box. Without a script (plain tests) the defaults hold.
TEST(HeadlessBox, AnUnansweredBoxEndsARunWhoseScriptIsDone) {
    struct Case {
        const char* script;  // null: none loaded
        int earlier;         // boxes shown before
        int expected;        // the answer, or -1 for the end of the run
    } cases[] = {
        {nullptr, 0, IDOK},
        {"wait 5\nanswer cancel", 0, IDCANCEL},  // the box waits for the script
        {"wait 5", 0, -1},                       // ... and ends once the script has nothing left
        {"answer cancel", 0, IDCANCEL},
        {"", 0, -1},
        {"answer ok\nanswer ok", 2, -1},
        {"end", 0, -1},  // the quit message waits in the queue
    };
    headless_reset();
    ASSERT_TRUE(headless_set_script("", "s"));
    EXPECT_EQ(host_message_box(HOST_NO_WINDOW, "only OK", "t", MB_OK | MB_ICONSTOP), IDOK);
    for (const Case& c : cases) {
        headless_reset();
        if (c.script) {
            ASSERT_TRUE(headless_set_script(c.script, "s"));
        }
        for (int i = 0; i < c.earlier; ++i) host_message_box(HOST_NO_WINDOW, "earlier", "t", MB_OKCANCEL);
        if (c.expected >= 0) {
            EXPECT_EQ(host_message_box(HOST_NO_WINDOW, "a", "t", MB_OKCANCEL), c.expected)
                << (c.script ? c.script : "(none)");
            continue;
        }
        EXPECT_EXIT(host_message_box(HOST_NO_WINDOW, "retry?\nreally", "t", MB_OKCANCEL),
                    ::testing::ExitedWithCode(3),
                    "novari: a message box waits for an answer and the script has nothing left: "
                    "retry\\? really")
            << c.script;
    }
    headless_reset();
}

}  // namespace
