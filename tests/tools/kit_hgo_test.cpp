// novari-kit hgo, run as a user runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/bytecode_builder.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs the novari-kit binary through the shell and checks its exit status and printed text.
// Scenarios are assembled with ScenarioBuilder, written into a fresh TempDir by put(), and handed
// to the tool through --data; kit() then gives back the status and output as one KitResult. In
// these tests status 0 is a normal end, 1 is bad input, and 3 is a run that stopped without
// reaching its end.
struct KitResult {
    int status;
    std::string out;
};

// The prefix goes before the subcommand unless args name one themselves.
KitResult kit(const TempDir& dir, const std::string& args) {
    // A run that never ends fails the test instead of holding it.
    std::string prefix =
        args.find("--prefix") == std::string::npos ? "--prefix '" + dir.path("prefix") + "' " : "";
    std::string command =
        "timeout 60 " + std::string(NOVARI_BINARY_DIR) + "/tools/novari-kit " + prefix + args + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

void put(const TempDir& dir, const std::string& name, const ScenarioBuilder& b) {
    std::vector<uint8_t> bytes = b.build();
    dir.write(name, std::string(bytes.begin(), bytes.end()));
}

TEST(KitHgo, RunDumpsTheGlobalsAScenarioComputes) {
    TempDir dir;
    ScenarioBuilder start;
    // 6 * 7 leaves 42 in @A, and 42 / 2 = 21 then selects the second case, so @S becomes 2. A
    // wrong branch would show as 1 or 3.
    start.label_entry("MAIN").expr("6 7 *").set("@A");
    start.expr("@A 2 / ").switch_("sw_end");
    start.case_entry(20).break_case().expr("1").set("@S");
    start.case_entry(21).break_case().expr("2").set("@S");
    start.default_entry().break_case().expr("3").set("@S").break_case();
    // @S equals 2, so @C gets 100; the value 200 would mean the other branch ran.
    start.mark("sw_end").expr("@S 2 =").if_("else").expr("100").set("@C").end_block();
    start.mark("else").unless("done").expr("200").set("@C").end_block();
    // @BAD stands after a jump and again after a load. Its absence from the dump shows that
    // neither falls through.
    start.mark("done").goto_("SKIP").expr("1").set("@BAD");
    start.label_entry("SKIP").expr("@A @C +").set("@G").load_file("@b:next").expr("1").set("@BAD");
    ScenarioBuilder next;
    // @G was set by the first scenario as 42 + 100 = 142, so @N = 140 proves that globals survive
    // the load.
    next.label_entry("MAIN").expr("@G 2 -").set("@N").end_game();
    put(dir, "medium/START.HGO", start);
    put(dir, "medium/NEXT.HGO", next);
    KitResult r = kit(dir, "hgo run @b:start --data '" + dir.path("medium") + "' --dump-globals --log '" +
                               dir.path("log.txt") + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    // The whole output is compared, so an extra global, or a different order from that of the
    // assignments, fails the test.
    EXPECT_EQ(r.out, "@A=42\n@S=2\n@C=100\n@G=142\n@N=140\n");
    std::string log = dir.read("log.txt");
    EXPECT_NE(log.find("scenario: load \"@b:next.hgo\""), std::string::npos) << log;
}

TEST(KitHgo, RunEndsWithStatus3WhenTheScenarioNeverWaits) {
    TempDir dir;
    ScenarioBuilder loop;
    loop.label_entry("MAIN").goto_("MAIN");
    put(dir, "medium/START.HGO", loop);
    // Without --max-steps the clock standing still ends it long before the budget.
    for (std::string steps : {"1000", ""}) {
        KitResult r = kit(dir, "hgo run @b:start --data '" + dir.path("medium") + "'" +
                                   (steps.empty() ? "" : " --max-steps " + steps));
        EXPECT_EQ(r.status, 3);
        EXPECT_NE(r.out.find("stuck in @b:start.hgo at 0000"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find((steps.empty() ? "10000000" : steps) + " instructions ran without waiting"),
                  std::string::npos)
            << r.out;
    }
}

// A missing file brings up the retry box; with no answer left the run ends
// instead of retrying for ever.
TEST(KitHgo, RunEndsWithStatus3AtABoxNoOneAnswers) {
    TempDir dir;
    dir.make_dir("medium");
    dir.write("two_retries.txt", "answer ok\nanswer ok\n");
    dir.write("wait.txt", "wait 100\n");
    const std::string run =
        "hgo run @b:missing --data '" + dir.path("medium") + "' --log '" + dir.path("log.txt") + "'";
    struct Case {
        std::string args;
        size_t boxes;  // answered before the run ends
    } cases[] = {
        {run, 0},
        {run + " --script '" + dir.path("two_retries.txt") + "'", 2},
        {run + " --script '" + dir.path("wait.txt") + "'", 0},  // time moves while the box waits
    };
    for (const Case& c : cases) {
        KitResult r = kit(dir, c.args);
        EXPECT_EQ(r.status, 3) << c.args;
        EXPECT_NE(r.out.find("script has nothing left: ファイル[missing.hgo]が開けません リトライしますか？"),
                  std::string::npos)
            << r.out;
        std::string log = dir.read("log.txt");
        size_t answered = 0;
        for (size_t at = 0; (at = log.find("-> OK", at)) != std::string::npos; ++at) ++answered;
        EXPECT_EQ(answered, c.boxes) << log;
        EXPECT_NE(log.find("-> none\nexit 3"), std::string::npos) << log;
    }
}

// Drive C: stays under the prefix whether or not --data moves drive D:.
TEST(KitHgo, RunFindsDriveCUnderThePrefixWithAndWithoutData) {
    TempDir dir;
    ScenarioBuilder b;
    b.label_entry("MAIN").expr("1").set("@C").end_game();
    put(dir, "prefix/drive_c/X.HGO", b);
    dir.make_dir("medium");
    for (const std::string& data : {std::string(), " --data '" + dir.path("medium") + "'"}) {
        KitResult r = kit(dir, "hgo run 'C:\\X'" + data + " --dump-globals");
        EXPECT_EQ(r.status, 0) << data << ": " << r.out;
        EXPECT_EQ(r.out, "@C=1\n") << data;
    }
}

// A name from data with control bytes is shown escaped in the message and
// the log, never sent to the terminal raw.
TEST(KitHgo, NamesWithControlBytesAreShownEscaped) {
    TempDir dir;
    ScenarioBuilder b;
    b.label_entry("MAIN").load_file("@b:x\x1b[2J");
    put(dir, "medium/START.HGO", b);
    KitResult r =
        kit(dir, "hgo run @b:start --data '" + dir.path("medium") + "' --log '" + dir.path("log.txt") + "'");
    EXPECT_EQ(r.status, 3) << r.out;
    std::string log = dir.read("log.txt");
    for (const std::string& text : {r.out, log}) {
        EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
        EXPECT_NE(text.find("x\\x1B[2J"), std::string::npos) << text;
    }
}

TEST(KitHgo, MaxStepsLetsExactlyThatManyInstructionsRun) {
    TempDir dir;
    ScenarioBuilder three;
    three.label_entry("MAIN").expr("1").set("@A").end_game();
    put(dir, "medium/START.HGO", three);
    struct Case {
        const char* steps;
        int status;
    } cases[] = {{"3", 0}, {"2", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        KitResult r = kit(dir, "hgo run @b:start --data '" + dir.path("medium") + "' --max-steps " + c.steps);
        EXPECT_EQ(r.status, c.status) << r.out;
    }
}

TEST(KitHgo, BadInputGivesOneLineAndStatus1) {
    TempDir dir;
    dir.write("medium/BROKEN.HGO", std::string("\x05\x00", 2));
    dir.write("junk.hgo", std::string("\x09\x00", 2));
    struct Case {
        std::string args, message;
    } cases[] = {
        {"hgo disasm '" + dir.path("missing.hgo") + "'", "cannot read"},
        {"hgo disasm '" + dir.path("junk.hgo") + "'", "runs past the end"},
        {"hgo run @b:broken --data '" + dir.path("medium") + "'", "label table outside the file"},
        {"hgo run", "usage: hgo run NAME"},
    };
    for (const Case& c : cases) {
        KitResult r = kit(dir, c.args);
        EXPECT_EQ(r.status, c.message.rfind("usage", 0) == 0 ? 2 : 1) << c.args;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
}

TEST(KitHgo, DisasmListsACompressedFileAsItsDecodedForm) {
    TempDir dir;
    ScenarioBuilder b;
    b.label_entry("MAIN").expr("1").set("@X").end_game();
    std::vector<uint8_t> packed = compress_scenario(b.build(), 2);
    dir.write("a.hgo", std::string(packed.begin(), packed.end()));
    KitResult r = kit(dir, "hgo disasm '" + dir.path("a.hgo") + "'");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("[MAIN]:\n0000  eval 1 end\n0006  store \"@X\"\n000A  stop\n"), std::string::npos)
        << r.out;
}

// A run starts with the system data file of the prefix, and writes the
// autosave, the slots the script saves to from the system menu and the
// system data file there, as the game does.
TEST(KitHgo, RunKeepsItsSavesAndSystemDataUnderThePrefix) {
    TempDir dir;
    dir.make_dir("prefix/drive_c");
    KitResult made = kit(dir, "sav new-system '" + dir.path("prefix/drive_c/novacon.sav") + "' @END_A=3");
    ASSERT_EQ(made.status, 0) << made.out;
    ScenarioBuilder b;
    b.label_entry("MAIN").ext(150).expr("1").set("@X").ext(128);
    b.print("\x82\xA0\\P").ext(151).end_game();
    put(dir, "medium/START.HGO", b);
    auto key = [](const char* name) {
        return std::string("idle\npress ") + name + "\nwait 2\nrelease " + name + "\n";
    };
    // The cancel opens the system menu: セーブ, the first slot, the notice, and out.
    dir.write("script.txt", "idle\nclick right 0 0\n" + key("Down") + key("Enter") + key("Enter") +
                                key("Space") + key("Escape") + "idle\nclick left 0 0\n");
    KitResult r = kit(dir, "hgo run @b:start --data '" + dir.path("medium") + "' --script '" +
                               dir.path("script.txt") + "' --dump-globals");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "@END_A=3\n@X=1\n");
    std::string autosave = dir.read("prefix/drive_c/datalast.sav");
    EXPECT_EQ(autosave.size(), 3142u);
    EXPECT_EQ(dir.read("prefix/drive_c/data1.sav"), autosave);
    KitResult dump = kit(dir, "sav dump '" + dir.path("prefix/drive_c/novacon.sav") + "'");
    EXPECT_EQ(dump.out, "kind=system\ntag=.カレム\nflag=0\nglobal[0] @END_A=3\nglobal[1] @X=1\n");
}

// A click wait and a choice menu wait for the player: a script that runs
// out there ends the run with status 3; the end of the game ends it with 0.
// The log shows each message, each menu's lines and the line chosen.
TEST(KitHgo, RunWaitsForThePlayerAtClickWaitsAndMenus) {
    TempDir dir;
    dir.write(
        "t.src",
        "*MAIN\nblack\nfadeout 0\nfadein 0\n「こんにちは」\\P\n@R = choose M\nstop\n"
        "menu M\n  item \"北へ行く\"\n    return 1\n  end\n  item \"南へ行く\"\n    return 2\n  end\nend\n");
    dir.make_dir("medium");
    KitResult compiled =
        kit(dir, "hgo compile '" + dir.path("t.src") + "' '" + dir.path("medium/T.HGO") + "'");
    ASSERT_EQ(compiled.status, 0) << compiled.out;
    const std::string click = "idle\nclick left 0 0\n";
    // The pointer starts outside the menu, so the keys work it at once.
    const std::string second_line =
        "idle\npress Down\nwait 2\nrelease Down\nidle\npress Enter\nwait 2\nrelease Enter\n";
    struct Case {
        std::string script;
        int status;
        std::vector<std::string> in_log, not_in_log;
    } cases[] = {
        {"",
         3,
         {"picture: black screen", "fade: in, speed 0", "message: 「こんにちは」\\P", "wait: click"},
         {"menu: offered"}},
        {click, 3, {"menu: offered at 29, 13, width 20: \"北へ行く\" \"南へ行く\""}, {"menu: chose"}},
        {click + second_line, 0, {"menu: chose 1", "exit 0"}, {"exit 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        dir.write("script.txt", c.script);
        // --prefix stands after the name: the host takes it anywhere.
        KitResult r = kit(dir, "hgo run @b:t --data '" + dir.path("medium") + "' --script '" +
                                   dir.path("script.txt") + "' --log '" + dir.path("log.txt") +
                                   "' --prefix '" + dir.path("later") + "' --dump-globals");
        EXPECT_EQ(r.status, c.status) << r.out;
        if (c.status == 3) {
            EXPECT_NE(r.out.find("the game waits for input and the script has nothing left"),
                      std::string::npos)
                << r.out;
        } else {
            EXPECT_EQ(r.out, "@R=2\n");
        }
        std::string log = dir.read("log.txt");
        for (const std::string& line : c.in_log)
            EXPECT_NE(log.find(line + "\n"), std::string::npos) << line << "\n" << log;
        for (const std::string& line : c.not_in_log)
            EXPECT_EQ(log.find(line), std::string::npos) << line << "\n" << log;
    }
    EXPECT_TRUE(dir.exists("later/drive_c"));
    EXPECT_FALSE(dir.exists("prefix/drive_c"));
}

}  // namespace
