// The demo medium as a player meets it, on the headless backend: the setup
// program installs the game from the medium into a fresh drive C:, then the
// game runs from its own start-up (novari-kit setup and game). Two sittings
// play every route: the logo, both opening shows, the title and the main
// menu; the bonus screen before any ending; the first-train ending with a
// save and a load through the system menu on the way; after a restart the
// main menu's load and the lighthouse ending; the bonus screen with both.
// Each scene is checked against its golden frame hash, and the files the
// programs write (the settings file, the slots, the system data file) are
// read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/common/png_io.h"
#include "tests/support/run_kit.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string MEDIUM = std::string(NOVARI_BINARY_DIR) + "/demo/medium";
const std::string GOLDEN = std::string(NOVARI_SOURCE_DIR) + "/tests/demo/play.golden";
const std::string SAVE_DIR = "prefix/drive_c/Program Files/NOVARI/";

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A route: what the player does, step by step.
enum class Do {
    scene,      // when the log has said `text`, keep the picture at the next wait as `frame`
    choose,     // at the next choice menu (kept as `frame` if one is named), line `line`, `text`;
                // none when `line` is -1
    save,       // from the system menu into slot `line` (1..4); its slot menu kept as `frame`
    load,       // from the system menu, slot `line`
    button,     // the main menu's button `line` (0 start, 1 load, 2 bonus, 3 quit), once it is up
    load_slot,  // in the main menu's load menu, slot `line` (5 is the autosave); kept as `frame`
    quit,       // in the quit prompt: yes
    frame_at,   // after `line` more ticks of a show that needs no player, the picture as `frame`
    click,      // a click that nobody waits for (the logo, the title)
    escape,     // Esc at the click wait, then Enter
};

struct Step {
    Do what;
    const char* frame = "";
    int line = 0;
    const char* text = "";
};

Step scene(const char* frame, const char* said) { return {Do::scene, frame, 0, said}; }
Step choose(int line, const char* text, const char* frame = "") { return {Do::choose, frame, line, text}; }

const char* const ENTER = "press Enter\nwait 2\nrelease Enter\n";
const char* const ESCAPE = "press Escape\nwait 2\nrelease Escape\n";
const char* const DOWN = "press Down\nwait 2\nrelease Down\nwait 2\n";
// Every wait answered with Enter until the next menu offered stands.
const char* const AT_MENU = "until menu: offered\nidle\n";

std::string downs(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += DOWN;
    return s;
}

// The main menu's buttons, from the top: start, load, bonus, quit.
std::string click_button(int index) {
    std::string at = "136 " + std::to_string(84 + 60 * index);
    return "move " + at + "\nwait 3\nclick left " + at + "\n";
}

// The headless script of a route, its pictures kept in `frames`.
std::string script_of(const std::vector<Step>& route, const std::string& frames) {
    std::string s;
    auto keep = [&](const char* frame) {
        if (*frame) s += "save " + frames + "/" + frame + ".png\n";
    };
    for (const Step& step : route) {
        switch (step.what) {
        case Do::scene:
            s += std::string("until ") + step.text + "\nidle\n";
            keep(step.frame);
            break;
        case Do::choose:
            s += AT_MENU;
            keep(step.frame);
            if (step.line >= 0) s += downs(step.line) + ENTER;
            break;
        // Escape opens the system menu: ロード, セーブ, タイトルへ戻る.
        case Do::save:
            s += std::string("idle\n") + ESCAPE + AT_MENU + DOWN + ENTER + AT_MENU;
            keep(step.frame);
            // The slot, the notice after it (until answers it), the system menu left.
            s += downs(step.line - 1) + ENTER + AT_MENU + ESCAPE;
            break;
        case Do::load:
            s += std::string("idle\n") + ESCAPE + AT_MENU + ENTER + AT_MENU + downs(step.line - 1) + ENTER;
            break;
        case Do::button:
            s += "until game: main menu\nidle\n";
            keep(step.frame);
            s += click_button(step.line);
            break;
        case Do::load_slot:
            s += AT_MENU;
            keep(step.frame);
            s += downs(step.line - 1) + ENTER;
            break;
        case Do::quit:
            s += "idle\n";
            keep(step.frame);
            s += "click left 460 285\n";
            break;
        case Do::frame_at:
            s += "wait " + std::to_string(step.line) + "\n";
            keep(step.frame);
            break;
        case Do::click: s += "click left 10 10\n"; break;
        case Do::escape: s += std::string("idle\n") + ESCAPE + "wait 5\n" + ENTER; break;
        }
    }
    return s;
}

