// The game program from its start, on the headless backend through
// novari-kit game: the attract sequence, the main menu, the ways it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/game_medium.h"
#include "tests/support/run_kit.h"
#include "tests/support/temp_dir.h"

namespace {

struct GameRun {
    int exit_code;
    std::string log;
    std::string err;
};

class GameFlow : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(write_game_medium(dir.path("medium"), &error)) << error;
        dir.write("prefix/drive_c/WINDOWS/RIVOVORO.INI", "[NOVARIKETO]\r\nInstalled=1\r\n");
    }
    GameRun run(const std::string& script, const std::string& screen = "1920x1080",
                const std::vector<std::string>& more = {}) {
        dir.write("script.txt", script);
        std::vector<std::string> args{"game",     dir.path("medium"),
                                      "--prefix", dir.path("prefix"),
                                      "--script", dir.path("script.txt"),
                                      "--log",    dir.path("log.txt"),
                                      "--screen", screen};
        args.insert(args.end(), more.begin(), more.end());
        KitRun kit = run_kit(args);
        return GameRun{kit.exit_code, dir.exists("log.txt") ? dir.read("log.txt") : "", kit.err};
    }
    std::string settings() { return dir.read("prefix/drive_c/WINDOWS/RIVOVORO.INI"); }
    TempDir dir;
};

// The "game: STAGE at tick N" lines, as "STAGE N".
std::vector<std::string> stages(const std::string& log) {
    std::vector<std::string> out;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("game: ", 0) != 0) continue;
        size_t at = line.find(" at tick ");
        if (at == std::string::npos) continue;
        out.push_back(line.substr(6, at - 6) + " " + line.substr(at + 9));
    }
    return out;
}

bool has(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }

// From the start to the main menu: a click skips the logo's opening, a click
// on the title goes on.
const char* const TO_MENU = "wait 30\nclick left 10 10\nwait 100\nclick left 10 10\nidle\n";
// The four buttons.
std::string click_button(int index) {
    int y = GAME_MENU_TOPS[index] + 20;
    return "move 100 " + std::to_string(y) + "\nwait 3\nclick left 100 " + std::to_string(y) + "\n";
}

using Stages = std::vector<std::string>;

TEST_F(GameFlow, WithoutInputTheAttractSequenceLoops) {
    GameRun r = run("wait 2500\n");
    EXPECT_EQ(r.exit_code, 3) << r.err;  // the script ran out while the game waited
    // Logo: 15 fade steps, 130 ticks, 15 fade steps. Opening 1 and 2 take
    // 260 and 229 ticks (the fades, 10 ticks, a line of 200). Title: 15 fade
    // steps, 600 ticks, 15 fade steps.
    EXPECT_EQ(stages(r.log), (Stages{"logo 0", "opening 160", "title 420", "logo 1050", "opening 1210",
                                     "title 1439", "logo 2069", "opening 2229", "title 2489"}));
    size_t first = r.log.find("opening: play opening1.dat");
    size_t second = r.log.find("opening: play opening2.dat");
    size_t third = r.log.find("opening: play opening1.dat", first + 1);
    EXPECT_TRUE(first < second && second < third) << r.log;
}

TEST_F(GameFlow, InputDuringTheLogoSkipsTheOpening) {
    GameRun r = run("wait 30\nclick left 10 10\nwait 800\n");
    EXPECT_EQ(r.exit_code, 3);
    Stages s = stages(r.log);
    ASSERT_GE(s.size(), 3u) << r.log;
    EXPECT_EQ(s[0], "logo 0");
    EXPECT_EQ(s[1].rfind("title ", 0), 0u) << "no opening after a click on the logo";
    EXPECT_EQ(s[2].rfind("logo ", 0), 0u) << "nobody clicked the title: the sequence again";
    EXPECT_GT(r.log.find("opening: play"), r.log.find("game: logo", 1)) << "none in the first pass";
}

