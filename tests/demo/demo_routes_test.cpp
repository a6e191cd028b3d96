// The demo's story played through every route headless, as a player plays
// it: the scenario switches, the choices, the autosaves, the end flags kept
// in the system data file, the bonus screen that shows them, and the scenes
// against golden frame hashes. The scripts come from routes/*.route through
// routes/make-route, which writes them again when the story changes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/common/png_io.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string KIT = std::string(NOVARI_BINARY_DIR) + "/tools/novari-kit";
const std::string MEDIUM = std::string(NOVARI_BINARY_DIR) + "/demo/medium";
const std::string ROUTES = std::string(NOVARI_SOURCE_DIR) + "/tests/demo/routes/";

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct RouteRun {
    int status;
    std::string log;
    std::string globals;  // NAME=VALUE lines after the game
};

// Plays routes/NAME.script from START on the medium, with drive C: in the
// test's directory and the pictures it saves there.
RouteRun play(const TempDir& dir, const std::string& name, const std::string& start) {
    std::string script = slurp(ROUTES + name + ".script"), placed;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);)
        placed += (line.rfind("save ", 0) == 0 ? "save " + dir.path(line.substr(5)) : line) + "\n";
    dir.write(name + ".txt", placed);
    std::string command = "ASAN_OPTIONS=detect_leaks=0 timeout 120 '" + KIT + "' --prefix '" +
                          dir.path("prefix") + "' hgo run " + start + " --data '" + MEDIUM +
                          "' --script '" + dir.path(name + ".txt") + "' --log '" +
                          dir.path(name + ".log") + "' --dump-globals >'" + dir.path(name + ".out") +
                          "' 2>&1";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.read(name + ".log"),
            dir.read(name + ".out")};
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// FNV-1a over the picture's colours, pixel by pixel: the same picture gives
// the same hash whatever the PNG encoder does.
std::string frame_hash(const std::string& path) {
    PngImage image;
    std::string error;
    if (!png_read_file(path.c_str(), &image, &error)) return "unreadable: " + error;
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](uint8_t b) { h = (h ^ b) * 1099511628211ull; };
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        if (image.indexed) {
            const PngColour& c = image.palette[image.pixels[i]];
            mix(c.red), mix(c.green), mix(c.blue);
        } else {
            mix(image.pixels[i]);
        }
    }
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// routes/frames.golden: NAME HASH a line. NOVARI_UPDATE_GOLDEN=1 writes it
// from this run instead of comparing.
void check_frames(const TempDir& dir, const std::vector<std::string>& names) {
    std::string golden_path = ROUTES + "frames.golden";
    std::map<std::string, std::string> golden;
    std::istringstream in(slurp(golden_path));
    for (std::string name, hash; in >> name >> hash;) golden[name] = hash;
    bool update = std::getenv("NOVARI_UPDATE_GOLDEN") != nullptr;
    for (const std::string& name : names) {
        std::string hash = frame_hash(dir.path(name + ".png"));
        if (update) {
            golden[name] = hash;
            continue;
        }
        if (hash == golden[name]) continue;
        // Kept for a look: the test's own directory goes away with it.
        std::string kept = std::string(NOVARI_BINARY_DIR) + "/demo/" + name + ".differs.png";
        std::ofstream(kept, std::ios::binary) << slurp(dir.path(name + ".png"));
        ADD_FAILURE() << name << ": the scene changed (see " << kept
                      << "); if it is meant to, run the test again with NOVARI_UPDATE_GOLDEN=1";
    }
    if (update) {
        std::ofstream out(golden_path);
        for (const auto& [name, hash] : golden) out << name << " " << hash << "\n";
    }
}

