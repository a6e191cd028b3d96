// Starting the game, the help strip, the window's mouse mapping, and the
// whole program through novari-kit setup.
#include <fstream>

#include "tests/setup/setup_fixture.h"
#include "tests/support/run_kit.h"

namespace {

TEST(CommandLine, WordsSplitAtBlanksAndQuotesGroupThem) {
    char words[4][HOST_MAX_PATH];
    ASSERT_EQ(split_command_line("WRITE INFO\\ZIDIVO05.DOC", words, 4), 2);
    EXPECT_STREQ(words[0], "WRITE");
    EXPECT_STREQ(words[1], "INFO\\ZIDIVO05.DOC");
    // Blanks at both ends add no empty words, and the blank inside the quotes does not split.
    ASSERT_EQ(split_command_line("  \"C:\\Program Files\\NOVARI\\WNOVARI.EXE\"  ", words, 4), 1);
    EXPECT_STREQ(words[0], "C:\\Program Files\\NOVARI\\WNOVARI.EXE");
    // Six words for four places: the count stops at the capacity and the rest is dropped.
    EXPECT_EQ(split_command_line("a b c d e f", words, 4), 4);
}

// launch_game finds the program through SaveDir. The file is a short text, and the word after
// NOVARI-PROGRAM is what gets spawned, with the medium's root as the current directory instead of
// the installation directory.
TEST_F(SetupTest, TheGameStartsFromItsDirectoryWithTheMediumAsItsOwn) {
    view->dir.write("prefix/drive_c/Program Files/NOVARI/WNOVARI.EXE", "NOVARI-PROGRAM wnovari\r\n");
    set_setting("SaveDir", "C:\\Program Files\\NOVARI");
    EXPECT_EQ(launch_game(0), 0);
    EXPECT_TRUE(logged("spawn wnovari (in D:\\)"));
}

TEST_F(SetupTest, ADirectoryWhoseLastCharacterHasABackslashTrailByteGetsItsSeparator) {
    // 表 is 0x95 0x5C: its trail byte is no separator of its own.
    view->dir.write("prefix/drive_c/表/WNOVARI.EXE", "NOVARI-PROGRAM wnovari\r\n");
    // set_setting stores this in Shift-JIS, so the value ends in byte 0x5C. Looking at the last
    // byte alone would take that for a backslash and join C:\表WNOVARI.EXE.
    set_setting("SaveDir", "C:\\表");
    EXPECT_EQ(launch_game(0), 0) << log();
    EXPECT_TRUE(logged("spawn wnovari (in D:\\)"));
}

// SetUp leaves SaveDir unset, so the first call fails before it has a directory to look in. The
// second finds the file but no program it knows; both give 2 and differ in the message.
TEST_F(SetupTest, AGameThatCannotStartIsTold) {
    EXPECT_EQ(launch_game(0), 2);
    EXPECT_TRUE(logged("ｲﾝｽﾄｰﾙ先のﾃﾞｨﾚｸﾄﾘが確定できませんでした"));
    // A program file that names no program of the port is never run.
    view->dir.write("prefix/drive_c/GAMES/WNOVARI.EXE", "NOVARI-PROGRAM /bin/sh\r\n");
    set_setting("SaveDir", "C:\\GAMES\\");
    EXPECT_EQ(launch_game(0), 2);
    EXPECT_TRUE(logged("本体プログラムが実行できませんでした"));
    EXPECT_FALSE(logged("spawn wnovari"));
}

TEST_F(SetupTest, TheCatalogueOpensWithTheDesktopsOpener) {
    // The result is 1 when the document was opened and 0 when not, the reverse of launch_game,
    // where 0 is success.
    EXPECT_EQ(run_command_line("WRITE INFO\\ZIDIVO05.DOC"), 1);
    EXPECT_TRUE(logged("open INFO\\ZIDIVO05.DOC"));
    EXPECT_EQ(run_command_line("WRITE INFO\\MISSING.DOC"), 0);
}

TEST_F(SetupTest, HelpOpensTheSiblingTextOrSaysItIsMissing) {
    // The request names the .HLP file, but the text with the same stem is opened. The failure
    // message keeps the requested name.
    EXPECT_TRUE(host_open_help(main_window(), "WNOVARI.HLP"));
    EXPECT_TRUE(logged("help WNOVARI.txt"));
    std::remove(view->medium("WNOVARI.TXT").c_str());
    EXPECT_FALSE(host_open_help(main_window(), "WNOVARI.HLP"));
    EXPECT_TRUE(logged("ヘルプファイル[WNOVARI.HLP]が見つかりません"));
}

TEST_F(SetupTest, HelpLinesOfTheHighlightedItemStandInTheStrip) {
    // The leading digit is the number of the menu item a line belongs to, and the null ends the
    // table. Item 1 therefore owns two and three.
    const char* table[] = {SJ("0one"), SJ("1two"), SJ("1three"), nullptr};
    // Copies rows 280 to 323, 44 rows of 640 pixels, so that states can be compared as whole
    // vectors.
    auto strip = [] {
        std::vector<uint8_t> rows;
        for (int y = 280; y < 304 + 20; ++y) rows.insert(rows.end(), pixel_ptr(0, y), pixel_ptr(0, y) + 640);
        return rows;
    };
    std::vector<uint8_t> plain = strip();
    save_help_strip(table);
    show_menu_help(1);
    std::vector<uint8_t> shown = strip();
    EXPECT_NE(shown, plain);
    // Two lines, at rows 282 and 302, white over a black shadow, from x 96.
    auto row_has_white = [&](int y) {
        for (int x = 96; x < 200; ++x) {
            if (*pixel_ptr(x, y) == 15) return true;
        }
        return false;
    };
    EXPECT_TRUE(row_has_white(290));
    EXPECT_TRUE(row_has_white(310));
    restore_help_strip();
    std::vector<uint8_t> back = strip();
    // Only the 24 rows 280 to 303 are compared: the window is 304 rows high, so the rows below are
    // not seen.
    EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + 640 * 24),
              std::vector<uint8_t>(plain.begin(), plain.begin() + 640 * 24));
}

