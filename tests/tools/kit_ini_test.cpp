/*
 * Runs the kit's ini commands on files in a temporary directory and compares exit codes, printed
 * text and the exact bytes left on disk. The first test only reads one prepared file, so its cases
 * can stand in any order. The second builds up a single file with successive sets and deletes, so
 * each step there depends on those before it.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_kit.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(KitIni, AnswersAsTheProfileFunctions) {
    TempDir dir;
    std::string ini = dir.path("RIVOVORO.INI");
    // The spaces around "2" and the quotes around "IPA" are there to be stripped on reading. The
    // last line has no line end, and its key must still be found.
    dir.write("RIVOVORO.INI",
              "[NOVARIKETO]\r\nWinShow = 2 \r\nFont=\"IPA\"\r\nNeg=-1\r\n[Other]\r\nA=1\r\n"
              "[\x95\xDB\x91\xB6]\r\nFace=\x82\x6C\x82\x72 \x96\xBE\x92\xA9");  // [保存] Face=ＭＳ 明朝
    struct Case {
        std::initializer_list<std::string> args;
        const char* out;
    } cases[] = {
        {{"ini", "get", ini, "novariketo", "winshow"}, "2\n"},
        {{"ini", "get", ini, "NOVARIKETO", "Font"}, "IPA\n"},
        {{"ini", "get", ini, "NOVARIKETO", "Missing"}, "\n"},
        {{"ini", "get", ini, "NOVARIKETO", "Missing", "(null)  "}, "(null)\n"},
        {{"ini", "getint", ini, "NOVARIKETO", "WinShow", "0"}, "2\n"},
        {{"ini", "getint", ini, "NOVARIKETO", "Neg", "0"}, "-1\n"},
        {{"ini", "getint", ini, "NOVARIKETO", "Font", "7"}, "0\n"},
        {{"ini", "getint", ini, "NOVARIKETO", "Missing", "7"}, "7\n"},
        // Typed and printed in UTF-8, held in Shift-JIS.
        {{"ini", "get", ini, "保存", "Face"}, "ＭＳ 明朝\n"},
        {{"ini", "get", ini, "保存", "Missing", "既定"}, "既定\n"},
    };
    // The default stands in only for a missing key: Font holds "IPA", which is no number, so
    // getint gives 0 and not the 7 passed, while Missing gives 7. A default loses its trailing
    // blanks too, as "(null)  " shows.
    for (const Case& c : cases) {
        KitRun run = run_kit(c.args);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
}

TEST(KitIni, WritesAsTheProfileFunctions) {
    TempDir dir;
    std::string ini = dir.path("a.ini");
    // No a.ini exists yet: the first set has to create it, section header included.
    EXPECT_EQ(run_kit({"ini", "set", ini, "NOVARIKETO", "Installed", "1"}).exit_code, 0);
    EXPECT_EQ(run_kit({"ini", "set", ini, "NOVARIKETO", "SaveDir", "C:\\Novari"}).exit_code, 0);
    EXPECT_EQ(run_kit({"ini", "set", ini, "Port", "Scale", "2"}).exit_code, 0);
    EXPECT_EQ(dir.read("a.ini"),
              "[NOVARIKETO]\r\nInstalled=1\r\nSaveDir=C:\\Novari\r\n[Port]\r\nScale=2\r\n");
    // Names match whatever their case, and deleting a section takes its header as well as its
    // keys.
    EXPECT_EQ(run_kit({"ini", "delete-key", ini, "novariketo", "installed"}).exit_code, 0);
    EXPECT_EQ(run_kit({"ini", "delete-section", ini, "PORT"}).exit_code, 0);
    EXPECT_EQ(dir.read("a.ini"), "[NOVARIKETO]\r\nSaveDir=C:\\Novari\r\n");

    KitRun bad = run_kit({"ini", "set", dir.path("no/dir.ini"), "S", "K", "V"});
    EXPECT_EQ(bad.exit_code, 1);
    EXPECT_EQ(bad.err, "novari-kit: cannot write " + dir.path("no/dir.ini") +
                           ": No such file or directory (unchanged)\n");
    EXPECT_EQ(run_kit({"ini", "set", ini, "保存", "Dir", "C:\\セーブ"}).exit_code, 0);
    EXPECT_EQ(dir.read("a.ini"),
              "[NOVARIKETO]\r\nSaveDir=C:\\Novari\r\n"
              "[\x95\xDB\x91\xB6]\r\nDir=C:\\\x83\x5A\x81\x5B\x83\x75\r\n");
    KitRun no_form = run_kit({"ini", "set", ini, "S", "K", "\xF0\x9F\x98\x80"});  // an emoji
    EXPECT_EQ(no_form.exit_code, 1);
    EXPECT_NE(no_form.err.find("no Shift-JIS form"), std::string::npos) << no_form.err;
    // Written as it is, this value would put a line "[T]" in the file, which reads back as a new
    // section.
    KitRun line_end = run_kit({"ini", "set", ini, "S", "K", "a\n[T]"});
    EXPECT_EQ(line_end.exit_code, 1);
    EXPECT_NE(line_end.err.find("cannot hold a line end"), std::string::npos) << line_end.err;
    // Both sets of S/K above failed, so the key is missing and the default would be the answer;
    // one that is no number, or empty, is an error.
    EXPECT_EQ(run_kit({"ini", "getint", ini, "S", "K", "seven"}).exit_code, 1);
    EXPECT_EQ(run_kit({"ini", "getint", ini, "S", "K", ""}).exit_code, 1);
    EXPECT_EQ(run_kit({"ini", "get", ini}).exit_code, 2);
}

}  // namespace
