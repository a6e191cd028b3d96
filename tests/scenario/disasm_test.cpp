#include <gtest/gtest.h>

#include <string>

#include "scenario/instructions.h"
#include "tests/support/bytecode_builder.h"
#include "tools/lib/scenario_disasm.h"

namespace {

std::string listing_of(const std::vector<uint8_t>& file) {
    std::string out;
    EXPECT_TRUE(disassemble_scenario(file.data(), file.size(), &out));
    return out;
}

TEST(Disassembler, ListsLabelsThenOneInstructionPerLineWithItsOffset) {
    ScenarioBuilder b;
    b.label_entry("MAIN").expr("_A 3 + $MENU1").set("_B").expr("_B").switch_("end");
    b.case_entry(5).break_case().byte(1).byte('x').byte(14).ext(12);
    b.mark("end").ext(1).string("@a:bg").word(1).word(2).word(0).end_game();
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
    const uint8_t short_table[] = {2, 0, 1};
    EXPECT_FALSE(disassemble_scenario(short_table, sizeof short_table, &why));
    EXPECT_NE(why.find("runs past the end"), std::string::npos);
}

TEST(InstructionTable, NamesAreUniqueAndSignaturesUseKnownForms) {
    for (size_t i = 0; i < INSTRUCTION_TABLE_SIZE; ++i) {
        const InstructionInfo& info = INSTRUCTION_TABLE[i];
        SCOPED_TRACE(info.name);
        EXPECT_EQ(find_instruction_by_name(info.name), &info);
        EXPECT_EQ(find_instruction(info.opcode, info.sub_opcode), &info);
        std::string sig = info.signature;
        EXPECT_EQ(sig.find_first_not_of("wosbek"), std::string::npos);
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