// The first sitting, on a fresh installation. Nobody touches the keys for
// two rounds of the attract sequence (the logo, opening1.dat, the title,
// the logo, opening2.dat); the click on the second title leads to the main
// menu.
const std::vector<Step> FIRST_SITTING = {
    {Do::frame_at, "logo", 80},
    {Do::frame_at, "opening1-dawnsea", 200},
    {Do::frame_at, "opening1-dawncape", 500},
    {Do::frame_at, "opening1-cape", 700},
    {Do::frame_at, "title", 500},
    {Do::frame_at, "opening2-beach", 720},
    {Do::frame_at, "opening2-festival", 400},
    {Do::frame_at, "title-again", 500},
    {Do::click},
    // The bonus screen before any ending.
    {Do::button, "", 2},
    scene("bonus-none", "message: つです。"),  // the count, whatever it is
    // The first-train ending: saved at the first day's menu, loaded back at
    // the beach's, then straight to the beach, no promise, the station.
    {Do::button, "", 0},
    scene("prologue", "七年ぶりの夏だった"),
    scene("station", "picture: show \"@a:station\""),
    scene("sky", "picture: show \"@a:sky\""),
    scene("town", "picture: pair \"@a:sky\""),
    scene("room", "picture: show \"@a:room\""),
    choose(-1, "", "day-menu"),
    {Do::save, "save-slots", 1},
    choose(3, "浜辺へ行く"),  // the menu is offered again once the system menu is left
    scene("beach", "picture: swap \"@a:sakura\""),
    choose(-1, "", "promise-menu"),
    {Do::load, "", 1},
    scene("loaded", "message: 「湊、起きたのかい」"),
    choose(3, "浜辺へ行く"),
    choose(1, "あいまいに笑ってごまかす"),
    scene("walk", "message: ふたりで波打ち際を歩いた。"),
    scene("cape", "picture: show \"@a:cape\""),
    scene("memory", "picture: show \"@a:dawncape\""),
    scene("festival", "picture: dissolve \"@a:festival\""),
    scene("fireworks-large", "message: \\W\\N\\F"),
    choose(1, "駅へ向かう", "night-menu"),
    scene("train", "picture: dissolve \"@a:endtrain\""),
    scene("train-end", "～ 始発列車 ～"),
    {Do::button, "", 3},
    {Do::quit, "quit-prompt"},
};

// The second sitting: a click on the logo skips the show; the main menu's
// load resumes slot 1 at its autosave point; every place of the day, the
// promise, Gen-san's key; the bonus screen with both endings.
const std::vector<Step> SECOND_SITTING = {
    {Do::frame_at, "", 30},
    {Do::click},
    {Do::frame_at, "", 100},
    {Do::click},
    {Do::button, "main-menu", 1},
    {Do::load_slot, "", 1},  // not kept: the slot lines show when the save was made
    choose(0, "部屋を見回す", "day-menu-loaded"),
    scene("photo", "message: 灯台の前で笑う、小さな僕と桜の写真だった。"),
    choose(0, "もう一度見回す"),
    choose(1, "商店街へ行く"),
    scene("street", "picture: dissolve \"@a:street\""),
    choose(2, "神社でおみくじを引く"),
    scene("shrine", "picture: show \"@a:shrine\""),
    scene("fortune", "message: \\W\\N\\F"),
    choose(2, "浜辺へ行く"),
    scene("beach-photo", "message: ふと、祖母の家で見た写真を思い出す。"),
    choose(0, "必ず行くと約束する", "promise-menu-all"),
    choose(0, "花火を見上げる"),
    scene("fireworks", "message: \\C(7)\\K(0)花火を\\\\"),
    choose(1, "源さんに鍵のことを頼む", "night-menu-all"),
    scene("lighthouse", "picture: show \"@a:endlight\""),
    scene("lighthouse-end", "～ 灯台の灯 ～"),
    {Do::button, "", 2},
    scene("bonus-light", "message: \\C(5)\\K(0)～ 灯台の灯 ～"),
    scene("bonus-both", "すべての結末を見ました"),
    {Do::button, "", 3},
    {Do::quit},
};

