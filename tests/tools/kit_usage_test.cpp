#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_kit.h"
#include "tests/support/temp_dir.h"

namespace {

// The subcommands that `novari-kit --help` lists, from its rows.
std::vector<std::string> listed_subcommands(const std::string& help) {
    std::istringstream lines(help);
    std::vector<std::string> names;
    bool in_list = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == "subcommands:")
            in_list = true;
        else if (in_list && line.rfind("  ", 0) == 0)
            names.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    return names;
}

// Every subcommand answers --help and -h (after a host option: run_kit puts
// --prefix first) with its usage on standard output and exit 0, a wrong
// command line with its usage on standard error and exit 2, and an input
// that cannot be used with one line on standard error and exit 1.
TEST(KitUsage, EverySubcommandFollowsTheConventions) {
    TempDir dir;
    const std::string missing = dir.path("none"), out = dir.path("out");
    dir.write("text.txt", "plain text\n");
    const std::string text = dir.path("text.txt");
    struct Case {
        std::string name;
        std::vector<std::string> usage_error, failing;
    } cases[] = {
        {"cpx", {"cpx", "frob"}, {"cpx", "decode", text, out}},
        {"edo", {"edo", "frob"}, {"edo", "info", text}},
        {"gmw", {"gmw", "frob"}, {"gmw", "dump", missing}},
        {"hgo", {"hgo", "frob"}, {"hgo", "disasm", missing}},
        {"ini", {"ini", "frob"}, {"ini", "set", missing + "/a.ini", "S", "K", "V"}},
        {"itw", {"itw", "frob"}, {"itw", "list", text}},
        {"medium", {"medium", "frob"}, {"medium", "build", missing, dir.path("medium")}},
        {"midi", {"midi", "frob"}, {"midi", "play", text}},
        {"pak", {"pak", "frob"}, {"pak", "list", text}},
        {"sav", {"sav", "frob"}, {"sav", "dump", missing}},
        {"view", {"view"}, {"view", missing}},
        {"setup", {"setup"}, {"setup", missing}},
        {"game", {"game"}, {"game", missing}},
    };
    KitRun help = run_kit({"--help"});
    ASSERT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.err, "");
    std::vector<std::string> names = listed_subcommands(help.out);
    for (const Case& c : cases)
        EXPECT_NE(std::find(names.begin(), names.end(), c.name), names.end()) << c.name;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        for (const char* word : {"--help", "-h"}) {
            KitRun run = run_kit({name, word});
            EXPECT_EQ(run.exit_code, 0);
            EXPECT_EQ(run.out.rfind("usage: novari-kit " + name, 0), 0u) << run.out;
            EXPECT_EQ(run.err, "");
        }
        EXPECT_EQ(run_kit({"help", name}).out, run_kit({name, "--help"}).out);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KitRun usage = run_kit(c.usage_error);
        EXPECT_EQ(usage.exit_code, 2);
        EXPECT_EQ(usage.out, "");
        EXPECT_EQ(usage.err.rfind("novari-kit: usage: ", 0), 0u) << usage.err;
        KitRun failing = run_kit(c.failing);
        EXPECT_EQ(failing.exit_code, 1);
        EXPECT_EQ(failing.out, "");
        EXPECT_EQ(failing.err.rfind("novari-kit: ", 0), 0u) << failing.err;
        EXPECT_EQ(std::count(failing.err.begin(), failing.err.end(), '\n'), 1) << failing.err;
    }
}

TEST(KitUsage, VersionAndTopLevelUsage) {
    KitRun version = run_kit({"--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out.rfind("novari-kit ", 0), 0u);
    EXPECT_EQ(run_kit({"cpx", "--version"}).out, version.out);
    KitRun unknown = run_kit({"frob"});
    EXPECT_EQ(unknown.exit_code, 2);
    EXPECT_EQ(unknown.out, "");
    EXPECT_NE(unknown.err.find("usage: novari-kit"), std::string::npos);
}

// Wrong kinds are named first, and an output that cannot be written is an
// error before the input is even read.
TEST(KitUsage, OutputsAreCheckedFirstAndStandardStreamsWork) {
    TempDir dir;
    dir.write("data", "some data to wrap");
    const std::string bad_out = dir.path("no/such/dir/out");
    struct Case {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"cpx", "encode", dir.path("none"), bad_out},
         "cannot write " + bad_out + ": No such file or directory\n"},
        {{"hgo", "compile", dir.path("none"), bad_out},
         "cannot write " + bad_out + ": No such file or directory\n"},
        {{"pak", "build", bad_out, dir.path("data")},
         "cannot write " + bad_out + ": No such file or directory\n"},
        {{"cpx", "encode", dir.path("data"), dir.path("")},
         "cannot write " + dir.path("") + ": is a directory, not a regular file\n"},
        {{"midi", "play", dir.path("data"), "--wav", dir.path("o.wav")},
         dir.path("data") + " is not a Standard MIDI File"},
        // A name that holds control bytes (one taken from data) keeps the
        // message on one line and sends nothing to the terminal.
        {{"cpx", "decode", dir.path("x\x1b[2J\ny"), dir.path("o")},
         "cannot read " + dir.path("x\\x1B[2J\\x0Ay") + "\n"},
    };
    for (const Case& c : cases) {
        KitRun run = run_kit(c.args);
        EXPECT_EQ(run.exit_code, 1) << c.error;
        EXPECT_EQ(run.err.rfind("novari-kit: " + c.error, 0), 0u) << run.err;
    }
    EXPECT_FALSE(dir.exists("o.wav"));
    // Through a pipe of two runs: encode from standard input, decode to standard output.
    KitRun block = run_kit_with_input({"cpx", "encode", "-", "-"}, "hello, hello, hello");
    ASSERT_EQ(block.exit_code, 0) << block.err;
    KitRun back = run_kit_with_input({"cpx", "decode", "-", "-"}, block.out);
    EXPECT_EQ(back.exit_code, 0) << back.err;
    EXPECT_EQ(back.out, "hello, hello, hello");
    KitRun compiled = run_kit_with_input({"hgo", "compile", "-", dir.path("s.hgo")}, "stop\n");
    EXPECT_EQ(compiled.exit_code, 0) << compiled.err;
    KitRun source = run_kit({"hgo", "decompile", dir.path("s.hgo"), "-"});
    EXPECT_EQ(source.exit_code, 0) << source.err;
    EXPECT_NE(source.out.find("stop"), std::string::npos) << source.out;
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
        EXPECT_EQ(run.exit_code, c.error.rfind("usage", 0) == 0 ? 2 : 1) << c.error;
        EXPECT_EQ(run.err, "novari-kit: " + c.error + "\n");
    }
}

}  // namespace