TEST(SetupWindow, ClientPositionsAreShiftedByTheHiddenColumns) {
    reset_setup_window();
    int32_t x = 0, y = 0;
    map_setup_point(0, 0, &x, &y);
    EXPECT_EQ(x, 80);
    EXPECT_EQ(y, 0);
    map_setup_point(479, 303, &x, &y);
    EXPECT_EQ(x, 559);
    EXPECT_EQ(y, 303);
    // Past the edge the point is held inside the 640 by 400 picture: 600 + 80 = 680 becomes 639,
    // and 500 becomes 399.
    map_setup_point(600, 500, &x, &y);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 399);
}

TEST_F(SetupTest, TheWindowShowsTheFrameBufferFromColumn80AndStaysPinned) {
    HeadlessFrame frame{};
    host_update_window(main_window());
    ASSERT_TRUE(headless_frame(&frame));
    EXPECT_EQ(frame.picture_rect.left, -80);
    EXPECT_EQ(frame.picture_rect.top, 0);
    int w = 0, h = 0;
    host_client_size(main_window(), &w, &h);
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 304);
    HostRect outer{};
    host_window_rect(main_window(), &outer);
    EXPECT_EQ(outer.left, (1920 - 480) / 2);
    EXPECT_EQ(outer.top, (1080 - 304) / 2);
    // The handler of this message may change the proposed position in place. The move to 10, 10
    // comes back as 720, 388, the centred place on a 1920 by 1080 screen.
    HostWindowPos moved{10, 10, 480, 304};
    host_send_message(main_window(), WM_WINDOWPOSCHANGING, 0, reinterpret_cast<intptr_t>(&moved));
    EXPECT_EQ(moved.x, outer.left);
    EXPECT_EQ(moved.y, outer.top);
}

// The whole program ------------------------------------------------------------------

class SetupRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(write_setup_medium(dir.path("medium"), &error)) << error;
    }
    // Each run starts the program anew with its own script but the same prefix, so a second run
    // finds the settings and files of the first.
    KitRun run(const std::string& script_text) {
        dir.write("script.txt", script_text);
        return run_kit({"setup", dir.path("medium"), "--prefix", dir.path("prefix"), "--script",
                        dir.path("script.txt"), "--log", dir.path("log.txt")});
    }
    std::string log() { return dir.read("log.txt"); }
    std::string settings() { return dir.read("prefix/drive_c/WINDOWS/RIVOVORO.INI"); }

    TempDir dir;
};

// The items stand 20 pixels apart, so the clicks below use y 190, 210, 230 and 250 for the first
// to the fourth item.
constexpr const char* FIRST_MENU =
    "menu: offered at 22, 9, width 24: \"実行\" \"インフォメーション\" \"終了\"";
constexpr const char* INSTALLED_MENU =
    "menu: offered at 22, 9, width 24: \"実行\" \"セットアップ\" \"インフォメーション\" \"終了\"";

