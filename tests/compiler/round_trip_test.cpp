// Decompiling and compiling again gives the same bytes: for what the
// compiler writes (and then in the structured forms), and for byte code of
// other shapes built by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "resources/block_codec.h"
#include "tests/compiler/compiler_helpers.h"
#include "tests/support/bytecode_builder.h"
#include "tests/support/run_kit.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/hgo_compiler.h"
#include "tools/lib/hgo_decompiler.h"
#include "tools/lib/hgo_language.h"
#include "tools/lib/scenario_disasm.h"

namespace {

// Index 3, the menus and blocks, is used by the tests of compressed files, so new sources belong
// at the end. Each source here must also come back without "table explicit"; a shape that needs
// the low-level form belongs in hand_built.
const char* const compiled_sources[] = {
    "*MAIN\n@A = (2 + 3) * 4 - -1\n_X = !(@A / 2 != 3) || @B <= 2 && @C >= 1\n@D = 1 - (2 - 3)\nstop\n",
    "*MAIN\nif @A\n  @B = 1\nelif @A == 2\n  @B = 2\nelif @A == 3\nelse\n  @B = 3\nend\n"
    "unless @A\n  @B = 1\nelif @A > 1\n  @B = 2\nend\nif\nend\nunless 1\nelse\nend\n",
    "*MAIN\nswitch @A\n  @N = 1\ncase 1, 2\n  @B = 1\n  break\ndefault\ncase 3, default\n  switch _X\n"
    "  case 1\n    @C = 1\n  end\nend\nswitch\nend\n",
    "*MAIN\nchoose CH\n@R = choose CH + 10\ncall B1\nstop\n"
    "menu CH\n  item \"行く\" if @KEY == 1\n    again\n  end\n  item \"戻る\"\n    return 2\n  end\n"
    "  item \"x\"\n    @A = 1\n  end\n  item \"y\"\n    rename \"z\"\n    uncount\n    return\n  end\nend\n"
    "menu EMPTY 'Q'\nend\nmenu ZERO 0\n  item \"only\"\n    jump \"@b:next\"\n  end\nend\n"
    "block B1\n  @A = 1\nend\nblock B2\n  stop\nend\nblock B3\n  return\n  return\nend\nblock B4\nend\n",
    "*MAIN\n「こんにちは」\\P\n\\C(12)色\\K(15)\\S(20)\\V(2)\\Y(0)\\Z(65278)\\N\\W\\F\\G\\\\\n> plain  "
    "\\#20\n>\n"
    ">  two spaces\n> a raw \\#5Cbackslash\nソ表\\P\n",
    "*MAIN\nbg \"@a:room\"\nblack\nsblack\nshow \"@a:girl\", 30, 16, 1\nswap \"@a:girl\", 2, 3\n"
    "swap \"@a:girl\", 2, 3, 4\npair \"@a:sky\", \"@a:town\", 0\nfadeout 1\nwhiteout 1\nfadein 1\n"
    "music \"@a:music02\"\nstopmusic\nstopmusic 3\nwindow 12, 311, 56, 80, -1\nmenupos 39, 15, 1\n"
    "mark 3\nrandom 6\nseed\nautosave\nloadends\nsaveends\nsysflag\nreplay\nprintnum\nprintnum _X * 2\n"
    "goto MAIN\nop 11 4 1, 2, 3\nop 11 138 7\nop 11 99\nop 14\nop 255\nop 12 'Z', \"dead\"\n"
    "push 5\npush @A\npush choose MAIN\napply +\napply 'x'\nresult\nstore _Q\nstore \"NOUNDERSCORE\"\n"
    "again\nagain 0\nop 13 'S'\nbytes 07 0e\ntext \"raw\"\neval 1\nop 7\nop 8 3\nop 9 65535\nop 6 0\n",
};

TEST(RoundTrip, CompilerOutputComesBackStructured) {
    for (const char* source : compiled_sources) {
        std::vector<uint8_t> file = compile_ok(source);
        std::string text;
        EXPECT_EQ(round_trip(file, &text), file) << source << "---\n" << text;
        std::string structured;
        EXPECT_TRUE(hgo_decompile_structured(file.data(), file.size(), &structured)) << source;
        EXPECT_EQ(text.find("table explicit"), std::string::npos) << text;
    }
}

// The listing names an instruction with the word the source writes it
// with; only instructions the language has no word for keep the table's
// name there.
TEST(RoundTrip, TheListingUsesTheWordsOfTheSource) {
    std::set<std::string> written, listed;
    std::vector<std::string> sources(std::begin(compiled_sources), std::end(compiled_sources));
    sources.push_back("*MAIN\neval @A + 1\nresult\nstop\n");
    for (const std::string& source : sources) {
        std::vector<uint8_t> file = compile_ok(source);
        std::string text, listing;
        round_trip(file, &text);
        ASSERT_TRUE(disassemble_scenario(file.data(), file.size(), &listing));
        std::istringstream lines(text), listing_lines(listing.substr(listing.find("code:\n")));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string first;
            words >> first;
            written.insert(first);
        }
        // A code line starts with exactly four hexadecimal digits and two spaces; the word runs
        // from index 6 to the next space. In "0012  goto MAIN" that space is at 10, so 4
        // characters are taken. Without a space find gives npos, and substr stops at the end of
        // the line.
        for (std::string line; std::getline(listing_lines, line);) {
            // "0012  word operands..."
            if (line.size() > 6 && line.find_first_not_of("0123456789ABCDEF") == 4 &&
                line.compare(4, 2, "  ") == 0)
                listed.insert(line.substr(6, line.find(' ', 6) - 6));
        }
    }
    for (const std::string& word : listed) {
        const InstructionInfo* info = find_instruction_by_name(word.c_str());
        bool wordless = info && !hgo_instruction_word(*info, BREAK_CASE);
        EXPECT_TRUE(written.count(word) || wordless || word == "op" || word == "ext" || word == "text")
            << word;
    }
    // Keeps the loop above from passing on an empty set, as it would if the format of the listing
    // changed and no line matched.
    EXPECT_TRUE(listed.count("eval") && listed.count("store") && listed.count("again")) << listed.size();
}