// Both endings, one after the other on one installation, then the bonus
// screen, which shows both.
TEST(DemoRoutes, BothEndingsAreStoredAndTheBonusScreenShowsThem) {
    TempDir dir;
    RouteRun train = play(dir, "train", "@b:start");
    ASSERT_EQ(train.status, 0) << train.log;
    for (const char* line : {"scenario: load \"@b:start.hgo\"", "scenario: load \"@b:sakura01.hgo\"",
                             "scenario: load \"@b:matsuri.hgo\"", "menu: chose 3", "picture: pair \"@a:sky\"",
                             "music: play \"@a:music01\"", "write C:\\novacon.sav"})
        EXPECT_NE(train.log.find(line), std::string::npos) << line;
    EXPECT_EQ(count(train.log, "write C:\\datalast.sav"), 3) << "one autosave in each file";
    EXPECT_EQ(train.globals, "@END_TRAIN=1\n");

    RouteRun light = play(dir, "light", "@b:start");
    ASSERT_EQ(light.status, 0) << light.log;
    for (const char* line : {"picture: dissolve \"@a:street\"", "picture: show \"@a:shrine\"",
                             "message: ふと、祖母の家で見た写真を思い出す。", "menu: offered at 28, 11, width 22: \"もう一度見回す\"",
                             "music: play \"@a:music04\"", "fade: out to white"})
        EXPECT_NE(light.log.find(line), std::string::npos) << line;
    // The first ending's flag comes back from the system data file.
    EXPECT_NE(light.globals.find("@END_TRAIN=1\n@END_LIGHT=1\n"), std::string::npos) << light.globals;
    EXPECT_NE(light.globals.find("@PROMISE=1\n"), std::string::npos) << light.globals;

    RouteRun bonus = play(dir, "omake", "@b:omake");
    ASSERT_EQ(bonus.status, 0) << bonus.log;
    EXPECT_NE(bonus.log.find("～ 灯台の灯 ～"), std::string::npos) << bonus.log;
    EXPECT_NE(bonus.log.find("～ 始発列車 ～"), std::string::npos) << bonus.log;
    EXPECT_NE(bonus.log.find("message: 　　２\\\\"), std::string::npos) << bonus.log;
    EXPECT_NE(bonus.log.find("すべての結末を見ました"), std::string::npos) << bonus.log;

    check_frames(dir, {"frame-day-menu", "frame-train", "frame-prologue", "frame-photo", "frame-street",
                       "frame-shrine", "frame-beach", "frame-walk", "frame-fireworks",
                       "frame-lighthouse", "frame-bonus"});
}

// A save from the system menu at the first day's menu, a load of it from the
// beach: the game comes back at the autosave point before the room's scene
// and draws it again, with the globals of that point.
TEST(DemoRoutes, ASaveFromTheSystemMenuLoadsBackAtItsAutosavePoint) {
    TempDir dir;
    RouteRun run = play(dir, "saveload", "@b:start");
    ASSERT_EQ(run.status, 0) << run.log;
    size_t saved = run.log.find("write C:\\data1.sav");
    size_t loaded = run.log.find("prompt: \"ロードしました\"");
    ASSERT_NE(saved, std::string::npos) << run.log;
    ASSERT_NE(loaded, std::string::npos) << run.log;
    EXPECT_NE(run.log.find("scenario: load \"@b:sakura01.hgo\"", saved), std::string::npos);
    std::string after = run.log.substr(loaded);
    for (const char* line : {"scenario: load \"@b:start.hgo\"", "picture: base \"@A:WAKU.EDO\"",
                             "picture: show \"@a:room\"", "message: 「湊、起きたのかい」"})
        EXPECT_NE(after.find(line), std::string::npos) << line << "\n" << after;
    check_frames(dir, {"frame-loaded"});
}

TEST(DemoRoutes, TheBonusScreenBeforeAnyEndingShowsNone) {
    TempDir dir;
    RouteRun bonus = play(dir, "omake", "@b:omake");
    ASSERT_EQ(bonus.status, 0) << bonus.log;
    EXPECT_EQ(count(bonus.log, "～ ？？？？？ ～"), 2) << bonus.log;
    EXPECT_NE(bonus.log.find("message: 　　０\\\\"), std::string::npos) << bonus.log;
    EXPECT_NE(bonus.log.find("まだ見ていない結末があるようです"), std::string::npos) << bonus.log;
}

}  // namespace