TEST_F(GameFlow, StartAndBonusPlayTheirScenarioAndTheMenuComesBack) {
    struct Case {
        int button;
        const char* scenario;
    } cases[] = {{0, "scenario: load \"@b:start.hgo\""}, {2, "scenario: load \"@b:omake.hgo\""}};
    for (const Case& c : cases) {
        GameRun r =
            run(std::string(TO_MENU) + click_button(c.button) + "idle\nclick left 300 200\nwait 100\n");
        EXPECT_EQ(r.exit_code, 3) << r.err;
        EXPECT_TRUE(has(r.log, c.scenario)) << r.log;
        Stages s = stages(r.log);
        ASSERT_GE(s.size(), 4u) << r.log;
        EXPECT_EQ(s[2].rfind("main menu ", 0), 0u);
        EXPECT_EQ(s[3].rfind("main menu ", 0), 0u) << "rebuilt after the scenario";
        EXPECT_LT(r.log.find(c.scenario), r.log.rfind("game: main menu"));
    }
}

std::string keys(std::initializer_list<const char*> names) {
    std::string s;
    for (const char* k : names) s += std::string("idle\npress ") + k + "\nwait 2\nrelease " + k + "\n";
    return s;
}

TEST_F(GameFlow, LoadResumesASlotAndACancelShowsTheMenuAgain) {
    // The story autosaves; afterwards Load, the autosave slot (the fifth line).
    GameRun r = run(std::string(TO_MENU) + click_button(0) + "idle\nclick left 300 200\nidle\n" +
                    "move 600 390\nwait 5\n" + click_button(1) + "move 600 390\n" +
                    keys({"Down", "Down", "Down", "Down", "Enter"}) + "idle\nclick left 300 200\n" +
                    "idle\nclick left 300 200\nwait 100\n");
    EXPECT_EQ(r.exit_code, 3) << r.err;
    EXPECT_TRUE(has(r.log, "write C:\\datalast.sav")) << r.log;
    size_t saved = r.log.find("write C:\\datalast.sav");
    EXPECT_NE(r.log.find("message: 本編です。", saved), std::string::npos) << "resumed: " << r.log;
    // Cancelled: the menu again without rebuilding the screen.
    r = run(std::string(TO_MENU) + click_button(1) + "move 600 390\n" + keys({"Escape"}) + "wait 50\n");
    EXPECT_EQ(r.exit_code, 3) << r.err;
    Stages s = stages(r.log);
    EXPECT_EQ(std::count(s.begin(), s.end(), s.back()), 1);
    EXPECT_EQ(
        std::count_if(s.begin(), s.end(), [](const std::string& x) { return x.rfind("main menu", 0) == 0; }),
        1)
        << r.log;
}

TEST_F(GameFlow, QuitAsksThenSaysFarewellStoresTheSettingsAndEndsWithZero) {
    // No first: the menu stays; then yes.
    GameRun r = run(std::string(TO_MENU) + click_button(3) + "idle\npress Escape\nwait 2\nrelease Escape\n" +
                    click_button(3) + "idle\nclick left 460 285\n");
    EXPECT_EQ(r.exit_code, 0) << r.err << r.log;
    Stages s = stages(r.log);
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.back().rfind("farewell", 0), 0u) << r.log;
    EXPECT_TRUE(has(r.log, "exit 0"));
    // A first start ran in full screen: Zoomed, with the windowed placement.
    EXPECT_TRUE(has(settings(), "WinShow=Zoomed")) << settings();
    EXPECT_TRUE(has(settings(), "WinWidth=640")) << settings();
}

TEST_F(GameFlow, ACloseRequestAsksFirstAndQuitsAtTheNextWait) {
    GameRun cancel = run("wait 30\nanswer cancel\nclose\nwait 50\n");
    EXPECT_EQ(cancel.exit_code, 3) << "Cancel: the game goes on";
    EXPECT_TRUE(has(cancel.log, "終了してよろしいですか？ -> Cancel")) << cancel.log;
    GameRun ok = run("wait 30\nanswer ok\nclose\nwait 500\n");
    EXPECT_EQ(ok.exit_code, 0) << ok.err;
    EXPECT_TRUE(has(ok.log, "終了してよろしいですか？ -> OK")) << ok.log;
    EXPECT_TRUE(has(settings(), "WinShow=Zoomed"));
}

