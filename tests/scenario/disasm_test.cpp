/*
 * Builds small scenario files in memory and compares what disassemble_scenario writes for them
 * with the expected text, including data that is cut off and bytes that have no meaning. The table
 * tests work in both directions: each expected row must be found with its signature, and no other
 * opcode or sub-opcode may be found. A new or changed instruction therefore has to be entered in
 * the rows here as well as in the instruction table.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "scenario/instructions.h"
#include "tests/support/bytecode_builder.h"
#include "tools/lib/scenario_disasm.h"

namespace {

// A failed call is recorded without stopping the test, since gtest's fatal assertions cannot be
// used in a function that returns a value.
std::string listing_of(const std::vector<uint8_t>& file) {
    std::string out;
    EXPECT_TRUE(disassemble_scenario(file.data(), file.size(), &out));
    return out;
}

TEST(Disassembler, ListsLabelsThenOneInstructionPerLineWithItsOffset) {
    ScenarioBuilder b;
    // The offsets in the listing follow from the encoded sizes: the first expression takes 1 + 4 +
    // 4 + 2 + 8 + 1 = 20 bytes, so the set after it stands at 0014.
    b.label_entry("MAIN").expr("_A 3 + $MENU1").set("_B").expr("_B").switch_("end");
    // 'x' is not an operand kind, so push consumes only its own byte at 0023 and 0x78 is decoded
    // again at 0024 as op 120.
    b.case_entry(5).break_case().byte(1).byte('x').byte(14).ext(12);
    b.mark("end").ext(1).string("@a:bg").word(1).word(2).word(0).end_game();
    // Here the invalid item is consumed: 0x03 lies at 003D and the condition starts at 003E.
    b.byte(0).bytes({1, 'n', 1, 0, 0x03});
    b.entry('I', "item", "", 0, "cond").mark("cond").items("_B 1 =").byte(5);
    std::string text = listing_of(b.build());
    EXPECT_EQ(text.substr(text.find("labels:")), R"(labels:
    0 label '[' position 0000 target 0000 value 0       text 0049 "MAIN" condition 0000
    1 case  'S' position 0021 target 0021 value 5       text 0000 "" condition 0000
    2 item  'I' position 003E target 003E value 0       text 004E "item" condition 003E
code:
[MAIN]:
0000  expr _A 3 + $MENU1 end
0014  set "_B"
0018  expr _B end
001E  switch 0028
case 5:
0021  break 'S'
0023  push <no operand 0x78>
0024  op 120  ; no effect
0025  op 14  ; no effect
0026  ext 12  ; no effect
0028  show_picture "@a:bg" 1 2 0
0036  end_game
0038  expr 1 <invalid 0x03>
item "item":
003E  condition _B 1 = end
0049  text "MAIN"
004E  text "item"
)");
}

TEST(Disassembler, TruncatedDataIsMarkedAndNeverReadPastTheEnd) {
    const std::vector<uint8_t> cases[] = {
        {0, 0, 3, '@', 'A'},        // string without its terminator
        {0, 0, 11},                 // opcode 11 without a sub-opcode
        {0, 0, 6, 0x10},            // half a word
        {0, 0, 0, 1, 'n', 1},       // expression cut inside a number
    };
    for (const auto& file : cases) {
        // An exact-size copy, so that the sanitizer sees any read past the end.
        std::vector<uint8_t> exact(file);
        std::string text = listing_of(exact);
        EXPECT_NE(text.find("<truncated>"), std::string::npos) << text;
    }
    std::string why;
    // The count announces two entries but a single byte follows, so the call returns false and the
    // output string holds the reason.
    const uint8_t short_table[] = {2, 0, 1};
    EXPECT_FALSE(disassemble_scenario(short_table, sizeof short_table, &why));
    EXPECT_NE(why.find("runs past the end"), std::string::npos);
}

// The operands of every instruction as the byte code defines them; 'o' is a
// word that holds a code offset. Anything not listed has no meaning and
// consumes only its own one or two bytes.
TEST(InstructionTable, EveryOpcodeAndSubOpcodeHasItsOperands) {
    // A sub of -1 marks an opcode that stands alone; the rows of opcode 11 are told apart by their
    // sub-opcode.
    struct Row {
        int opcode, sub;
        const char* signature;
    } const rows[] = {
        {0, -1, "e"},     {1, -1, "k"},      {2, -1, "b"},     {3, -1, "s"},   {4, -1, "s"},
        {5, -1, ""},      {6, -1, "o"},      {7, -1, ""},      {8, -1, "o"},   {9, -1, "o"},
        {10, -1, "s"},    {12, -1, "bs"},    {13, -1, "b"},
        {11, 0, "s"},     {11, 1, "swww"},   {11, 2, "swww"},  {11, 3, "ssw"}, {11, 4, "www"},
        {11, 5, "w"},     {11, 6, "w"},      {11, 7, "w"},     {11, 8, "s"},   {11, 9, "w"},
        {11, 10, "wwwww"}, {11, 11, "www"},  {11, 13, "s"},    {11, 14, "w"},  {11, 15, "w"},
        {11, 25, ""},     {11, 26, ""},      {11, 27, "s"},    {11, 28, "s"},  {11, 30, "s"},
        {11, 32, ""},     {11, 33, ""},      {11, 34, ""},     {11, 35, ""},   {11, 36, ""},
        {11, 128, ""},    {11, 138, "w"},    {11, 150, ""},    {11, 151, ""},
    };
    bool listed_op[256] = {}, listed_sub[256] = {};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.opcode) + "/" + std::to_string(r.sub));
        (r.sub < 0 ? listed_op[r.opcode] : listed_sub[r.sub]) = true;
        const InstructionInfo* info = find_instruction(static_cast<uint8_t>(r.opcode), r.sub);
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->signature, r.signature);
    }
    // This is the reverse check: an entry that the table has and the rows lack fails here.
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        if (i != OP_EXTENDED) {
            EXPECT_EQ(find_instruction(static_cast<uint8_t>(i), NO_SUB_OPCODE) != nullptr,
                      listed_op[i]);
        }
        EXPECT_EQ(find_instruction(OP_EXTENDED, i) != nullptr, listed_sub[i]);
    }
    // Lookups cannot reveal a second entry for the same opcode, but the size comparison does.
    EXPECT_EQ(INSTRUCTION_TABLE_SIZE, std::size(rows));
}

TEST(InstructionTable, NamesAreUniqueAndSignaturesUseKnownForms) {
    for (size_t i = 0; i < INSTRUCTION_TABLE_SIZE; ++i) {
        const InstructionInfo& info = INSTRUCTION_TABLE[i];
        SCOPED_TRACE(info.name);
        // Comparing addresses proves uniqueness: of two entries with one name, the lookup could
        // return only one, and the other would fail.
        EXPECT_EQ(find_instruction_by_name(info.name), &info);
        EXPECT_EQ(find_instruction(info.opcode, info.sub_opcode), &info);
        std::string sig = info.signature;
        EXPECT_EQ(sig.find_first_not_of("wosbek"), std::string::npos);
        // The forms e and k have no fixed size and must be the whole signature.
        if (sig.find_first_of("ek") != std::string::npos) {
            EXPECT_EQ(sig.size(), 1u);
        }
        EXPECT_LE(sig.size(), static_cast<size_t>(MAX_INSTRUCTION_OPERANDS));
    }
    EXPECT_EQ(find_instruction(OP_EXTENDED, NO_SUB_OPCODE), nullptr);
    EXPECT_EQ(find_instruction(14, NO_SUB_OPCODE), nullptr);
    EXPECT_EQ(find_instruction(OP_EXTENDED, 12), nullptr);
}

}  // namespace

TEST(Disassembler, MessagesShowTheirControlCodesWithTheirValues) {
    ScenarioBuilder b;
    // \C(12): the value is stored as 12 + 0x101, low byte first.
    b.label_entry("MAIN").print(std::string("A\\C") + char(0x0D) + char(0x01) + "B\\P").end_game();
    std::string text = listing_of(b.build());
    EXPECT_NE(text.find("print > A\\C(12)B\\P\n"), std::string::npos) << text;
}
