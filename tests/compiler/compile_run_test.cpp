// Programs of every construct, compiled and run in the headless game: what
// they compute (the global variables) and what they ask of the host.
#include <gtest/gtest.h>

#include "tests/compiler/compiler_helpers.h"

namespace {

// The expected dump is compared as one string, so an extra variable fails a case as surely as a
// wrong value, and the order of the lines counts. In the nested switches @B stands before @A
// because the inner case stores it first.
struct RunCase {
    const char* name;
    const char* source;
    const char* globals;
};

// Numbers are 16-bit words that the dump prints unsigned: -1 gives 65535, and 5 - 7 in the raw
// forms gives 65534. Division is signed and cuts toward zero: -7 / 2 + 10 is -3 + 10 = 7. A switch
// takes the first match in source order, so switch 5 stops at the default above case 5 and @A is
// 9.
const RunCase run_cases[] = {
    {"precedence and the operators built from others",
     "*MAIN\n"
     "@A = 2 + 3 * 4\n"
     "@B = (2 + 3) * 4\n"
     "@C = 10 - 4 - 3\n"
     "@D = -7 / 2 + 10\n"
     "@E = !0 + !5\n"
     "@F = 1 < 2 && 3 >= 3 || 0\n"
     "@G = 2 <= 1 == 0\n"
     "@H = -1\n"
     "stop\n",
     "@A=14\n@B=20\n@C=3\n@D=7\n@E=1\n@F=1\n@G=1\n@H=65535\n"},
    {"if, elif, else and unless",
     "*MAIN\n"
     "_X = 5\n"
     "if _X > 9\n  @A = 1\nelif _X > 4\n  @A = 2\nelif _X > 1\n  @A = 3\nelse\n  @A = 4\nend\n"
     "unless _X == 5\n  @B = 1\nelse\n  @B = 2\nend\n"
     "if _X\n  @C = 1\nend\n"
     "if _X == 0\n  @D = 1\nelse\n  _X = 0\nend\n"
     "stop\n",
     "@A=2\n@B=2\n@C=1\n"},
    {"an else is skipped whatever the then part computes",
     "*MAIN\nif 1\n  _Z = 0\n  eval 0\nelse\n  @WRONG = 1\nend\n@OK = 1\nstop\n", "@OK=1\n"},
    {"switch: first match in table order, several values, no fall-through",
     "*MAIN\n"
     "switch 5\ncase 1\n  @A = 1\ndefault\n  @A = 9\ncase 5\n  @A = 5\nend\n"
     "switch 3\ncase 2, 3\n  @B = 23\ncase 4\n  @B = 4\nend\n"
     "switch 7\ncase 1\n  @C = 1\nend\n"
     "switch 4\n  @D = 99\ncase 4\n  @D = 4\n  break\n  @D = 5\nend\n"
     "stop\n",
     "@A=9\n@B=23\n@D=4\n"},
    {"an empty case, a break first and an empty last case end their case and their switch",
     "*MAIN\n"
     "switch 1\ncase 1\ncase 2\n  @A = 2\nend\n"
     "switch 1\ncase 1\n  break\n  @B = 1\nend\n"
     "switch 1\ncase 1\nend\nop 13 'S'\n@C = 1\n"
     "stop\n",
     "@C=1\n"},
    {"nested switches keep their cases apart",
     "*MAIN\n"
     "switch 2\ncase 1\n  @A = 1\ncase 2\n  switch 1\n  case 1\n    @B = 1\n  case 2\n    @B = 2\n  end\n"
     "  @A = 2\ncase 3\n  @A = 3\nend\n"
     "switch 3\ncase 1\n  switch 3\n  case 3\n    @C = 13\n  end\ncase 3\n  @C = 3\nend\n"
     "stop\n",
     "@B=1\n@A=2\n@C=3\n"},
    {"goto and labels",
     "*MAIN\n_I = 0\n*LOOP\n_I = _I + 1\n@SUM = @SUM + _I\nif _I < 4\n  goto LOOP\nend\ngoto DONE\n@SUM = 0\n"
     "*DONE\nstop\n",
     "@SUM=10\n"},
    {"raw forms: push, apply, result, store, op",
     "*MAIN\npush 5\npush 7\napply -\nresult\nstore @A\nop 11 4 1, 2, 3\nop 11 138 9\nop 12 'x', \"note\"\n"
     "op 0 2 * 21\nop 3 \"@B\"\nop 200\nop 11 99\nstop\n",
     "@A=65534\n@B=42\n"},
    {"return at depth 0 ends the game", "*MAIN\n@A = 1\nreturn 3\n@A = 2\n", "@A=1\n"},
};

TEST(CompileRun, ProgramsComputeWhatTheySay) {
    for (const RunCase& c : run_cases) {
        SCOPED_TRACE(c.name);
        // Each program gets its own run, so no variable carries over from the case before.
        ScenarioRun r = run_source(c.source);
        EXPECT_EQ(r.status, 0) << r.globals << r.log;
        EXPECT_EQ(r.globals, c.globals) << r.log;
    }
}

}  // namespace

// The first choose moves down once and takes the second item, which returns 2, so @R = 2 * 10 =
// 20. That makes the item's condition @R == 0 false, and the second choose offers one item.
TEST(CompileRun, ChoiceMenusWaitForTheScriptAndAreLogged) {
    ScenarioRun r = run_source(
        "*MAIN\n@R = choose M * 10\nchoose M\nstop\n"
        "menu M\n  item \"はい\"\n    return 1\n  end\n  item \"いいえ\" if @R == 0\n    return 2\n  "
        "end\nend\n",
        "idle\npress Down\nwait 1\nrelease Down\nidle\npress Enter\nwait 1\nrelease Enter\n"
        // The cancel opens the system menu, which a second cancel closes.
        "idle\npress Escape\nwait 1\nrelease Escape\nidle\npress Escape\nwait 1\nrelease Escape\n"
        "idle\npress Enter\nwait 1\nrelease Enter\n");
    EXPECT_EQ(r.status, 0) << r.log;
    EXPECT_EQ(r.globals, "@R=20\n");
    // The log counts chosen items from 0 and writes -1 for a cancel, whereas choose yields what
    // the item returns: "chose 1" goes with the value 2. After the system menu closes, the same
    // menu is offered again.
    EXPECT_NE(r.log.find(
                  "menu: offered at 29, 13, width 20: \"はい\" \"いいえ\"\nmenu: chose 1\n"
                  "scenario: menu \"M\"\nmenu: offered at 29, 14, width 20: \"はい\"\nmenu: chose -1\n"
                  "system menu\nmenu: offered at 27, 13, width 24: \"ロード\" \"セーブ\" \"タイトルへ戻る\"\n"
                  "menu: chose -1\n"
                  "menu: offered at 29, 14, width 20: \"はい\"\nmenu: chose 0\n"),
              std::string::npos)
        << r.log;
    // A menu with no answer left in the script ends the run as stuck.
    r = run_source("*MAIN\nchoose M\nstop\nmenu M\n  item \"a\"\n  end\nend\n", "idle\n");
    EXPECT_EQ(r.status, 3) << r.log;
}