TEST_F(GameFlow, RefusesToRunWithoutInstalledOrWithAnIncompleteMedium) {
    dir.write("prefix/drive_c/WINDOWS/RIVOVORO.INI", "[NOVARIKETO]\r\nInstalled=0\r\n");
    GameRun r = run("wait 10\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(has(r.log, "インストールが正常に終了していません")) << r.log;
    EXPECT_FALSE(has(r.log, "game: logo")) << "before any picture";
    dir.write("prefix/drive_c/WINDOWS/RIVOVORO.INI", "[NOVARIKETO]\r\nInstalled=1\r\n");
    std::remove(dir.path("medium/MMENU.GMW").c_str());
    r = run("wait 10\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(has(r.log, "mmenu.gmw が見つかりません")) << r.log;
    // A main menu that is damaged is refused with a box, and showing it again
    // would only repeat the box: the program ends.
    dir.write("medium/MMENU.GMW", std::string(100, '\x7f'));
    r = run(TO_MENU);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_TRUE(has(r.log, "メニューファイルが壊れています")) << r.log;
    EXPECT_TRUE(has(r.log, "game: main menu")) << "refused when the menu is to run";
}

TEST_F(GameFlow, TheSettingsOfTheLastRunPlaceTheWindow) {
    dir.write("prefix/drive_c/WINDOWS/RIVOVORO.INI",
              "[NOVARIKETO]\r\nInstalled=1\r\nWinShow=Normal\r\nWinPosX=1100\r\nWinPosY=50\r\n"
              "WinWidth=960\r\nWinHeight=600\r\n");
    GameRun r = run("wait 30\nanswer ok\nclose\nwait 50\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(
        has(settings(), "WinShow=Normal\r\nWinPosX=1100\r\nWinPosY=50\r\nWinWidth=960\r\nWinHeight=600"))
        << settings();
    // The same placement off a smaller screen (1100 is not left of 800 - 960 / 5)
    // is refused: default placement, full screen.
    r = run("wait 30\nanswer ok\nclose\nwait 50\n", "800x600");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(has(settings(), "WinShow=Zoomed")) << settings();
}

TEST_F(GameFlow, AScreenSizeThatIsNoneIsAWrongCommandLine) {
    for (const char* screen : {"640", "0x400", "640x", "x400", "640x400x8"}) {
        GameRun r = run("wait 10\n", screen);
        EXPECT_EQ(r.exit_code, 2) << screen;
        EXPECT_EQ(r.err, "novari-kit: --screen needs WIDTHxHEIGHT, such as 1920x1080\n") << screen;
    }
}

TEST_F(GameFlow, FramesAreWrittenWhenTheGameWaitsAndThePictureChanged) {
    GameRun r = run("wait 200\n", "1920x1080", {"--frames", dir.path("frames")});
    EXPECT_EQ(r.exit_code, 3) << r.err;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path("frames")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // The logo fades in over 15 ticks, stands to tick 145 and fades out: one
    // frame a step, none while it stands.
    auto written = [&](const char* name) { return std::count(names.begin(), names.end(), name) == 1; };
    EXPECT_TRUE(written("000000.png") && written("000015.png") && written("000146.png")) << names.size();
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& n) { return n > "000015.png" && n < "000146.png"; }),
              0);
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_NE(dir.read("frames/" + names[i - 1]), dir.read("frames/" + names[i])) << names[i];
    // A frames directory that cannot be made is said before the game starts.
    dir.write("taken", "a file");
    r = run("wait 10\n", "1920x1080", {"--frames", dir.path("taken")});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("cannot make the frames directory"), std::string::npos) << r.err;
}

}  // namespace
