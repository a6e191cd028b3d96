/*
 * Compares the text listing of scenario files with expected lines. Most tests build a small file,
 * with ScenarioBuilder or from raw bytes, pass it through listing_of and look at the code or label
 * section. Raw files start with a two-byte count of label entries, and code offsets count from the
 * first code byte. The instruction table is tested against the same rows, so a new instruction
 * needs a row here too.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "scenario/instructions.h"
#include "tests/support/bytecode_builder.h"
#include "tools/lib/scenario_disasm.h"

namespace {

// Uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value. When the
// disassembler refuses a file it puts the reason in the same string, so the caller's comparison
// shows it.
std::string listing_of(const std::vector<uint8_t>& file) {
    std::string out;
    EXPECT_TRUE(disassemble_scenario(file.data(), file.size(), &out));
    return out;
}

TEST(Disassembler, ListsLabelsThenOneInstructionPerLineWithItsOffset) {
    ScenarioBuilder b;
    // The first eval takes 1 opcode byte, 4 for _A, 4 for 3, 2 for +, 8 for $MENU1 and 1 for the
    // end item: 20 bytes, so store stands at 0014.
    b.label_entry("MAIN").expr("_A 3 + $MENU1").set("_B").expr("_B").switch_("end");
    // The byte 'x' is no operand kind, so push takes no operand and 'x' (0x78) is listed next as
    // op 120. The listing has to resume at that very byte.
    b.case_entry(5).break_case().byte(1).byte('x').byte(14).ext(12);
    b.mark("end").ext(1).string("@a:bg").word(1).word(2).word(0).end_game();
    // 0x03 is no expression item: it ends the expression and is shown as invalid, and the listing
    // goes on behind it at 003E.
    b.byte(0).bytes({1, 'n', 1, 0, 0x03});
    // These items have no eval opcode in front. The label entry's condition offset is what makes
    // the listing read them as an expression; as instructions, their first byte would be a push.
    b.entry('I', "item", "", 0, "cond").mark("cond").items("_B 1 =").byte(5);
    std::string text = listing_of(b.build());
    // Starts at the label section, so whatever the listing prints before it is not compared.
    EXPECT_EQ(text.substr(text.find("labels:")), R"(labels:
    0 label '[' position 0000 target 0000 value 0       text 0049 "MAIN" condition 0000
    1 case  'S' position 0021 target 0021 value 5       text 0000 "" condition 0000
    2 item  'I' position 003E target 003E value 0       text 004E "item" condition 003E
code:
[MAIN]:
0000  eval _A 3 + $MENU1 end
0014  store "_B"
0018  eval _B end
001E  switch 0028
case 5:
0021  break 'S'
0023  push <no operand 0x78>
0024  op 120  ; no effect
0025  op 14  ; no effect
0026  ext 12  ; no effect
0028  show "@a:bg" 1 2 0
0036  stop
0038  eval 1 <invalid 0x03>
item "item":
003E  condition _B 1 = end
0049  text "MAIN"
004E  text "item"
)");
}

TEST(Disassembler, TruncatedDataIsMarkedAndNeverReadPastTheEnd) {
    // Each file has a label count of 0, so its code starts at the third byte.
    const std::vector<uint8_t> cases[] = {
        {0, 0, 3, '@', 'A'},   // string without its terminator
        {0, 0, 11},            // opcode 11 without a sub-opcode
        {0, 0, 6, 0x10},       // half a word
        {0, 0, 0, 1, 'n', 1},  // expression cut inside a number
    };
    for (const auto& file : cases) {
        // An exact-size copy, so that the sanitizer sees any read past the end.
        std::vector<uint8_t> exact(file);
        std::string text = listing_of(exact);
        EXPECT_NE(text.find("<truncated>"), std::string::npos) << text;
    }
    std::string why;
    // The count promises two entries but one byte follows. A broken label table makes the whole
    // file fail, whereas a cut-off instruction still gives a listing.
    const uint8_t short_table[] = {2, 0, 1};
    EXPECT_FALSE(disassemble_scenario(short_table, sizeof short_table, &why));
    EXPECT_NE(why.find("runs past the end"), std::string::npos);
}

// Every instruction written out by hand, byte for byte, and what the
// listing reads in it: the scenario language's word (the table's name where
// the language has none) and the operand values. A line takes exactly its
// bytes; an opcode or sub-opcode without a row has no meaning and takes
// only its own one or two bytes.
TEST(Disassembler, EveryInstructionReadsAsItsWordAndOperandValues) {
    struct Row {
        std::vector<uint8_t> code;
        const char* listed;
    };
    // Code offsets are listed as four hex digits, so 0x34, 0x12 becomes 1234, while words are
    // unsigned decimal: 0xFF, 0xFF becomes 65535, not -1. Opcode 13 has two words, chosen by its
    // operand: 'S' reads as break and 'R' as again.
    const Row rows[] = {
        {{0, 1, 'n', 7, 0, 1, '@', 'A', 0, 2, '-', 5}, "eval 7 @A - end"},
        {{1, '_', 'B', 0}, "push _B"},
        {{2, '<'}, "apply '<'"},
        {{3, '@', 'C', 0}, "store \"@C\""},
        {{4, 'h', 'i', 0}, "print > hi"},
        {{5}, "result"},
        {{6, 0x34, 0x12}, "switch 1234"},
        {{7}, "end"},
        {{8, 0x10, 0}, "if 0010"},
        {{9, 0, 0x20}, "unless 2000"},
        {{10, 'L', 0}, "goto \"L\""},
        {{12, 'x', 'y', 0}, "skip 'x' \"y\""},
        {{13, 'S'}, "break 'S'"},
        {{13, 'R'}, "again 'R'"},
        {{11, 0, 'b', 0}, "bg \"b\""},
        {{11, 1, 'p', 0, 1, 0, 2, 0, 3, 0}, "show \"p\" 1 2 3"},
        {{11, 2, 'p', 0, 4, 0, 5, 0, 1, 0}, "swap \"p\" 4 5 1"},
        {{11, 3, 'a', 0, 'b', 0, 0, 1}, "pair \"a\" \"b\" 256"},
        {{11, 4, 1, 0, 2, 0, 3, 0}, "nop_www 1 2 3"},
        {{11, 5, 2, 0}, "fadeout 2"},
        {{11, 6, 3, 0}, "whiteout 3"},
        {{11, 7, 4, 0}, "fadein 4"},
        {{11, 8, 'm', 0}, "music \"m\""},
        {{11, 9, 1, 0}, "stopmusic 1"},
        {{11, 10, 1, 0, 2, 0, 3, 0, 4, 0, 0xFF, 0xFF}, "window 1 2 3 4 65535"},
        {{11, 11, 5, 0, 6, 0, 7, 0}, "menupos 5 6 7"},
        {{11, 13, 'n', 0}, "jump \"n\""},
        {{11, 14, 9, 0}, "mark 9"},
        {{11, 15, 6, 0}, "random 6"},
        {{11, 25}, "seed"},
        {{11, 26}, "return"},
        {{11, 27, 't', 0}, "rename \"t\""},
        {{11, 28, 'M', 0}, "choose \"M\""},
        {{11, 30, 'B', 0}, "call \"B\""},
        {{11, 32}, "uncount"},
        {{11, 33}, "stop"},
        {{11, 34}, "replay"},
        {{11, 35}, "printnum"},
        {{11, 36}, "sysflag"},
        {{11, 128}, "autosave"},
        {{11, 138, 8, 0}, "nop_w 8"},
        {{11, 150}, "loadends"},
        {{11, 151}, "saveends"},
    };
    // A file without label entries: the code starts after the count.
    auto listed = [](const std::vector<uint8_t>& code) {
        std::vector<uint8_t> file{0, 0};
        file.insert(file.end(), code.begin(), code.end());
        std::string text = listing_of(file);
        return text.substr(text.find("code:\n") + 6);
    };
    // Collects the table rows that were exercised. Being a set, it counts the row of opcode 13
    // once although two lines use it. A lookup that finds nothing adds a null pointer, which is
    // erased, so the size check fails if a table row has no line above.
    std::set<const InstructionInfo*> meant;
    // Marks the opcodes and sub-opcodes used above; the loop below expects the unmarked ones to
    // have no meaning.
    bool row_op[256] = {}, row_sub[256] = {};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.listed);
        EXPECT_EQ(listed(r.code), std::string("0000  ") + r.listed + "\n");
        bool extended = r.code[0] == OP_EXTENDED;
        (extended ? row_sub[r.code[1]] : row_op[r.code[0]]) = true;
        meant.insert(find_instruction(r.code[0], extended ? r.code[1] : NO_SUB_OPCODE));
    }
    meant.erase(nullptr);
    EXPECT_EQ(meant.size(), INSTRUCTION_TABLE_SIZE);
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        uint8_t b = static_cast<uint8_t>(i);
        if (i != OP_EXTENDED && !row_op[i]) {
            // The 14 behind the unknown opcode is a marker: listed at 0001, it proves that one
            // byte was taken. After an unknown sub-opcode it must stand at 0002.
            EXPECT_EQ(listed({b, 14}),
                      "0000  op " + std::to_string(i) + "  ; no effect\n0001  op 14  ; no effect\n");
        }
        if (!row_sub[i]) {
            EXPECT_EQ(listed({OP_EXTENDED, b, 14}),
                      "0000  ext " + std::to_string(i) + "  ; no effect\n0002  op 14  ; no effect\n");
        }
    }
}

TEST(InstructionTable, NamesAreUniqueAndSignaturesUseKnownForms) {
    for (size_t i = 0; i < INSTRUCTION_TABLE_SIZE; ++i) {
        const InstructionInfo& info = INSTRUCTION_TABLE[i];
        SCOPED_TRACE(info.name);
        // Also proves the name unique: if two rows shared one, the lookup would return the same
        // address for both and one of them would fail.
        EXPECT_EQ(find_instruction_by_name(info.name), &info);
        EXPECT_EQ(find_instruction(info.opcode, info.sub_opcode), &info);
        std::string sig = info.signature;
        EXPECT_EQ(sig.find_first_not_of("wosbek"), std::string::npos);
        // An expression or a pushed operand must be the sole operand of its instruction, so a
        // signature with 'e' or 'k' is one letter long.
        if (sig.find_first_of("ek") != std::string::npos) {
            EXPECT_EQ(sig.size(), 1u);
        }
        EXPECT_LE(sig.size(), static_cast<size_t>(MAX_INSTRUCTION_OPERANDS));
    }
    // The extended opcode has rows for its sub-opcodes but none of its own, so looking it up alone
    // must give null.
    EXPECT_EQ(find_instruction(OP_EXTENDED, NO_SUB_OPCODE), nullptr);
    EXPECT_EQ(find_instruction(14, NO_SUB_OPCODE), nullptr);
    EXPECT_EQ(find_instruction(OP_EXTENDED, 12), nullptr);
}

}  // namespace

// 12 + 0x101 is 0x10D, stored as 0x0D, 0x01. A plain 12 would have a high byte of 0, which would
// end the message string early; the listing subtracts the offset again.
TEST(Disassembler, MessagesShowTheirControlCodesWithTheirValues) {
    ScenarioBuilder b;
    // \C(12): the value is stored as 12 + 0x101, low byte first.
    b.label_entry("MAIN").print(std::string("A\\C") + char(0x0D) + char(0x01) + "B\\P").end_game();
    std::string text = listing_of(b.build());
    EXPECT_NE(text.find("print > A\\C(12)B\\P\n"), std::string::npos) << text;
}

namespace {

// Names from the file hold any bytes: the listing shows control bytes
// escaped, so a name neither breaks its line nor reaches the terminal raw.
TEST(Disassembler, ControlBytesOfNamesAreShownEscaped) {
    ScenarioBuilder b;
    // The label name holds a line feed and the picture name an escape sequence, so both the label
    // table and an operand are covered.
    b.label_entry("MA\nIN").ext(1).string("@a:x\x1b[31m").word(1).word(2).word(0).end_game();
    std::string text = listing_of(b.build());
    // No raw escape byte may remain anywhere in the listing. The next checks want the two hex
    // digits in its place, with the printable characters around them unchanged.
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    EXPECT_NE(text.find("show \"@a:x\\x1B[31m\" 1 2 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"MA\\x0AIN\""), std::string::npos) << text;
}

}  // namespace
