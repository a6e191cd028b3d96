// The setup program in this process on the headless backend: the window,
// the test medium as drive D: and the background drawn, ready for a menu,
// an installation or an uninstallation driven by a script.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display/frame_buffer.h"
#include "display/frames.h"
#include "display/palette.h"
#include "display/presentation.h"
#include "host/common/event_log.h"
#include "host/headless/headless.h"
#include "menus/choice_menu.h"
#include "platform/input.h"
#include "platform/message_pump.h"
#include "platform/text.h"
#include "resources/parts_bank.h"
#include "resources/program.h"
#include "resources/resource.h"
#include "resources/system_reset.h"
#include "setup/install.h"
#include "setup/launch.h"
#include "setup/setup_menus.h"
#include "setup/setup_window.h"
#include "setup/uninstall.h"
#include "tests/support/setup_medium.h"
#include "tests/support/temp_dir.h"

class SetupTest : public ::testing::Test {
protected:
    // The resets come first, so that a test does not start on the state of an earlier one. The
    // view with its medium stands before the window is made and the background drawn.
    void SetUp() override {
        system_reset();
        headless_reset();
        // A script that can go no further prints the whole event log before the reason, which
        // shows how far it came.
        headless_on_stuck([](const char* why) {
            for (const std::string& line : event_log_lines()) std::fprintf(stderr, "%s\n", line.c_str());
            std::fprintf(stderr, "stuck: %s\n", why);
        });
        view = new ViewDirs();
        std::string error;
        ASSERT_TRUE(write_setup_medium(view->medium(), &error)) << error;
        create_setup_window();
        draw_setup_background();
    }
    // The system is reset while the view still exists; only then is the view deleted.
    void TearDown() override {
        system_reset();
        delete view;
    }
    // ASSERT_TRUE in a helper leaves only the helper: a rejected script marks the test failed, but
    // the test goes on.
    void script(const std::string& text) { ASSERT_TRUE(headless_set_script(text.c_str(), "test")); }

    std::string setting(const char* key) {
        char value[HOST_MAX_PATH];
        host_get_profile_string(SETTINGS_SECTION, key, "(none)", value, sizeof value, SETTINGS_FILE);
        // Shift-JIS to UTF-8 can triple the length: a half-width katakana is one byte there and
        // three here.
        char utf8[HOST_MAX_PATH * 3];
        host_sjis_to_utf8(value, utf8, sizeof utf8);
        return utf8;
    }
    // The settings file holds Shift-JIS, so the UTF-8 of the test is converted before it is
    // written.
    void set_setting(const char* key, const char* value) {
        char sjis[HOST_MAX_PATH];
        ASSERT_TRUE(host_utf8_to_sjis(value, sjis, sizeof sjis));
        ASSERT_TRUE(host_write_profile_string(SETTINGS_SECTION, key, sjis, SETTINGS_FILE));
    }
    std::string log() {
        std::string all;
        for (const std::string& line : event_log_lines()) all += line + "\n";
        return all;
    }
    // Searches all lines since the log was last cleared, not just the newest.
    bool logged(const std::string& text) { return log().find(text) != std::string::npos; }

    ViewDirs* view = nullptr;
};
