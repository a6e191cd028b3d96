// Compile errors: file:line:column: message, every error of a run, and no
// output file.
#include <gtest/gtest.h>

#include "tests/compiler/compiler_helpers.h"
#include "tests/support/run_kit.h"
#include "tests/support/temp_dir.h"

namespace {

// The expected text is the whole list, so a missing error, a follow-on error too many or another
// order fails the case. Columns count characters from 1, not bytes: in 「€」 the bad character is at
// column 2 although the bracket before it takes three bytes of UTF-8.
struct ErrorCase {
    const char* source;
    const char* errors;
};

// Several cases sit at the edge of a limit. "@b:twelve_chars" has 15 characters and makes 19 with
// .hgo, which fits, while "@b:thirteen_char" makes 20. The largest text value, 65278, is 0xFEFE,
// the last one with neither byte at 255. The raw op 11 0 takes the 20-byte name that bg refuses,
// so the limit belongs to the named command and not to the string.
const ErrorCase error_cases[] = {
    {"*MAIN\nfrobnicate 1\n", "test.src:2:1: unknown command 'frobnicate'\n"},
    // Hints where the mistake is common.
    {"fadeni 1\n$COUNT = 1\nIt's late.\n12 o'clock\nHello there\n",
     "test.src:1:1: unknown command 'fadeni'; did you mean fadein?\n"
     "test.src:2:1: unexpected character '$'; variables begin with @ (global) or _ (local)\n"
     "test.src:3:3: malformed number '''; a story line that begins with ASCII begins with '>'\n"
     "test.src:4:5: malformed number '''; a story line that begins with ASCII begins with '>'\n"
     "test.src:5:1: unknown command 'Hello'; a story line that begins with ASCII begins with '>'\n"},
    {"menu M\n  item \"a\"\n    return 1\n  item \"b\"\n    return 2\n  end\nend\n",
     "test.src:2:3: 'item' has no 'end' (the next 'item' is at line 4)\n"},
    {"fadein\nfadein 1, 2\n",
     "test.src:1:7: 'fadein' takes 1 operand, not 0\ntest.src:2:9: 'fadein' takes 1 operand; this one has "
     "more\n"},
    {"*MAIN\nif 1\n  @A = 1\n", "test.src:2:1: 'if' has no 'end'\n"},
    {"menu M\n  item \"a\"\n", "test.src:1:1: 'menu' has no 'end'\ntest.src:2:3: 'item' has no 'end'\n"},
    {"*MAIN\ngoto NOWHERE\ncall B\n@X = choose M\n",
     "test.src:2:6: undefined label 'NOWHERE'\ntest.src:3:6: undefined name 'B'\n"
     "test.src:4:13: undefined name 'M'\n"},
    {"*MAIN\nblock B\nend\ngoto B\n", "test.src:4:6: undefined label 'B'\n"},
    {"「€」\n", "test.src:1:2: character '€' cannot be written in code page 932\n"},
    {"bg \"@a:¥\"\n", "test.src:1:8: character '¥' cannot be written in code page 932\n"},
    {"テキスト\\C(255)\n",
     "test.src:1:5: value 255 of \\C cannot be stored: its low byte 255 would put a zero byte into "
     "the text\n"},
    {"> \\S(65279)\\K(65278)\n", "test.src:1:3: value 65279 of \\S cannot be stored (at most 65278)\n"},
    {"> \\Q \\C \\C(x)\n", "test.src:1:3: unknown control code \\Q\n"},
    {"> \\C12\n", "test.src:1:3: control code \\C needs a value, as \\C(12)\n"},
    {"end\nelse\ncase 1\nitem \"x\"\n",
     "test.src:1:1: 'end' without an open block\ntest.src:2:1: 'else' without 'if'\n"
     "test.src:3:1: 'case' must stand directly in a switch\ntest.src:4:1: 'item' must stand directly in a "
     "menu\n"
     "test.src:4:1: 'item' has no 'end'\n"},
    {"switch 1\ncase 32768\ncase 70000\nend\n",
     "test.src:2:6: case value 32768 is the mark of 'default' and cannot be a case\n"
     "test.src:3:6: number 70000 is outside 0..65535\n"},
    {"@A = 1 +\n@B = (1\n@C = 1 2\n@THIS_IS_TOO_LONG = 1\n",
     "test.src:1:9: a value is expected\ntest.src:2:8: ')' expected\ntest.src:3:8: unexpected '2'\n"
     "test.src:4:1: variable name @THIS_IS_TOO_LONG is longer than 13 bytes\n"},
    {"*A\n*A\nmenu M\n  @X = 1\nend\nswitch 1\ncase 1\n  block B\n  end\nend\n",
     "test.src:2:2: 'A' is already defined at line 1\ntest.src:4:3: only 'item' lines stand directly in a "
     "menu\n"
     "test.src:8:3: a block cannot be defined inside a switch or a menu: its entry would end the search "
     "for cases and items\n"},
    {"menu M 'S'\nend\n",
     "test.src:1:8: a menu's entry cannot have the kind of a label, case, block scope or item: the item "
     "list would not end before it\n"},
    {"entry '[', &A, &A, 0, 0, 0\n*L\n&A\n@X = 1 \"\n",
     "test.src:2:1: labels, cases, menus and blocks cannot be mixed with 'entry' lines (line 1)\n"
     "test.src:4:8: string without its closing quote\n"},
    {"op 6 &NOPE\nbytes 0c 5\n",
     "test.src:1:6: undefined anchor &NOPE\ntest.src:2:10: '5' is not a byte in two hexadecimal digits\n"},
    {"switch 1\ncase 1\n  if 1\n    break\n  end\nend\nbreak\n",
     "test.src:4:5: 'break' must stand directly in a case of a switch\ntest.src:7:1: 'break' must stand "
     "directly in a case of a switch\n"},
    {"bg \"@a:twenty_characters\"\nmenu SIXTEEN_LETTERSX\nend\n@A = choose SIXTEEN_LETTERSX\nop 11 0 "
     "\"@a:twenty_characters\"\n",
     "test.src:1:4: 'bg' keeps at most 19 bytes of a name; this one has 20\n"
     "test.src:2:6: the game keeps at most 15 bytes of a menu's or a block's name; this one has 16\n"
     "test.src:4:13: the game keeps at most 15 bytes of a menu's name; this one has 16\n"},
    {"jump \"@b:twelve_chars\"\njump \"@b:twelve_chars.txt\"\njump \"@b:thirteen_char\"\n",
     "test.src:3:6: the game keeps a scenario name of at most 19 characters with its extension .hgo\n"},
    {"*MAIN &T\n*B &T\n*C &NONE\n*D &Z\n&Z\nstop\n&T\ntext \"MAIN\"\n",
     "test.src:2:4: the text at &T is not the label's name\ntest.src:3:4: undefined anchor &NONE\n"
     "test.src:4:4: a name cannot stand at code offset 0, which means no text\n"},
    {"&A\nshow \"x\", &A, \"y\"\n", "test.src:2:15: a number is expected\n"},
    {"music \"a\\q\"\n", "test.src:1:9: unknown escape \\q (a backslash is written \\\\)\n"},
    {"> \\#00\n", "test.src:1:3: \\#00 cannot stand in a text: the zero byte would end it\n"},
    {"menu A\n  item \"見る\"\n  end\n  item \"B\"\n  end\nend\nblock 見る\nend\nmenu B\nend\n*A2\nblock "
     "C\nend\n",
     "test.src:7:1: the item at line 2 has the text '見る' and comes first in the label table: the game "
     "would "
     "take it for this name\n"
     "test.src:9:1: the item at line 4 has the text 'B' and comes first in the label table: the game would "
     "take it for this name\n"},
};

TEST(CompileErrors, EveryErrorIsReportedWithItsPlace) {
    for (const ErrorCase& c : error_cases) {
        EXPECT_EQ(compile_errors(c.source), c.errors) << c.source;
    }
}

// A source in Shift-JIS is named as such, once, and read with --encoding cp932.
TEST(CompileErrors, ASourceInShiftJisIsNamed) {
    TempDir dir;
    const std::string sjis = "*MAIN\n\x82\xA0\x82\xA2\n";  // あい
    // substr(6) skips "*MAIN" and its newline, so the second line is written twice. Both copies
    // are bad UTF-8, and the exact comparison below holds the compiler to one message for the
    // file.
    dir.write("sjis.src", sjis + sjis.substr(6));
    KitRun run = run_kit({"hgo", "compile", dir.path("sjis.src"), dir.path("out.hgo")});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, dir.path("sjis.src") +
                           ":2:1: not UTF-8; it looks like Shift-JIS: convert it with "
                           "`iconv -f CP932 -t UTF-8`, or compile it with --encoding cp932\n");
    KitRun converted =
        run_kit({"hgo", "compile", dir.path("sjis.src"), dir.path("out.hgo"), "--encoding", "cp932"});
    EXPECT_EQ(converted.exit_code, 0) << converted.err;
    // The same text in UTF-8 must give the same bytes, because text is stored in code page 932
    // whatever the encoding of the source.
    dir.write("utf8.src", "*MAIN\nあい\nあい\n");
    KitRun same = run_kit({"hgo", "compile", dir.path("utf8.src"), dir.path("utf8.hgo")});
    EXPECT_EQ(same.exit_code, 0) << same.err;
    EXPECT_EQ(dir.read("out.hgo"), dir.read("utf8.hgo"));
    // In code page 932 the byte 0xE9 opens a two-byte character and a newline cannot be its second
    // byte, so this is no Shift-JIS either and the message names the byte instead. Column 6 is the
    // place after "> caf".
    dir.write("latin1.src", "> caf\xE9\n");
    KitRun other = run_kit({"hgo", "compile", dir.path("latin1.src"), dir.path("out.hgo")});
    EXPECT_NE(other.err.find(":1:6: not UTF-8 (the byte 0xE9)"), std::string::npos) << other.err;
}

