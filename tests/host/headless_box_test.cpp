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
    // The next answer is not due yet: the defaults.
    EXPECT_EQ(host_message_box(HOST_NO_WINDOW, "c", "t", MB_YESNO), IDYES);
    EXPECT_EQ(host_message_box(HOST_NO_WINDOW, "d", "t", MB_OKCANCEL | MB_ICONSTOP), IDOK);
    std::vector<std::string> expected = {"box [t] a -> No", "box [t] b -> Cancel",
                                         "box [t] c -> Yes", "box [t] d -> OK"};
    EXPECT_EQ(event_log_lines(), expected);
    headless_reset();
}

}  // namespace