// The line chosen in each of the story's menus (the system menu, the slot
// menus and yes or no left out), from the "menu: offered" before each
// "menu: chose".
std::vector<std::string> choices(const std::string& log) {
    std::vector<std::string> out;
    std::istringstream lines(log);
    std::string offered;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("menu: offered", 0) == 0) offered = line;
        if (line.rfind("menu: chose ", 0) != 0 || offered.empty()) continue;
        int chosen = std::atoi(line.c_str() + 12);
        std::vector<std::string> texts;
        for (size_t at = offered.find('"'); at != std::string::npos; at = offered.find('"', at + 1)) {
            size_t end = offered.find('"', at + 1);
            texts.push_back(offered.substr(at + 1, end - at - 1));
            at = end;
        }
        offered.clear();
        if (chosen < 0 || chosen >= int(texts.size())) continue;  // a cancel: the system menu
        bool system = false;
        for (const char* word : {"ロード", "セーブ", "タイトルへ戻る", "オートセーブ", "はい", "いいえ"})
            system = system || texts[chosen].rfind(word, 0) == 0 || has(texts[0], "セーブゲーム");
        if (!system) out.push_back(texts[chosen]);
    }
    return out;
}

// The lines a route picks in the story's menus, in order.
std::vector<std::string> story_choices(const std::vector<Step>& route) {
    std::vector<std::string> out;
    for (const Step& step : route)
        if (step.what == Do::choose && step.line >= 0) out.push_back(step.text);
    return out;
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
        EXPECT_EQ(r.exit_code, want_exit) << r.err << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
        return log;
    }
    // NOVARI_KEEP_ROUTES=DIR keeps each sitting's script there as NAME.txt
    // (bench/soak-routes.sh plays them again and again).
    std::string play(const char* name, const std::vector<Step>& route) {
        dir.make_dir("frames");
        std::string script = script_of(route, dir.path("frames"));
        if (const char* keep = std::getenv("NOVARI_KEEP_ROUTES"))
            std::ofstream(std::string(keep) + "/" + name + ".txt") << script;
        return game(script, 0);
    }
    std::string kit_out(std::initializer_list<std::string> args) {
        KitRun r = run_kit(args);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return r.out;
    }
    // Every frame a route keeps against play.golden: NAME HASH a line.
    // NOVARI_UPDATE_GOLDEN=1 writes those of this run into it instead.
    void check_frames(const std::vector<Step>& route) {
        std::map<std::string, std::string> golden;
        std::istringstream in(slurp(GOLDEN));
        for (std::string name, hash; in >> name >> hash;) golden[name] = hash;
        bool update = std::getenv("NOVARI_UPDATE_GOLDEN") != nullptr;
        for (const Step& step : route) {
            if (!*step.frame) continue;
            std::string name = step.frame, png = dir.path("frames/" + name + ".png");
            std::string hash = frame_hash(png);
            if (update) {
                golden[name] = hash;
                continue;
            }
            if (hash == golden[name]) continue;
            // Kept for a look: the test's own directory goes away with it.
            std::string kept = std::string(NOVARI_BINARY_DIR) + "/demo/" + name + ".differs.png";
            std::ofstream(kept, std::ios::binary) << slurp(png);
            ADD_FAILURE() << name << ": the scene changed (see " << kept
                          << "); if it is meant to, run the test again with NOVARI_UPDATE_GOLDEN=1";
        }
        if (update) {
            std::ofstream out(GOLDEN);
            for (const auto& [name, hash] : golden) out << name << " " << hash << "\n";
        }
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
    std::vector<std::string> want = {
        "logo",         "opening", "opening1.dat", "title",   "logo",         "opening",
        "opening2.dat", "title",   "logo",         "opening", "opening1.dat", "title",
        "logo",         "opening", "opening2.dat", "title",   "logo"};
    std::vector<std::string> got = stages(log);
    ASSERT_GE(got.size(), want.size()) << log;
    got.resize(want.size());
    EXPECT_EQ(got, want) << log;
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The two sittings on one installation, and what each leaves behind.
TEST_F(DemoPlay, EveryRouteFromTheInstallToBothEndingsAndTheBonusScreen) {
    install();
    std::string settings = dir.read("prefix/drive_c/WINDOWS/RIVOVORO.INI");
    EXPECT_TRUE(has(settings, "Installed=1\r\nSaveDir=C:\\Program Files\\NOVARI\r\n")) << settings;
    EXPECT_TRUE(dir.exists(SAVE_DIR + "WNOVARI.EXE"));

    std::string first = play("first", FIRST_SITTING);
    EXPECT_EQ(choices(first), story_choices(FIRST_SITTING)) << first;
    std::vector<std::string> attract = {"logo",    "opening",      "opening1.dat", "title",    "logo",
                                        "opening", "opening2.dat", "title",        "main menu"};
    std::vector<std::string> got = stages(first);
    got.resize(attract.size());
    EXPECT_EQ(got, attract) << first;
    // Before any ending the bonus screen shows none.
    size_t story = first.find("scenario: load \"@b:start.hgo\"");
    std::string bonus = first.substr(0, story);
    EXPECT_EQ(count(bonus, "～ ？？？？？ ～"), 2) << bonus;
    EXPECT_TRUE(has(bonus, "message: 　　０\\\\")) << bonus;
    for (const char* line : {"scenario: load \"@b:sakura01.hgo\"", "scenario: load \"@b:matsuri.hgo\"",
                             "picture: pair \"@a:sky\"", "music: play \"@a:music01\"",
                             "write C:\\Program Files\\NOVARI\\novacon.sav"})
        EXPECT_TRUE(has(first.substr(story), line)) << line;
    // The save at the day's menu, the load at the beach's: back at the
    // autosave point before the room, which is drawn again.
    size_t saved = first.find("write C:\\Program Files\\NOVARI\\data1.sav");
    size_t loaded = first.find("prompt: \"ロードしました\"");
    ASSERT_NE(saved, std::string::npos) << first;
    ASSERT_NE(loaded, std::string::npos) << first;
    EXPECT_LT(saved, first.find("scenario: load \"@b:sakura01.hgo\""));
    std::string after = first.substr(loaded);
    for (const char* line : {"scenario: load \"@b:start.hgo\"", "picture: base \"@A:WAKU.EDO\"",
                             "picture: show \"@a:room\"", "message: 「湊、起きたのかい」"})
        EXPECT_TRUE(has(after, line)) << line << "\n" << after;
    EXPECT_EQ(count(first, "write C:\\Program Files\\NOVARI\\datalast.sav"), 4)
        << "one autosave in each file, and one more at the start of the prologue";
    check_frames(FIRST_SITTING);

    // What the first sitting left: slot 1 at the room's autosave point, the
    // first ending in the system data file, the window as the quit left it.
    std::string slot = kit_out({"sav", "dump", dir.path(SAVE_DIR + "data1.sav")});
    EXPECT_TRUE(has(slot, "scenario=@b:start.hgo\nscenario_mark=0")) << slot;
    std::string system = kit_out({"sav", "dump", dir.path(SAVE_DIR + "novacon.sav")});
    EXPECT_TRUE(has(system, "@END_TRAIN=1")) << system;
    EXPECT_FALSE(has(system, "@END_LIGHT")) << system;
    settings = dir.read("prefix/drive_c/WINDOWS/RIVOVORO.INI");
    EXPECT_TRUE(has(settings, "WinShow=Zoomed")) << "a first start runs full screen: " << settings;

    std::string second = play("second", SECOND_SITTING);
    EXPECT_EQ(choices(second), story_choices(SECOND_SITTING)) << second;
    // The main menu's load lists slot 1 with the time it was saved.
    EXPECT_TRUE(has(second, "\"ロードゲーム１ ")) << second;
    EXPECT_FALSE(has(second, "\"ロードゲーム１ --/--/--")) << second;
    for (const char* line : {"picture: dissolve \"@a:street\"", "picture: show \"@a:shrine\"",
                             "message: ふと、祖母の家で見た写真を思い出す。",
                             "menu: offered at 28, 11, width 22: \"もう一度見回す\"",
                             "music: play \"@a:music04\"", "fade: out to white"})
        EXPECT_TRUE(has(second, line)) << line;
    std::string both = second.substr(second.rfind("scenario: load \"@b:omake.hgo\""));
    for (const char* line :
         {"～ 灯台の灯 ～", "～ 始発列車 ～", "message: 　　２\\\\", "すべての結末を見ました"})
        EXPECT_TRUE(has(both, line)) << line << "\n" << both;
    check_frames(SECOND_SITTING);

    system = kit_out({"sav", "dump", dir.path(SAVE_DIR + "novacon.sav")});
    EXPECT_TRUE(has(system, "@END_TRAIN=1")) << system;
    EXPECT_TRUE(has(system, "@END_LIGHT=1")) << system;
    std::string last = kit_out({"sav", "dump", dir.path(SAVE_DIR + "datalast.sav")});
    EXPECT_TRUE(has(last, "scenario=@b:matsuri.hgo")) << last;
    EXPECT_TRUE(has(last, "@PROMISE=1")) << last;
}

// A player who saves at the first words of the story gets a slot that loads
// again, in the prologue; on the bonus screen Esc shows the picture behind
// the window but no system menu, as there is nothing there to save.
TEST_F(DemoPlay, AnEarlySaveLoadsInThePrologueAndTheBonusScreenHasNoSystemMenu) {
    install();
    const std::vector<Step> route = {
        {Do::frame_at, "", 30},
        {Do::click},
        {Do::frame_at, "", 100},
        {Do::click},
        {Do::button, "", 2},
        scene("", "message: これまでに見た結末です。"),
        {Do::escape},
        {Do::button, "", 0},
        scene("", "七年ぶりの夏だった"),
        {Do::save, "", 1},
        {Do::load, "", 1},
        scene("", "prompt: \"ロードしました\""),
        scene("", "wait: click"),  // the notice answered, the first words again
    };
    dir.make_dir("frames");
    std::string log = game(script_of(route, dir.path("frames")), 3);  // the script ends in the prologue

    size_t bonus = log.find("scenario: load \"@b:omake.hgo\"");
    size_t story = log.find("scenario: load \"@b:start.hgo\"");
    ASSERT_NE(bonus, std::string::npos) << log;
    ASSERT_NE(story, std::string::npos) << log;
    std::string on_bonus = log.substr(bonus, story - bonus);
    EXPECT_FALSE(has(on_bonus, "system menu")) << on_bonus;
    EXPECT_TRUE(has(on_bonus, "すべての結末を見ました") || has(on_bonus, "まだ見ていない結末があるようです"))
        << "the bonus screen goes on after Esc: " << on_bonus;

    std::string slot = kit_out({"sav", "dump", dir.path(SAVE_DIR + "data1.sav")});
    EXPECT_TRUE(has(slot, "scenario=@b:start.hgo\nscenario_mark=0")) << slot;
    size_t loaded = log.find("prompt: \"ロードしました\"");
    ASSERT_NE(loaded, std::string::npos) << log;
    EXPECT_FALSE(has(log, "データが不正です")) << log;
    // Resumed at the autosave point before the set-up: the frame, then black
    // and the first words again.
    std::string after = log.substr(loaded);
    size_t frame = after.find("picture: base \"@A:WAKU.EDO\"");
    size_t black = after.find("picture: black screen");
    size_t words = after.find("message: \\S(40)七年ぶりの夏だった。");
    EXPECT_NE(frame, std::string::npos) << after;
    EXPECT_NE(black, std::string::npos) << after;
    EXPECT_NE(words, std::string::npos) << after;
    EXPECT_LT(frame, black) << after;
    EXPECT_LT(black, words) << after;
}

}  // namespace