TEST(CompileErrors, StringsAndFilesHaveTheirLimits) {
    // The expression starts at column 6, so the 101st parenthesis stands at column 106, where the
    // error points.
    std::string deep = "@A = " + std::string(101, '(') + "1" + std::string(101, ')') + "\n";
    EXPECT_EQ(compile_errors(deep), "test.src:1:106: expression nested more than 100 deep\n");
    // A unary minus counts toward the same depth as a parenthesis: each one holds the operand
    // after it.
    EXPECT_EQ(compile_errors("@A = " + std::string(101, '-') + "1\n"),
              "test.src:1:106: expression nested more than 100 deep\n");
    std::string long_text(256, 'a');
    EXPECT_EQ(compile_errors("rename \"" + long_text + "\"\n"),
              "test.src:1:8: string of 256 bytes; at most 255 fit\n");
    // substr(1) drops one character and leaves 255, the longest string that fits. compile_ok
    // itself makes the check, so its result is not needed.
    compile_ok("rename \"" + long_text.substr(1) + "\"\n");
    // 14 bytes of table, 7 of the label, 191 messages of 256 bytes and one
    // of 235: exactly what the game reads. One byte more is an error.
    std::string source = "*MAIN\n";
    // A message costs its text plus 2 bytes, so 254 characters make 256. The sum is 14 + 7 + 191 *
    // 256 + 235 = 49152.
    for (int i = 0; i < 191; ++i) source += "> " + std::string(254, 'x') + "\n";
    EXPECT_EQ(compile_ok(source + "> " + std::string(233, 'x') + "\n").size(), 49152u);
    EXPECT_EQ(compile_errors(source + "> " + std::string(234, 'x') + "\n"),
              "test.src:193:1: the scenario file would be 49153 bytes; the game reads at most 49152\n");
}