TEST(RoundTrip, DecompiledSourceReadsLikeTheOriginal) {
    const std::string source =
        "*MAIN\n@A = (2 + 3) * 4\nif @A > 1\n    @B = 1\nelse\n    @B = 2\nend\nswitch @A\n    case 1\n"
        "        @C = 1\n    case 2\n    default\n        @C = 2\n    case 3\nend\n「はい」\\P\nstop\nmenu "
        "CH\n    item \"行く\" if @A\n"
        "        again\n    end\nend\n";
    std::string text;
    round_trip(compile_ok(source), &text);
    EXPECT_EQ(text, source);
}

// Shapes the compiler does not write: each must come back byte for byte.
std::vector<std::vector<uint8_t>> hand_built() {
    // Tests below take index 0 and index 1 from this list, so new shapes go behind those two.
    std::vector<std::vector<uint8_t>> files;
    {  // a default before a case, texts after the code
        ScenarioBuilder b;
        b.label_entry("MAIN").expr("5").switch_("end");
        // An entry is set before break_case, so it points at the 13 'S' itself. Reached from the
        // case above, that instruction ends the switch; the switch, entering a case, steps over
        // it.
        b.case_entry(1).break_case().expr("1").set("@A");
        b.default_entry().break_case().expr("9").set("@A");
        b.case_entry(5).break_case().expr("5").set("@A");
        b.close_entry().break_case().mark("end").end_game();
        files.push_back(b.build());
    }
    {  // nested switches inside open and close entries
        ScenarioBuilder b;
        b.label_entry("MAIN").expr("2").open_entry().switch_("outer");
        b.case_entry(2).break_case().expr("1").open_entry().switch_("inner");
        b.case_entry(1).break_case().expr("7").set("@B");
        b.close_entry().break_case().mark("inner");
        b.case_entry(3).break_case().expr("3").set("@C");
        b.close_entry().break_case().mark("outer").end_game();
        files.push_back(b.build());
    }
    // The kind is a 16-bit word in the table: besides the usual 'M' come another letter, zero and
    // a value wider than one byte.
    for (uint16_t kind : {uint16_t('M'), uint16_t('x'), uint16_t(0), uint16_t(0x1234)}) {
        // a menu entry of any kind letter, with a conditional item
        ScenarioBuilder b;
        b.label_entry("MAIN").byte(11).byte(28).string("CH").end_game();
        b.entry(kind, "CH");
        // The condition of an item is given by the offset of its operands, behind the opcode 0 of
        // an expression, so the items and the closing 5 stand here without that opcode.
        b.mark("cond").items("@A 1 =").byte(5);
        b.entry('I', "one", "body", 0, "cond").mark("body").expr("1").ret();
        b.entry('I', "two").repeat();
        files.push_back(b.build());
    }
    {  // gaps and dead code: bytes no instruction reaches, an entry inside one
        ScenarioBuilder b;
        b.label_entry("MAIN").goto_("L2").bytes({0xFF, 0x00, 0x11, 0x05}).expr("3 4 +");
        b.raw_entry('[', 3, 3, 0, 0, 0);
        b.label_entry("L2").end_game().bytes({0x0B});  // a lone opcode 11 at the end
        files.push_back(b.build());
    }
    {  // expressions the compiler would not write
        ScenarioBuilder b;
        b.label_entry("MAIN").expr("1 2 reset 3").expr("1 2 3 +").expr("+").bytes({0, 1, 'q', 5});
        b.bytes({0, 1, 'n', 1, 0, 3}).bytes({0, 2, 'z', 1, 'n', 1, 0, 5});
        b.push("@A").bytes({1, 'q'}).apply('?').end_game();
        files.push_back(b.build());
    }
    {  // jumps anywhere, entries out of order and past the end
        ScenarioBuilder b;
        // Jump targets are offsets from the start of the code. 0xFFF0 lies far past the end, and 1
        // lies inside the first jump, whose operand is bytes 1 and 2.
        b.byte(8).word(0xFFF0).byte(9).word(1).byte(6).word_of("x").byte(7).mark("x");
        b.raw_entry('S', 0x400, 2, 3, 0x500, 0x600).raw_entry('[', 0, 0, 0, 1, 0);
        b.print(std::string(300, 'a'));
        files.push_back(b.build());
    }
    {  // texts that are not code page 932 or would not come back the same
        ScenarioBuilder b;
        // 0x81 on its own is the first half of a two-byte character. 0xED40 is a duplicate in code
        // page 932: it decodes to a character that Windows encodes as 0xFA5C, so converting it to
        // text and back would change the bytes.
        b.label_entry("MAIN").print("\x81").print("\xED\x40\x80\xFD\\\\\\").print("\\C\x01").print(" \t");
        b.byte(11).byte(0).string("\"\\\x01");
        b.goto_("").set("@TOO_LONG_A_NAME_FOR_A_TABLE").end_game();
        files.push_back(b.build());
    }
    files.push_back({0, 0});  // no entries and no code
    return files;
}

