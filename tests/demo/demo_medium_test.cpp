// The demo medium that the build makes: its layout, its contents, and the
// same bytes again from the same sources.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/run_kit.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string MEDIUM = std::string(NOVARI_BINARY_DIR) + "/demo/medium";

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What the setup program and the game open as plain files, by the names
// they use (the medium's names match them without regard to case).
TEST(DemoMedium, HoldsThePlainFilesTheProgramsOpen) {
    for (const char* name :
         {"BIN/WNOVARI.EXE", "BIN/DDRAW.DLL", "BIN/DDRAW16.DLL", "INFO/ZIDIVO05.DOC", "WNOVARI.HLP",
          "EDOFILE.PAK", "ts1.edo", "bank00.itw", "opening1.dat", "opening2.dat", "music00.mid",
          "music01.mid", "music02.mid", "music03.mid", "music04.mid"}) {
        EXPECT_FALSE(slurp(MEDIUM + "/" + name).empty()) << name;
    }
}

TEST(DemoMedium, TheArchiveHoldsWhatTheGameAsksForByVirtualPath) {
    for (const char* name :
         {"@a:korvel.edo", "@a:title.edo", "@a:off.edo", "@a:on.edo", "@a:mmenu.gmw", "@A:WAKU.EDO",
          "@b:start.hgo", "@b:sakura01.hgo", "@b:omake.hgo", "@b:matsuri.hgo"}) {
        TempDir dir;
        KitRun run = run_kit({"pak", "extract", MEDIUM + "/EDOFILE.PAK", name, dir.path("out")});
        EXPECT_EQ(run.exit_code, 0) << name << ": " << run.err;
        EXPECT_FALSE(dir.read("out").empty()) << name;
    }
}

TEST(DemoMedium, PicturesHaveTheSizesTheirPlacesNeed) {
    struct Case {
        const char* name;
        const char* size;
    } cases[] = {
        {"title", "width: 80 columns (640 pixels)\nheight: 400 rows"},
        {"ts1", "width: 60 columns (480 pixels)\nheight: 280 rows"},
        {"station", "width: 60 columns (480 pixels)\nheight: 300 rows"},
        {"sakura", "width: 15 columns (120 pixels)\nheight: 260 rows\nvariant: B (skip runs)\nkey colour: 4"},
    };
    for (const Case& c : cases) {
        std::string file = std::string(NOVARI_BINARY_DIR) + "/demo/work/" + c.name + ".edo";
        KitRun run = run_kit({"edo", "info", file});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_NE(run.out.find(c.size), std::string::npos) << c.name << ":\n" << run.out;
    }
}

TEST(DemoMedium, TheBankHoldsTheFiveFrameStyles) {
    KitRun run = run_kit({"itw", "list", MEDIUM + "/bank00.itw"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    for (const char* line : {"\n0 1 16 16 2\n", "\n4 0 16 10 -1\n", "\n10 1 16 16 2\n", "\n38 1 16 16 2\n",
                             "\n40 1 16 16 2\n", "\n50 1 8 2 2\n", "\n54 0 16 10 -1\n", "\n58 1 8 2 2\n"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
    }
}

// The build runs again from the same sources into a new directory: every
// file of the medium comes out the same.
TEST(DemoMedium, BuildsAgainByteForByte) {
    TempDir dir;
    std::string command = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(NOVARI_SOURCE_DIR) +
                          "/demo/build-medium' '" + NOVARI_BINARY_DIR + "/tools/novari-kit' '" +
                          NOVARI_BINARY_DIR + "/demo/novari-demo' '" + NOVARI_SOURCE_DIR + "/demo' '" +
                          dir.path() + "' >/dev/null 2>&1 && diff -r '" + MEDIUM + "' '" +
                          dir.path("medium") + "'";
    int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
}

}  // namespace
