#include "tools/lib/scenario_stage.h"

#include <gtest/gtest.h>

#include <string>

#include "host/headless/headless.h"
#include "platform/input.h"
#include "platform/message_pump.h"
#include "resources/system_reset.h"
#include "tests/support/game_medium.h"
#include "tests/support/temp_dir.h"

namespace {

// Scripts that never move the pointer must find it outside every menu, so
// that a menu starts in keyboard mode wherever it stands.
TEST(ScenarioStage, TheHeadlessPointerStartsAtTheTopLeft) {
    system_reset();
    headless_reset();
    {
        ViewDirs view;
        std::string error;
        ASSERT_TRUE(write_game_medium(view.medium(), &error)) << error;
        ASSERT_TRUE(open_scenario_stage("test"));
        pump_messages();
        const MouseState* mouse = read_mouse();
        EXPECT_EQ(mouse->x, 0);
        EXPECT_EQ(mouse->y, 0);
        system_reset();
    }
}

}  // namespace