std::vector<uint8_t> compile_text(const std::string& text) {
    std::vector<uint8_t> out;
    std::vector<std::string> errors;
    EXPECT_TRUE(hgo_compile("low.src", text.data(), text.size(), &out, &errors))
        << (errors.empty() ? "" : errors[0]) << "\n"
        << text;
    return out;
}

TEST(RoundTrip, HandBuiltShapesComeBackByteForByte) {
    std::vector<std::vector<uint8_t>> files = hand_built();
    for (const char* source : compiled_sources) files.push_back(compile_ok(source));
    for (const std::vector<uint8_t>& file : files) {
        std::string text;
        EXPECT_EQ(round_trip(file, &text), file) << text;
        // Each of the low-level forms on its own gives the file back too.
        for (bool recover : {true, false}) {
            ASSERT_TRUE(hgo_decompile_low_level(file.data(), file.size(), &text, recover));
            EXPECT_EQ(compile_text(text), file) << text;
        }
    }
}

TEST(RoundTrip, StructureIsRecoveredFromForeignFilesWhereItFits) {
    // The builder keeps label texts after the code, so this file is not in
    // the compiler's layout: it comes back in the low-level forms.
    std::vector<uint8_t> file = hand_built()[0];
    std::string text;
    round_trip(file, &text);
    // The offsets follow from the code: eval 5 takes 6 bytes and the switch 3, so the first case
    // is at 9. Three cases of 12 bytes and the last 13 'S' lead to 47, 0x2f, where the switch
    // ends; stop takes 2 more, and the text MAIN begins at 0x31.
    EXPECT_NE(text.find("table explicit\nentry '[', &x0000, &x0000, 0, &x0031, 0\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("eval 5\nop 6 &x002f\n&x0009\nop 13 'S'\n"), std::string::npos) << text;
    EXPECT_NE(text.find("&x0031\ntext \"MAIN\"\n"), std::string::npos) << text;
}

TEST(RoundTrip, DeepNestingComesBackInTime) {
    // 300 nested ifs, and 300 nested ifs whose outermost end is missing,
    // and a long chain of elifs:
    // beyond a depth of 100 the decompiler writes raw jumps, and a shape
    // that fails is tried once, not once per enclosing level.
    std::string nested = "*MAIN\n";
    for (int i = 0; i < 300; ++i) nested += "if @A\n";
    for (int i = 0; i < 300; ++i) nested += "end\n";
    std::vector<uint8_t> file = compile_ok(nested);
    EXPECT_EQ(round_trip(file), file);
    // The final end closes the first if, so its 7 is the last byte of the file. Without it that if
    // still jumps to the end but has nothing to close it.
    file[file.size() - 1] = 0x0E;  // the outermost 7 becomes a no-effect opcode
    EXPECT_EQ(round_trip(file), file);
    std::string chain = "if @A == 0\n";
    // The first if compares with 0 and has an empty body; the loop adds 59 elifs, which makes 60
    // tests in one chain that must come back without deeper indentation.
    for (int i = 1; i < 60; ++i) chain += "elif @A == " + std::to_string(i) + "\n    @B = 1\n";
    chain += "end\n";
    std::string text;
    EXPECT_EQ(round_trip(compile_ok(chain), &text), compile_ok(chain));
    EXPECT_EQ(text, chain) << text;
    std::string deep = "@A = " + std::string(100, '(') + "1" + std::string(100, ')') + "\n";
    EXPECT_EQ(round_trip(compile_ok(deep)), compile_ok(deep));
}

TEST(RoundTrip, TheScenarioFilesKeptWithTheTestsComeBack) {
    int files = 0;
    for (const char* dir : {"fuzz/corpus/scenario_fuzz", "fuzz/corpus/hgo_decompile_fuzz"}) {
        for (const auto& f :
             std::filesystem::directory_iterator(std::string(NOVARI_SOURCE_DIR) + "/" + dir)) {
            std::ifstream in(f.path(), std::ios::binary);
            std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // file is what the round trip must give: the data itself, or its decoded form when the
            // data is compressed, because round_trip compiles to a plain file.
            std::vector<uint8_t> file = data;
            if (block_kind(data.data(), data.size()) != BLOCK_NONE) {
                file.resize(block_decoded_size(data.data(), data.size()));
                ASSERT_EQ(decode_block(file.data(), file.size(), data.data(), data.size()), file.size());
            }
            EXPECT_EQ(round_trip(data), file) << f.path();
            ++files;
        }
    }
    // A directory without files would let the loops pass without a check; at least nine files must
    // have been read.
    EXPECT_GT(files, 8);
}

TEST(RoundTrip, LabelsWithTheirNamesApartComeBackStructured) {
    ScenarioBuilder b;
    b.label_entry("MAIN").expr("_A 1 =").if_("else").expr("1").set("@B").end_block();
    // A 7 followed by a 9, at the target of the 8 above, is how the compiler writes an else, so
    // these two conditionals must be read back as one if with an else.
    b.mark("else").unless("done").expr("2").set("@B").end_block().mark("done").end_game();
    std::vector<uint8_t> file = b.build();
    std::string text;
    EXPECT_EQ(round_trip(file, &text), file);
    // The name begins where the code ends: 12 bytes of condition, 3 + 11 for each of the two
    // branches and 2 for stop make 42, which is 0x2a.
    EXPECT_EQ(text,
              "*MAIN &x002a\nif _A == 1\n    @B = 1\nelse\n    @B = 2\nend\nstop\n&x002a\ntext \"MAIN\"\n");
    // Nested switches with their scope entries, names after the code.
    file = hand_built()[1];
    EXPECT_EQ(round_trip(file, &text), file);
    EXPECT_NE(text.find("*MAIN &x"), std::string::npos) << text;
    EXPECT_NE(text.find("switch 2\n    case 2\n        switch 1\n"), std::string::npos) << text;
}

TEST(RoundTrip, ConditionalsAreRecoveredOverAnExplicitTable) {
    ScenarioBuilder b;
    b.label_entry("MAIN").expr("_A 1 =").if_("else").expr("1").set("@B").end_block();
    b.mark("else").unless("done").expr("2").set("@B").end_block().mark("done").end_game();
    // The code takes 0x2a bytes and the name 5 more, so the end is at offset 0x2f. With a longer
    // program above, 0x30 would no longer be past the end, and the entry would not force the
    // explicit table.
    b.raw_entry('[', 0x30, 0x30, 0, 0, 0);  // past the end: no structured form
    std::vector<uint8_t> file = b.build();
    std::string text;
    EXPECT_EQ(round_trip(file, &text), file);
    EXPECT_NE(text.find("table explicit\n"), std::string::npos) << text;
    EXPECT_NE(text.find("if _A == 1\n    @B = 1\nelse\n    @B = 2\nend\nstop\n"), std::string::npos) << text;
}

TEST(RoundTrip, CompressedFilesDecompileToThePlainFile) {
    std::vector<uint8_t> file = compile_ok(compiled_sources[3]);
    std::vector<uint8_t> block = compress_scenario(file, BLOCK_LONG);
    EXPECT_EQ(round_trip(block), file);
}

TEST(RoundTrip, TheKitCompilesCompressedAndDecompiles) {
    TempDir dir;
    dir.write("a.src", compiled_sources[3]);
    ASSERT_EQ(run_kit({"hgo", "compile", dir.path("a.src"), dir.path("a.hgo"), "--compress"}).exit_code, 0);
    ASSERT_EQ(run_kit({"hgo", "decompile", dir.path("a.hgo"), dir.path("b.src")}).exit_code, 0);
    ASSERT_EQ(run_kit({"hgo", "compile", dir.path("b.src"), dir.path("b.hgo")}).exit_code, 0);
    std::string block = dir.read("a.hgo"), plain = dir.read("b.hgo");
    auto* data = reinterpret_cast<const uint8_t*>(block.data());
    ASSERT_EQ(block_kind(data, block.size()), BLOCK_LONG);
    std::vector<uint8_t> decoded(block_decoded_size(data, block.size()));
    decode_block(decoded.data(), decoded.size(), data, block.size());
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), plain);
    // The pointer and the length come from two separate compiles, both alive until the end of the
    // statement; they agree because the same source gives the same bytes.
    EXPECT_EQ(plain, std::string(reinterpret_cast<const char*>(compile_ok(compiled_sources[3]).data()),
                                 compile_ok(compiled_sources[3]).size()));
    // The game loads the compressed file as it is.
    dir.write("medium/START.src", "*MAIN\n@A = 6 * 7\nstop\n");
    ASSERT_EQ(
        run_kit({"hgo", "compile", dir.path("medium/START.src"), dir.path("medium/START.HGO"), "--compress"})
            .exit_code,
        0);
    KitRun run = run_kit({"hgo", "run", "@b:start", "--data", dir.path("medium"), "--dump-globals"});
    EXPECT_EQ(run.out, "@A=42\n") << run.err;
    // A source text makes a clear case to refuse: its first two bytes, "*M", read as an entry
    // count of 0x4D2A, 19754, and a table of that size runs far past the end.
    KitRun bad = run_kit({"hgo", "decompile", dir.path("a.src"), dir.path("c.src")});
    EXPECT_EQ(bad.exit_code, 1);
    EXPECT_NE(bad.err.find("not a scenario file"), std::string::npos) << bad.err;
}

TEST(RoundTrip, FilesThatAreNoScenarioAreRefused) {
    struct Bad {
        std::vector<uint8_t> data;
        const char* error;
    };
    // All zero bytes mean a table of no entries, so the size is the single thing to refuse, one
    // byte over the limit.
    std::vector<uint8_t> too_big(49153, 0);
    // The second file announces 2 entries, which need 2 + 24 bytes, and has 5 in all; the empty
    // one lacks even the count.
    std::vector<Bad> cases = {
        {{}, "not a scenario file: the label table runs past the end"},
        {{2, 0, 1, 2, 3}, "not a scenario file: the label table runs past the end"},
        {too_big, "49153 bytes; the game reads at most 49152"},
    };
    for (const Bad& c : cases) {
        std::string source, error;
        EXPECT_FALSE(hgo_decompile(c.data.data(), c.data.size(), &source, &error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
