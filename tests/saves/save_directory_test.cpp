#include <gtest/gtest.h>

#include "host/host.h"
#include "saves/save_directory.h"
#include "tests/saves/saves_helpers.h"

namespace {

using SaveDirectory = SavesTest;

TEST_F(SaveDirectory, TheSettingNamesTheDirectoryWithOrWithoutItsBackslash) {
    EXPECT_EQ(save_path("data1.sav"), "C:\\data1.sav");  // no settings file: the Windows drive
    struct Case {
        const char* setting;
        std::string path;
    } cases[] = {
        {"D:\\GAME", "D:\\GAME\\data1.sav"},
        {"D:\\GAME\\", "D:\\GAME\\data1.sav"},
        {"(null)", "C:\\data1.sav"},
        {"", "\\data1.sav"},  // not "(null)": the root of the current drive
        // The trail byte of the last character is a backslash, the character is not.
        {"C:\\\x95\x5C", "C:\\\x95\x5C\\data1.sav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        ASSERT_TRUE(host_write_profile_string("NOVARIKETO", "SaveDir", c.setting, "RIVOVORO.INI"));
        EXPECT_EQ(save_path("data1.sav"), c.path);
    }
}

}  // namespace
