#include <gtest/gtest.h>

#include "host/host.h"
#include "saves/save_directory.h"
#include "saves/save_slots.h"
#include "saves/system_data.h"
#include "tests/saves/saves_helpers.h"
#include "tests/support/kill_rounds.h"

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

// A directory that leaves no room for the name within the 260 characters
// of a Windows path: the files are refused as if they could not be made or
// did not exist, so nothing is written anywhere else, and the player hears
// of it as of any failed save.
TEST_F(SaveDirectory, APathTooLongForWindowsIsNeitherWrittenNorRead) {
    std::string dir = "C:\\" + std::string(250, 'G');
    ASSERT_TRUE(host_write_profile_string("NOVARIKETO", "SaveDir", dir.c_str(), "RIVOVORO.INI"));
    EXPECT_EQ(save_path("datalast.sav").size(), 266u);
    answer_notices(3);
    EXPECT_EQ(save_game(AUTOSAVE_SLOT), -1);
    EXPECT_EQ(write_system_data(), 1);
    EXPECT_FALSE(load_system_data());
    SaveRecord r{};
    EXPECT_EQ(read_save(AUTOSAVE_SLOT, &r), -1);
    EXPECT_EQ(notices(),
              (std::vector<std::string>{"書き込みエラーが発生しました", "データの書き込みに失敗しました",
                                        "その番号にはセーブされていません"}));
}

}  // namespace
