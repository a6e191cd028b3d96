// The demo medium as a player meets it, on the headless backend: the setup
// program installs the game from the medium into a fresh drive C:, then the
// game runs from its own start-up, through novari-kit setup and game.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_kit.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string MEDIUM = std::string(NOVARI_BINARY_DIR) + "/demo/medium";

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

class DemoPlay : public ::testing::Test {
protected:
    // 実行 on the first menu, the install's boxes and its folder dialog.
    void install() {
        KitRun r = setup("idle\npress Enter\nwait 2\nrelease Enter\nanswer ok\nanswer ok\nanswer ok\n");
        ASSERT_EQ(r.exit_code, 0) << r.err;
        ASSERT_TRUE(has(dir.read("setup.log"), "spawn wnovari (in D:\\)")) << dir.read("setup.log");
    }
    KitRun setup(const std::string& script) {
        dir.write("setup.txt", script);
        return run_kit({"setup", MEDIUM, "--prefix", dir.path("prefix"), "--script", dir.path("setup.txt"),
                        "--log", dir.path("setup.log")});
    }
    // The game with the script; its log comes back.
    std::string game(const std::string& script, int want_exit) {
        dir.write("game.txt", script);
        KitRun r = run_kit({"game", MEDIUM, "--prefix", dir.path("prefix"), "--script", dir.path("game.txt"),
                            "--log", dir.path("game.log")});
        std::string log = dir.exists("game.log") ? dir.read("game.log") : "";
        EXPECT_EQ(r.exit_code, want_exit) << r.err << log;
        return log;
    }
    TempDir dir;
};

// The log's "game: STAGE" and "opening: play" lines, the tick left out.
std::vector<std::string> stages(const std::string& log) {
    std::vector<std::string> out;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("opening: play ", 0) == 0) out.push_back(line.substr(14));
        if (line.rfind("game: ", 0) == 0) out.push_back(line.substr(6, line.find(" at tick ") - 6));
    }
    return out;
}

// Left alone, the attract sequence goes round and round, both shows in
// turn: none of them waits for a player.
TEST_F(DemoPlay, WithNobodyAtTheKeysTheAttractSequenceLoops) {
    install();
    std::string log = game("wait 9000\n", 3);  // the script ends while the game plays on
    std::vector<std::string> want = {"logo", "opening", "opening1.dat", "title",
                                     "logo", "opening", "opening2.dat", "title",
                                     "logo", "opening", "opening1.dat", "title",
                                     "logo", "opening", "opening2.dat", "title", "logo"};
    std::vector<std::string> got = stages(log);
    ASSERT_GE(got.size(), want.size()) << log;
    got.resize(want.size());
    EXPECT_EQ(got, want) << log;
}

}  // namespace