TEST_F(SetupRun, AFirstStartInstallsAndStartsTheGame) {
    // Enter takes the first item, 実行, which installs first when nothing is installed and then
    // starts the game.
    KitRun r = run("idle\npress Enter\nwait 2\nrelease Enter\nanswer ok\nanswer ok\nanswer ok\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::string l = log();
    EXPECT_NE(l.find(FIRST_MENU), std::string::npos) << l;
    EXPECT_NE(l.find("spawn wnovari (in D:\\)"), std::string::npos) << l;
    EXPECT_NE(settings().find("Installed=1\r\nSaveDir=C:\\Program Files\\NOVARI\r\n"), std::string::npos);
    // Started again, the installed menu comes first; 終了 ends it.
    KitRun again = run("idle\nclick left 360 250\n");
    EXPECT_EQ(again.exit_code, 0) << again.err;
    EXPECT_NE(log().find(INSTALLED_MENU), std::string::npos) << log();
}

TEST_F(SetupRun, TheTopMenusIgnoreEscape) {
    // Escape, then 終了 (the third item): the menu chose nothing before it.
    KitRun r = run("idle\npress Escape\nwait 2\nrelease Escape\nidle\nclick left 360 230\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::string l = log();
    EXPECT_NE(l.find(FIRST_MENU), std::string::npos) << l;
    size_t chose = l.find("menu: chose");
    ASSERT_NE(chose, std::string::npos) << l;
    // Choices are counted from zero, so 2 is 終了. The 14 characters include the line break, which
    // keeps a longer number from matching.
    EXPECT_EQ(l.compare(chose, 14, "menu: chose 2\n"), 0) << l;
    EXPECT_EQ(l.find("menu: chose", chose + 1), std::string::npos) << l;
}

TEST_F(SetupRun, TheInformationMenuOpensTheCatalogueAndTheHelp) {
    // インフォメーション, the catalogue (its box answered), ヘルプ, Escape back, 終了.
    KitRun r =
        run("idle\nclick left 360 210\nidle\nclick left 360 190\nanswer ok\nidle\nclick left 360 210\n"
            "idle\npress Escape\nwait 2\nrelease Escape\nidle\nclick left 360 230\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::string l = log();
    const char* steps[] = {
        "menu: offered at 22, 9, width 24: \"ｺﾙｳﾞｪﾙ ZezavedeVaziVi\" \"ヘルプ\" \"メインメニューに戻る\"",
        "open INFO\\ZIDIVO05.DOC",
        "ワードパッドを開いています -> OK",
        "help WNOVARI.txt",
        "menu: chose 2",
        FIRST_MENU,
        "exit 0",
    };
    size_t at = 0;
    for (const char* step : steps) {
        // Each search begins where the last step was found, so the steps must appear in this
        // order. Choice 2 followed by the first menu shows that Escape in this menu acts as its
        // third item, the way back.
        at = l.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << "\n" << l;
    }
}

TEST_F(SetupRun, UninstallingBringsBackTheFirstMenu) {
    // With the settings written by hand the run begins at the installed menu, where セットアップ is the
    // second item.
    dir.write("prefix/drive_c/WINDOWS/RIVOVORO.INI", "[NOVARIKETO]\r\nInstalled=1\r\nSaveDir=C:\\NOVARI\r\n");
    dir.write("prefix/drive_c/NOVARI/WNOVARI.EXE", "NOVARI-PROGRAM wnovari\r\n");
    // セットアップ (second item), Escape back, セットアップ, アンインストール.
    KitRun r =
        run("idle\nclick left 360 210\nidle\npress Escape\nwait 2\nrelease Escape\n"
            "idle\nclick left 360 210\nidle\nclick left 360 210\nanswer ok\nanswer ok\n"
            "idle\nend\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::string l = log();
    size_t uninstalled = l.find("アンインストールが終了しました");
    ASSERT_NE(uninstalled, std::string::npos) << l;
    EXPECT_NE(l.find(FIRST_MENU, uninstalled), std::string::npos) << l;
    EXPECT_EQ(settings().find("NOVARIKETO"), std::string::npos);
    EXPECT_FALSE(dir.exists("prefix/drive_c/NOVARI"));
}

TEST_F(SetupRun, AnInstallationWhoseGameCannotStartShowsTheFirstMenuAgain) {
    // The copy does not look at the content, so the installation succeeds and the failure comes
    // only at the start of the game.
    dir.write("medium/BIN/WNOVARI.EXE", "not a program of this port\r\n");
    KitRun r =
        run("idle\npress Enter\nwait 2\nrelease Enter\nanswer ok\nanswer ok\nanswer ok\n"
            "idle\nend\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::string l = log();
    size_t failed = l.find("本体プログラムが実行できませんでした");
    ASSERT_NE(failed, std::string::npos) << l;
    EXPECT_NE(l.find(FIRST_MENU, failed), std::string::npos) << l;
}

TEST_F(SetupRun, ABadCommandLineIsAUsageError) {
    // An absent argument gives 2, a directory that does not exist gives 1.
    KitRun r = run_kit({"setup"});
    EXPECT_EQ(r.exit_code, 2);
    KitRun missing = run_kit({"setup", dir.path("nowhere")});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.err.find("no medium directory"), std::string::npos);
}

}  // namespace
