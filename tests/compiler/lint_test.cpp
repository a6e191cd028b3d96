// The scenario linter on small sources: each case gives the warnings as
// "line:column: message" lines, the files that exist and the width of the
// pictures shown.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tools/lib/hgo_lint.h"

namespace {

// The fields are std::string and not char pointers because some sources are joined from LINE_28 or
// built in a loop.
struct LintCase {
    std::string what;
    std::string source;
    std::string warnings;  // "line:column: message\n" each
};

// Files of the medium in these cases (names as the game forms them).
const std::set<std::string> FILES = {"@a:room.edo", "@a:wide.edo", "@a:music01.mid", "@b:next.hgo"};

// The checks get names with their extension, "@a:room.edo" for bg "@a:room". One set holds the
// files of all kinds: the extension keeps a picture from passing for a tune.
HgoLintData fixture_data() {
    HgoLintData d;
    d.picture_exists = [](const std::string& n) { return FILES.count(n) > 0; };
    d.tune_exists = d.picture_exists;
    d.scenario_exists = d.picture_exists;
    // The widths stand for a full-screen picture (80 columns), a smaller one (60) and, with -1, a
    // picture that the medium does not have.
    d.picture_columns = [](const std::string& n) {
        return n == "@a:wide.edo" ? 80 : n == "@a:room.edo" ? 60 : -1;
    };
    return d;
}

// 28 full-width characters: exactly the default window's 56 columns.
const std::string LINE_28 = "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふ";

// A full-width character takes two columns, so 28 of them fill 56 and the 29th is broken off.
// Under \F each takes four: 14 fit and the 15th breaks. A message that carries over 5 characters
// leaves room for 23 more, and the break comes before the 24th, ね. This table must stay below
// LINE_28, since globals of one file are initialised in the order they are defined.
const std::vector<LintCase> lint_cases = {
    {"a clean file", "*MAIN\nbg \"@a:room\"\nmusic \"@a:music01\"\n「はい」\\P\njump \"@b:next\"\n", ""},
    {"files the medium lacks",
     "*MAIN\nbg \"@a:hall\"\nshow \"@a:girl\", 30, 16, 1\npair \"@a:room\", \"@a:sky\", 0\nmusic "
     "\"@a:music09\"\n"
     "jump \"@b:later\"\n",
     "2:4: picture @a:hall.edo is not found\n3:6: picture @a:girl.edo is not found\n"
     "4:17: picture @a:sky.edo is not found\n5:7: tune @a:music09.mid is not found\n"
     "6:6: scenario @b:later.hgo is not found\n"},
    {"the black screens and the music codes name no file",
     "*MAIN\nblack\nbg \"@a:BLACK\"\nshow \"@a:S_BLACK\", 0, 0, 0\nmusic \"-\"\nmusic \"*\"\nstop\n", ""},
    {"code after goto, stop, jump, return and break",
     "*MAIN\ngoto A\n@X = 1\n@Y = 2\n*A\nstop\n> lost\n*B\nswitch @X\ncase 1\n  break\n  @Z = 1\nend\n"
     "jump \"@b:next\"\n@W = 1\n",
     "3:1: this code is never run: it follows 'goto' on line 2\n"
     "7:1: this code is never run: it follows 'stop' on line 6\n"
     "8:1: label B is never reached: no goto names it and the code above it does not run into it\n"
     "12:3: this code is never run: it follows 'break' on line 11\n"
     "15:1: this code is never run: it follows 'jump' on line 14\n"},
    {"code before MAIN", "@X = 1\n*MAIN\nstop\n",
     "1:1: this code is never run: the game starts the file at its label MAIN\n"},
    {"a label the code runs into, or a goto reaches, is reached",
     "*MAIN\n@X = 1\n*NEXT\ngoto LATER\n*LATER\nstop\n", ""},
    {"an if that ends does not end what holds it",
     "*MAIN\nif @X\n  stop\nelse\n  @Y = 1\nend\n@Z = 1\nstop\n", ""},
    {"menus and blocks after a stop are reached by choose and call",
     "*MAIN\nchoose M\ncall B\nstop\nmenu M\n  item \"a\"\n    return 1\n    @LOST = 1\n  end\nend\n"
     "block B\n  > hi\\P\nend\n",
     "8:5: this code is never run: it follows 'return' on line 7\n"},
    {"the story runs into a definition", "*MAIN\n@X = 1\nblock B\n  > hi\\P\nend\nstop\n",
     "3:1: the code above runs into the block B, which then runs as code: put it after a goto, jump or "
     "stop\n"},
    {"a menu of 15 items",
     "*MAIN\nchoose M\nstop\nmenu M\n" +
         [] {
             // The lambda runs on the spot and writes items 0 to 14, one more than the menu can
             // offer.
             std::string items;
             for (int i = 0; i < 15; ++i) items += "  item \"" + std::to_string(i) + "\"\n  end\n";
             return items;
         }() +
         "end\n",
     "4:1: menu M has 15 items; the game offers at most 14\n"},
    {"a line as wide as the window fits; one more character is broken off",
     "*MAIN\nbg \"@a:room\"\n" + LINE_28 + "\\P\n" + LINE_28 + "へ\\P\n",
     "4:1: text wider than the message window of 56 columns: the game breaks the line before 'へ'\n"},
    {"\\N starts a line again; \\\\ carries it into the next message",
     "*MAIN\nbg \"@a:room\"\n" + LINE_28 + "\\N" + LINE_28 + "\\P\nあいうえお\\\\\n" + LINE_28 + "\\P\n",
     "5:1: text wider than the message window of 56 columns: the game breaks the line before 'ね'\n"},
    {"large characters take twice the columns",
     "*MAIN\nbg \"@a:room\"\n\\Fあいうえおかきくけこさしすせ\\P\n\\Fあいうえおかきくけこさしすせそ\\P\n",
     "4:1: text wider than the message window of 56 columns: the game breaks the line before 'そ'\n"},
    {"a full-screen picture, a pair and window set wider or narrower windows",
     "*MAIN\nshow \"@a:wide\", 10, 0, 0\n" + LINE_28 + "あいうえお\\P\npair \"@a:room\", \"@a:wide\", 0\n" +
         LINE_28 + "あいう\\P\nwindow 2, 300, 20, 80, -1\nあいうえおかきくけこさ\\P\n",
     "7:1: text wider than the message window of 20 columns: the game breaks the line before 'さ'\n"},
    {"a small picture at its place keeps the narrow window",
     "*MAIN\nshow \"@a:room\", 10, 0, 0\n" + LINE_28 + "あ\\P\n",
     "3:1: text wider than the message window of 56 columns: the game breaks the line before 'あ'\n"},
    {"a file in the low-level form gets no flow warnings",
     "table explicit\nentry '[', &x0000, &x0000, 0, &x0003, 0\n&x0000\nstop\n@X = 1\n&x0003\ntext \"MAIN\"\n",
     ""},
};

// Keeps the order in which the linter gave the warnings, so the comparison covers the order too.
// The offset of a warning is left out and has its own test.
std::string formatted(const std::vector<HgoLintWarning>& warnings) {
    std::string out;
    for (const HgoLintWarning& w : warnings)
        out += std::to_string(w.line) + ":" + std::to_string(w.column) + ": " + w.message + "\n";
    return out;
}

TEST(Lint, WarnsAboutWhatWillNotPlayAsMeant) {
    for (const LintCase& c : lint_cases) {
        std::vector<HgoLintWarning> warnings;
        std::vector<std::string> errors;
        std::string source = c.source;
        // hgo_lint returns true for a source that compiles, with or without warnings. False here
        // means that the case itself has an error, and ASSERT then ends the whole test, while a
        // wrong list of warnings below lets the next cases run.
        ASSERT_TRUE(hgo_lint("test.src", source.data(), source.size(), fixture_data(), &warnings, &errors))
            << c.what << ": " << (errors.empty() ? "" : errors[0]);
        EXPECT_EQ(formatted(warnings), c.warnings) << c.what;
    }
}

// An empty HgoLintData holds no function to ask, so the picture @a:hall draws no warning. The 31
// characters after it take 62 columns and must pass as well: the width of the picture is not
// known, and it could be one that widens the window.
TEST(Lint, WithoutDataNoFileIsCheckedAndPicturesMayBeFullScreen) {
    std::string source = "*MAIN\nshow \"@a:hall\", 10, 0, 0\n" + LINE_28 + "あいう\\P\nstop\n";
    std::vector<HgoLintWarning> warnings;
    std::vector<std::string> errors;
    ASSERT_TRUE(hgo_lint("test.src", source.data(), source.size(), HgoLintData{}, &warnings, &errors));
    EXPECT_EQ(formatted(warnings), "");
}

TEST(Lint, WarningsCarryTheOffsetOfTheirStatement) {
    // One label entry: the code starts at file offset 14; "12 '[' MAIN" takes
    // 7 bytes, stop 2, so the lost assignment is at 14 + 9.
    std::string source = "*MAIN\nstop\n@X = 1\n";
    std::vector<HgoLintWarning> warnings;
    std::vector<std::string> errors;
    ASSERT_TRUE(hgo_lint("test.src", source.data(), source.size(), HgoLintData{}, &warnings, &errors));
    ASSERT_EQ(warnings.size(), 1u);
    // The 14 bytes are the 2 of the entry count and the 12 of the one label entry.
    EXPECT_EQ(warnings[0].offset, 14u + 9u);
}

// The error comes as a finished line with file, line and column, as the compiler gives it, and not
// as a warning with separate fields.
TEST(Lint, ASourceThatDoesNotCompileGivesItsErrors) {
    std::string source = "*MAIN\nfadout 1\n";
    std::vector<HgoLintWarning> warnings;
    std::vector<std::string> errors;
    EXPECT_FALSE(hgo_lint("test.src", source.data(), source.size(), HgoLintData{}, &warnings, &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "test.src:2:1: unknown command 'fadout'; did you mean fadeout?");
}

}  // namespace
