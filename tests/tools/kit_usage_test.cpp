#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/run_kit.h"
#include "tests/support/temp_dir.h"

namespace {

// The row of `novari-kit --help` that starts with the subcommand's name.
std::string help_row(const std::string& help, const std::string& name) {
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  " + name + " ", 0) == 0) return line.substr(2);
    }
    return "";
}

// run_kit puts --prefix first, so --help is asked for after a host option.
// A subcommand given nothing to do answers with the same usage line that
// --help shows for it, and never tries a window first.
TEST(KitUsage, ASubcommandWithoutArgumentsShowsItsHelpRow) {
    KitRun help = run_kit({"--help"});
    ASSERT_EQ(help.exit_code, 0);
    for (const char* name : {"cpx", "edo", "gmw", "hgo", "ini", "itw", "midi", "pak", "sav", "view"}) {
        SCOPED_TRACE(name);
        std::string row = help_row(help.out, name);
        ASSERT_FALSE(row.empty()) << help.out;
        KitRun run = run_kit({name});
        EXPECT_NE(run.exit_code, 0);
        EXPECT_EQ(run.err, "novari-kit: usage: " + row + "\n");
    }
}

// The programs with a window say that their file is missing before they
// look for a display.
TEST(KitUsage, AMissingFileIsNamedBeforeAWindowIsTried) {
    TempDir dir;
    const std::string missing = dir.path("none");
    struct Case {
        std::initializer_list<std::string> args;
        std::string error;
    } cases[] = {
        {{"view", missing}, "cannot read " + missing},
        {{"view", missing, "--screenshot", dir.path("out.png")}, "cannot read " + missing},
        {{"view", missing, "--shot"}, "usage: view FILE.edo [--screenshot OUT.png]"},
        {{"midi", "play", missing}, "cannot read '" + missing + "'"},
    };
    for (const Case& c : cases) {
        KitRun run = run_kit(c.args);
        EXPECT_EQ(run.exit_code, 1) << c.error;
        EXPECT_EQ(run.err, "novari-kit: " + c.error + "\n");
    }
}

}  // namespace
