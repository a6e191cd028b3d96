// Uninstallation: the section, the confirmations, the files, the refusals.
#include "tests/setup/setup_fixture.h"

namespace {

class UninstallTest : public SetupTest {
protected:
    // Records an installation without making any file. Font is a key beyond the two of the
    // installation, so its absence later shows that the whole section went.
    void installed_at(const char* dir) {
        set_setting("Installed", "1");
        set_setting("SaveDir", dir);
        set_setting("Font", "1");
    }
    void fill_game_directory() {
        view->dir.write("prefix/drive_c/Program Files/NOVARI/WNOVARI.EXE", "program");
        view->dir.write("prefix/drive_c/Program Files/NOVARI/data1.sav", "a saved game");
        installed_at("C:\\Program Files\\NOVARI");
    }
};

TEST_F(UninstallTest, RemovesTheSectionTheFilesAndTheDirectory) {
    fill_game_directory();
    script("answer ok\nanswer ok\n");
    EXPECT_EQ(uninstall_game(), 0);
    EXPECT_TRUE(logged("ﾃﾞｨﾚｸﾄﾘ[C:\\Program Files\\NOVARI]の内容を全て削除してよろしいですか? -> OK"));
    EXPECT_TRUE(logged("アンインストールが終了しました"));
    EXPECT_FALSE(view->dir.exists("prefix/drive_c/Program Files/NOVARI"));
    // Only the recorded directory goes; its parent stays.
    EXPECT_TRUE(view->dir.exists("prefix/drive_c/Program Files"));
    EXPECT_EQ(setting("Installed"), "(none)");
    EXPECT_EQ(setting("Font"), "(none)");
}

TEST_F(UninstallTest, KeepingTheFilesStillRemovesTheSection) {
    fill_game_directory();
    // The second answer concerns only the files. Refusing it still counts as a finished
    // uninstallation, with the result 0.
    script("answer ok\nanswer cancel\n");
    EXPECT_EQ(uninstall_game(), 0);
    EXPECT_EQ(setting("Installed"), "(none)");
    EXPECT_EQ(setting("SaveDir"), "(none)");
    EXPECT_EQ(view->dir.read("prefix/drive_c/Program Files/NOVARI/data1.sav"), "a saved game");
    EXPECT_TRUE(logged("アンインストールが終了しました"));
}

// The search passes over subdirectories, so EXTRA survives and the directory cannot be removed.
// The result is 1, although the files beside EXTRA and the section are already gone.
TEST_F(UninstallTest, ASubdirectoryKeepsTheDirectory) {
    fill_game_directory();
    view->dir.write("prefix/drive_c/Program Files/NOVARI/EXTRA/keep.txt", "kept");
    script("answer ok\nanswer ok\n");
    EXPECT_EQ(uninstall_game(), 1);
    EXPECT_TRUE(logged("セーブディレクトリの削除に失敗しました"));
    EXPECT_FALSE(view->dir.exists("prefix/drive_c/Program Files/NOVARI/data1.sav"));
    EXPECT_EQ(view->dir.read("prefix/drive_c/Program Files/NOVARI/EXTRA/keep.txt"), "kept");
    EXPECT_EQ(setting("Installed"), "(none)");
}

TEST_F(UninstallTest, NotConfirmedOrNotRecorded) {
    fill_game_directory();
    script("answer cancel\n");
    EXPECT_EQ(uninstall_game(), 1);
    EXPECT_TRUE(logged("アンインストールを中止しました"));
    EXPECT_EQ(setting("Installed"), "1");
    // A null value deletes the key, so the section remains but no longer says where the game is.
    // The section is removed all the same, and the result is 1.
    ASSERT_TRUE(host_write_profile_string(SETTINGS_SECTION, "SaveDir", nullptr, SETTINGS_FILE));
    script("answer ok\n");
    EXPECT_EQ(uninstall_game(), 1);
    EXPECT_TRUE(logged("セーブデータの場所が特定できませんでした"));
    EXPECT_EQ(setting("Installed"), "(none)");
}

struct RefusedCase {
    const char* dir;        // as recorded
    const char* host_file;  // a file in it, relative to the test directory
    const char* message;
};

TEST_F(UninstallTest, DirectoriesThatMustNotBeEmptiedAreRefused) {
    const RefusedCase cases[] = {
        {"C:\\", "prefix/drive_c/marker.txt", "はドライブのルートなので削除できません"},
        {"c:", "prefix/drive_c/marker.txt", "はドライブのルートなので削除できません"},
        {"D:\\", "medium/marker.txt", "はドライブのルートなので削除できません"},
        {"\\", "medium/marker.txt", "はドライブのルートなので削除できません"},
        {"C:\\WINDOWS", "prefix/drive_c/WINDOWS/marker.txt", "はWindowsのディレクトリなので削除できません"},
        {"c:\\windows\\system", "prefix/drive_c/WINDOWS/SYSTEM/marker.txt",
         "はWindowsのディレクトリなので削除できません"},
        {"C:\\GAMES\\..\\WINDOWS", "prefix/drive_c/WINDOWS/marker.txt",
         "はWindowsのディレクトリなので削除できません"},
        {"D:\\GAMES", "medium/GAMES/marker.txt", "はドライブC:の外にあるので削除できません"},
        {"GAMES", "medium/GAMES/marker.txt", "はドライブC:の外にあるので削除できません"},
        {"E:\\GAMES", "medium/marker.txt", "はドライブC:の外にあるので削除できません"},
    };
    for (const RefusedCase& c : cases) {
        view->dir.write(c.host_file, "must stay");
        event_log_clear();
        // Each refusal removes the section, so the next row has to record its installation again.
        installed_at(c.dir);
        script("answer ok\nanswer ok\n");
        EXPECT_EQ(uninstall_game(), 1) << c.dir;
        EXPECT_TRUE(logged(std::string("ﾃﾞｨﾚｸﾄﾘ[") + c.dir + "]" + c.message)) << c.dir << "\n" << log();
        // The refusal must come before the question, so that no answer can lead to the deletion.
        EXPECT_FALSE(logged("の内容を全て削除してよろしいですか")) << c.dir;
        EXPECT_EQ(view->dir.read(c.host_file), "must stay") << c.dir;
        EXPECT_EQ(setting("Installed"), "(none)") << c.dir;
    }
}

TEST_F(UninstallTest, TheFileSearchSkipsDirectoriesAndEnds) {
    view->dir.write("medium/GAMES/a.txt", "a");
    view->dir.write("medium/GAMES/SUB/b.txt", "b");
    // 0 means a match and 1 none. The search is kept between the calls, and find_next_file() also
    // hands out the first match; at the end it gives null, and null again when asked once more.
    ASSERT_EQ(find_first_file("GAMES\\*.*"), 0);
    std::vector<std::string> names;
    while (const char* name = find_next_file()) names.push_back(name);
    EXPECT_EQ(names, std::vector<std::string>{"a.txt"});
    EXPECT_EQ(find_next_file(), nullptr);
    EXPECT_EQ(find_first_file("NONE\\*.*"), 1);
}

}  // namespace
