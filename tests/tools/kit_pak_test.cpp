#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_kit.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(KitPak, BuildListExtractRoundTrip) {
    TempDir dir;
    const std::pair<std::string, std::string> files[] = {
        {"title.edo", "TITLE picture"}, {"bank00.itw", ""},  {"opening1.dat", std::string("\0\1\2", 3)},
        {"start", "no extension"},      {"表.edo", "omote"},  // keyed by its Shift-JIS name, as the game asks
    };
    std::vector<std::string> paths;
    for (auto& [name, content] : files) {
        dir.write("in/" + name, content);
        paths.push_back(dir.path("in/" + name));
    }
    std::string pak = dir.path("EDOFILE.PAK");
    KitRun build = run_kit({"pak", "build", pak, paths[0], paths[1], paths[2], paths[3], paths[4]});
    ASSERT_EQ(build.exit_code, 0) << build.err;

    KitRun list = run_kit({"pak", "list", pak});
    EXPECT_EQ(list.exit_code, 0);
    EXPECT_EQ(list.out,
              "\"TITLE   EDO\" 82 13\n\"BANK00  ITW\" 115 0\n\"OPENING1DAT\" 95 3\n\"START      \" 98 12\n"
              "\"表      EDO\" 110 5\n");

    for (auto& [name, content] : files) {
        std::string out = dir.path("out-" + name);
        // Looked up as the game does: any case, any directory.
        KitRun extract = run_kit({"pak", "extract", pak, "Some\\Dir\\" + name, out});
        EXPECT_EQ(extract.exit_code, 0) << name << extract.err;
        EXPECT_EQ(dir.read("out-" + name), content) << name;
    }
    // A virtual path stands for its file name, as when the game opens it.
    KitRun virtual_path = run_kit({"pak", "extract", pak, "@A:TITLE.EDO", dir.path("out-virtual")});
    EXPECT_EQ(virtual_path.exit_code, 0) << virtual_path.err;
    EXPECT_EQ(dir.read("out-virtual"), "TITLE picture");
}

TEST(KitPak, ErrorsAreOneLineAndExitOne) {
    TempDir dir;
    dir.write("a.edo", "a");
    dir.write("sub/A.EDO", "b");
    dir.write("\xF0\x9F\x98\x80.edo", "c");  // an emoji: no Shift-JIS form
    dir.write("bad.pak", std::string("\x05\x00", 2) + "WAKU    EDO" + std::string("\0\xff\xff\0\0", 5));
    struct Case {
        std::initializer_list<std::string> args;
        const char* message;
    } cases[] = {
        {{"pak", "extract", dir.path("bad.pak"), "other.edo", dir.path("o")}, "no entry"},
        {{"pak", "extract", dir.path("bad.pak"), "waku.edo", dir.path("o")}, "past the end"},
        {{"pak", "list", dir.path("missing.pak")}, "cannot read"},
        {{"pak", "build", dir.path("x.pak"), dir.path("a.edo"), dir.path("sub/A.EDO")}, "share the key"},
        {{"pak", "build", dir.path("x.pak"), dir.path("none.edo")}, "cannot read"},
        {{"pak", "build", dir.path("x.pak"), dir.path("\xF0\x9F\x98\x80.edo")}, "no Shift-JIS form"},
        {{"pak", "frobnicate"}, "usage"},
    };
    for (const Case& c : cases) {
        KitRun run = run_kit(c.args);
        EXPECT_EQ(run.exit_code, std::string(c.message) == "usage" ? 2 : 1) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
    EXPECT_FALSE(dir.exists("x.pak"));
    EXPECT_FALSE(dir.exists("o"));
    // A count larger than the file holds lists what is there.
    KitRun list = run_kit({"pak", "list", dir.path("bad.pak")});
    EXPECT_EQ(list.out, "\"WAKU    EDO\" 65535 0\n");
    // Control bytes of a damaged key keep the entry on its line.
    dir.write("ctl.pak", std::string("\x01\x00WA\nKU\0\0\0EDO\0\x20\0\0\0", 18));
    list = run_kit({"pak", "list", dir.path("ctl.pak")});
    EXPECT_EQ(list.out, "\"WA\\x0AKU\\x00\\x00\\x00EDO\" 32 0\n");
}

// A directory stands for its files, sorted (dot files left out); names that
// the 8.3 key would cut are refused unless --cut-names; extract --all gives
// every entry back under its name.
TEST(KitPak, DirectoriesLongNamesAndExtractAll) {
    TempDir dir;
    dir.write("in/b.edo", "bee");
    dir.write("in/a.edo", "ay");
    dir.write("in/.gitkeep", "");
    dir.write("in/sub/c.edo", "not taken");
    dir.write("long/picture01.edo", "long name");
    dir.write("long/tune.midi", "long extension");
    const std::string pak = dir.path("x.pak");
    KitRun build = run_kit({"pak", "build", pak, dir.path("in")});
    ASSERT_EQ(build.exit_code, 0) << build.err;
    EXPECT_EQ(run_kit({"pak", "list", pak}).out, "\"A       EDO\" 34 2\n\"B       EDO\" 36 3\n");

    for (const char* name : {"picture01.edo", "tune.midi"}) {
        KitRun refused = run_kit({"pak", "build", pak, dir.path(std::string("long/") + name)});
        EXPECT_EQ(refused.exit_code, 1);
        EXPECT_NE(refused.err.find(std::string("'") + name + "' does not fit an archive key"),
                  std::string::npos)
            << refused.err;
    }
    KitRun cut = run_kit({"pak", "build", dir.path("cut.pak"), dir.path("long"), "--cut-names"});
    ASSERT_EQ(cut.exit_code, 0) << cut.err;
    EXPECT_EQ(run_kit({"pak", "list", dir.path("cut.pak")}).out,
              "\"PICTURE0EDO\" 34 9\n\"TUNE    MID\" 43 14\n");

    KitRun all = run_kit({"pak", "extract", pak, "--all", dir.path("out")});
    ASSERT_EQ(all.exit_code, 0) << all.err;
    EXPECT_EQ(dir.read("out/A.EDO"), "ay");
    EXPECT_EQ(dir.read("out/B.EDO"), "bee");
    // A damaged key cannot name a path outside the directory, and a key
    // that comes twice keeps both entries.
    dir.write("evil.pak", std::string("\x02\x00", 2) + std::string("../x\0\0\0\0   \0", 12) +
                              std::string("\x22\0\0\0", 4) + std::string("../x\0\0\0\0   \0", 12) +
                              std::string("\x23\0\0\0", 4) + "ab");
    KitRun evil = run_kit({"pak", "extract", dir.path("evil.pak"), "--all", dir.path("evil")});
    ASSERT_EQ(evil.exit_code, 0) << evil.err;
    EXPECT_FALSE(dir.exists("x"));
    EXPECT_EQ(dir.read("evil/..%2Fx%00%00%00%00"), "a");
    EXPECT_EQ(dir.read("evil/..%2Fx%00%00%00%00~2"), "b");
}

}  // namespace