TEST(CompileErrors, LineEndsAndAByteOrderMarkChangeNothing) {
    std::vector<uint8_t> plain = compile_ok("*MAIN\n「あ」\\P\n@A = 1\n");
    // This source has a byte order mark, CR LF line ends and no newline after its last line. The
    // hex escapes end where they do because * and, below, n are no hexadecimal digits; a letter
    // from a to f right after \xBF would be read into the escape.
    EXPECT_EQ(compile_ok("\xEF\xBB\xBF*MAIN\r\n「あ」\\P\r\n@A = 1"), plain);
    // The mark takes no column, so the error is at 1:1, and the CR is not part of the word that
    // the message quotes.
    EXPECT_EQ(compile_errors("\xEF\xBB\xBFnope\r\n"), "test.src:1:1: unknown command 'nope'\n");
}

TEST(CompileErrors, TheKitWritesNothingOnError) {
    TempDir dir;
    // An unknown command shows on its own line, but a label can be called undefined once the names
    // of the whole file are known. Both errors must come out of one run.
    dir.write("bad.src", "*MAIN\nnope\ngoto X\n");
    KitRun r = run_kit({"hgo", "compile", dir.path("bad.src"), dir.path("bad.hgo")});
    EXPECT_EQ(r.exit_code, 1);
    // The message starts with the path as given on the command line, where compile_errors passes
    // test.src.
    EXPECT_EQ(r.err, dir.path("bad.src") + ":2:1: unknown command 'nope'\n" + dir.path("bad.src") +
                         ":3:6: undefined label 'X'\n");
    EXPECT_FALSE(dir.exists("bad.hgo"));
}

}  // namespace
