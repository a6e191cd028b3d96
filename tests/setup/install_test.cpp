// Installation: the directory dialog, the levels, the copies, the settings.
#include <sys/stat.h>

#include "tests/setup/setup_fixture.h"

namespace {

// n is a level counted from zero: 0 asks for the drive root, or for the first component where the
// path has no drive, and a number past the last level gives the whole path.
struct PrefixCase {
    const char* path;
    int n;
    const char* prefix;
};

TEST(PathPrefix, CutsAtTheSeparatorsAndKeepsADriveRoot) {
    const PrefixCase cases[] = {
        {"C:\\Program Files\\NOVARI", 0, "C:\\"},
        {"C:\\Program Files\\NOVARI", 1, "C:\\Program Files"},
        {"C:\\Program Files\\NOVARI", 2, "C:\\Program Files\\NOVARI"},
        {"C:\\Program Files\\NOVARI", 7, "C:\\Program Files\\NOVARI"},
        {"C:\\A\\\\B", 1, "C:\\A"},
        {"C:\\A\\\\B", 2, "C:\\A\\\\B"},  // the second of a pair is no separator
        {"\\GAMES\\X", 0, "\\GAMES"},     // the first character is never a separator
        {"GAMES", 0, "GAMES"},
        // The trail byte of 表 is 0x5C: no separator.
        {"C:\\\x95\x5C\\X", 1, "C:\\\x95\x5C"},
    };
    for (const PrefixCase& c : cases) {
        EXPECT_STREQ(path_prefix(c.path, c.n), c.prefix) << c.path << " " << c.n;
    }
}

// The three answers go to the first question, the dialog and the confirmation, in that order. The
// argument 0 means a first installation, 1 a reinstallation.
TEST_F(SetupTest, InstallsIntoProgramFilesLevelByLevel) {
    script("answer ok\nanswer ok\nanswer ok\n");
    ASSERT_EQ(install_game(0), 0);
    EXPECT_TRUE(logged("dialog edit 1000 \"C:\\Program Files\\NOVARI\""));
    EXPECT_TRUE(logged("dialog list 1001: [-c-]* [-d-]"));
    // The proposed directory does not exist yet, so the list shows what stands in the root of C:.
    EXPECT_TRUE(logged("dialog list 1005: [WINDOWS]"));
    EXPECT_TRUE(logged("[C:\\Program Files\\NOVARI]にインストールします -> OK"));
    EXPECT_TRUE(logged("インストールを正常に終了しました"));
    EXPECT_EQ(view->dir.read("prefix/drive_c/Program Files/NOVARI/WNOVARI.EXE"),
              "NOVARI-PROGRAM wnovari\r\n");
    EXPECT_EQ(view->dir.read("prefix/drive_c/WINDOWS/SYSTEM/DDRAW.DLL"), "DDRAW from the medium\r\n");
    EXPECT_EQ(setting("Installed"), "1");
    EXPECT_EQ(setting("SaveDir"), "C:\\Program Files\\NOVARI");
    EXPECT_EQ(setting("WinShow"), "(none)");  // only a reinstallation resets it
    // The medium's root must still be the current directory afterwards, because later steps name
    // files relative to it, as in INFO\ZIDIVO05.DOC.
    char current[HOST_MAX_PATH];
    host_get_current_directory(current, sizeof current);
    EXPECT_STREQ(current, "D:\\");
}

TEST_F(SetupTest, ReinstallingResetsTheWindowMode) {
    set_setting("WinShow", "Zoomed");
    script("answer ok\nanswer ok\nanswer ok\n");
    ASSERT_EQ(install_game(1), 0);
    EXPECT_EQ(setting("WinShow"), "Normal");
}

TEST_F(SetupTest, ATypedDriveRelativeDirectoryWithATrailingBackslashIsStoredTidy) {
    script("answer ok\ntype D:GAMES\\\nanswer ok\nanswer ok\nanswer ok\n");
    ASSERT_EQ(install_game(0), 0);
    EXPECT_TRUE(logged("[D:\\GAMES]にインストールします -> OK"));
    EXPECT_EQ(setting("SaveDir"), "D:\\GAMES");
    EXPECT_TRUE(view->dir.exists("medium/GAMES/WNOVARI.EXE"));
}

// The two kinds of file follow opposite rules: a library that is already there stays and only the
// absent one is copied, file by file, while the program is replaced.
TEST_F(SetupTest, AnExistingLibraryIsLeftAloneAndTheGameProgramOverwritten) {
    view->dir.write("prefix/drive_c/WINDOWS/SYSTEM/DDRAW.DLL", "the system's own");
    view->dir.write("prefix/drive_c/Program Files/NOVARI/WNOVARI.EXE", "an old copy");
    script("answer ok\nanswer ok\nanswer ok\n");
    ASSERT_EQ(install_game(0), 0);
    EXPECT_EQ(view->dir.read("prefix/drive_c/WINDOWS/SYSTEM/DDRAW.DLL"), "the system's own");
    EXPECT_EQ(view->dir.read("prefix/drive_c/WINDOWS/SYSTEM/DDRAW16.DLL"), "DDRAW16 from the medium\r\n");
    EXPECT_EQ(view->dir.read("prefix/drive_c/Program Files/NOVARI/WNOVARI.EXE"),
              "NOVARI-PROGRAM wnovari\r\n");
}

struct CancelCase {
    const char* script;
    const char* why;
};

TEST_F(SetupTest, EveryCancelStopsTheInstallationAndWritesNothing) {
    const CancelCase cases[] = {
        {"answer cancel\n", "the first question"},
        {"answer ok\nanswer cancel\n", "the dialog's cancel"},
        {"answer ok\nidle\npress Escape\n", "Escape in the dialog"},
        {"answer ok\nanswer ok\nanswer cancel\n", "the confirmation"},
    };
    for (const CancelCase& c : cases) {
        // Every row logs the same message, so an uncleared log would let an earlier row's message
        // satisfy the next one.
        event_log_clear();
        script(c.script);
        EXPECT_EQ(install_game(0), 1) << c.why;
        EXPECT_TRUE(logged("インストールを中止しました")) << c.why;
        EXPECT_EQ(setting("Installed"), "(none)") << c.why;
        // Even the parent level must be absent: no directory is made before the confirmation.
        EXPECT_FALSE(view->dir.exists("prefix/drive_c/Program Files")) << c.why;
    }
}

// E: is no drive of the view. The refusal leaves the dialog up, so the second path is typed into
// it without a new start, and only that one reaches the settings.
TEST_F(SetupTest, ADirectoryTheViewRefusesIsToldAndTheDialogStaysOpen) {
    script("answer ok\ntype E:\\GAMES\nanswer ok\ntype C:\\GAMES\nanswer ok\nanswer ok\nanswer ok\n");
    ASSERT_EQ(install_game(0), 0);
    EXPECT_TRUE(logged("[E:\\GAMES]は使用できないディレクトリです"));
    EXPECT_EQ(setting("SaveDir"), "C:\\GAMES");
    EXPECT_TRUE(view->dir.exists("prefix/drive_c/GAMES/WNOVARI.EXE"));
}

TEST_F(SetupTest, TheListAndTheDrivesChangeTheDestination) {
    // Tab to the drives, Down to [-d-]; Tab to the list (item 0 selected), Enter.
    view->dir.make_dir("medium/SAVES");
    script(
        "answer ok\nidle\npress Tab\npress Down\npress Tab\npress Down\npress Enter\n"
        "idle\nanswer ok\nanswer ok\nanswer ok\n");
    ASSERT_EQ(install_game(0), 0);
    EXPECT_TRUE(logged("dialog edit 1000 \"D:\\\""));
    EXPECT_TRUE(logged("dialog list 1005: [BIN] [INFO] [SAVES]"));
    EXPECT_TRUE(logged("dialog edit 1000 \"D:\\INFO\""));
    EXPECT_EQ(setting("SaveDir"), "D:\\INFO");
}

// Two clicks on one spot make the double click. The first line of the root's list is [WINDOWS];
// entering it lists [..] and [SYSTEM], and OK then takes C:\WINDOWS.
TEST_F(SetupTest, ADoubleClickOnADirectoryEntersIt) {
    // The dialog stands centred over the window: its list's first line is
    // at picture position 140, 155 (the window shows x from 80).
    script("answer ok\nidle\nclick left 140 155\nclick left 140 155\nanswer ok\nanswer ok\nanswer ok\n");
    ASSERT_EQ(install_game(0), 0);
    EXPECT_TRUE(logged("dialog list 1005: [..]* [SYSTEM]")) << log();
    EXPECT_EQ(setting("SaveDir"), "C:\\WINDOWS");
}

struct LevelsCase {
    const char* path;
    const char* existing;  // made beforehand (relative to the test directory), or null
    int result;
    const char* made;  // there afterwards, or null
};

// The rows run in order on one view, so directories made by an earlier row are still there for the
// next.
TEST_F(SetupTest, EveryLevelIsFoundOrMadeFromTheSameCurrentDirectory) {
    const LevelsCase cases[] = {
        {"C:\\A\\B\\C", nullptr, 0, "prefix/drive_c/A/B/C"},
        {"C:\\A\\B", "prefix/drive_c/A/B", 0, "prefix/drive_c/A/B"},
        {"C:\\", nullptr, 0, "prefix/drive_c"},
        // An existing first level of a relative path is not entered: the
        // next level is still made beside it, not below it.
        {"GAMES\\X", "medium/GAMES", 0, "medium/GAMES/X"},
        {"", nullptr, 1, nullptr},
    };
    for (const LevelsCase& c : cases) {
        if (c.existing) view->dir.make_dir(c.existing);
        EXPECT_EQ(create_directory_path(c.path), c.result) << c.path;
        if (c.made) {
            EXPECT_TRUE(view->dir.exists(c.made)) << c.path;
        }
        char current[HOST_MAX_PATH];
        host_get_current_directory(current, sizeof current);
        EXPECT_STREQ(current, "D:\\") << c.path;
    }
    // Had GAMES become the current directory, the level GAMES\X would have ended up as
    // GAMES/GAMES/X.
    EXPECT_FALSE(view->dir.exists("medium/GAMES/GAMES"));
}

// The obstacle is the first level, yet the message carries the whole path chosen. The result 2
// sets this failure apart from a cancel, which gives 1.
TEST_F(SetupTest, ALevelThatCannotBeMadeIsNamed) {
    view->dir.write("prefix/drive_c/GAMES", "a file where a directory should be");
    script("answer ok\ntype C:\\GAMES\\NOVARI\nanswer ok\nanswer ok\n");
    EXPECT_EQ(install_game(0), 2);
    EXPECT_TRUE(logged("[C:\\GAMES\\NOVARI]作成できません"));
    EXPECT_TRUE(logged("指定されたディレクトリが無効又は作成できません"));
    EXPECT_EQ(setting("Installed"), "(none)");
}

// The closing message must stay away even though the files can be copied, since without the
// settings a later launch could not find the directory.
TEST_F(SetupTest, ASettingsFileThatCannotBeWrittenIsToldAndNoSuccessClaimed) {
    // A directory where the settings file should be: no write can replace it.
    view->dir.make_dir("prefix/drive_c/WINDOWS/RIVOVORO.INI");
    script("answer ok\nanswer ok\nanswer ok\nanswer ok\n");
    EXPECT_EQ(install_game(0), 1);
    EXPECT_TRUE(logged("設定ファイルに書き込めませんでした")) << log();
    EXPECT_FALSE(logged("インストールを正常に終了しました"));
}

// The settings are written after the copies, so a failed copy leaves Installed unset.
TEST_F(SetupTest, AMissingGameProgramFailsTheCopyAndKeepsTheSettings) {
    std::remove(view->medium("BIN/WNOVARI.EXE").c_str());
    script("answer ok\nanswer ok\nanswer ok\n");
    EXPECT_EQ(install_game(0), 1);
    EXPECT_TRUE(logged("ファイル[ WNOVARI.EXE ]のコピーに失敗しました"));
    EXPECT_EQ(setting("Installed"), "(none)");
}

}  // namespace
