// The byte code's one decoder on hand-written instructions: what each
// operand holds and where it lies, where decoding stops in cut-off code,
// and the expression items and operand kinds the tools and the interpreter
// read alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/instructions.h"

namespace {

// Offsets count from the opcode byte at 0. The length of a string includes its zero byte, and
// value is filled for words, offsets and single bytes but stays 0 for strings, expressions and
// pushed operands.
struct Expected {
    char form;
    uint32_t offset, length;
    uint16_t value;
};

// For cut-off code, length covers the opcode and the operands that were read whole. stop_offset is
// then the end of the code for DECODE_CODE_END, but the start of the string for
// DECODE_STRING_UNTERMINATED; it is not compared when decoding completes.
struct Case {
    const char* name;
    std::vector<uint8_t> code;
    uint32_t length;
    std::vector<Expected> operands;
    DecodeStop stop;
    uint32_t stop_offset;
};

TEST(DecodeInstruction, OperandsLieWhereTheBytesPutThem) {
    // Words are stored low byte first, so 0x34, 0x12 reads as 0x1234. In the expression row the
    // items take 4 + 4 + 2 + 1 = 11 bytes, 12 with the opcode, and the trailing 9 belongs to the
    // next instruction. The unknown push kind gives an operand of length 0, so its byte is decoded
    // next as an opcode.
    const Case cases[] = {
        {"show a picture: a string and three words",
         {11, 1, '@', 'a', ':', 'b', 'g', 0, 1, 0, 0x34, 0x12, 0xFF, 0xFF},
         14,
         {{'s', 2, 6, 0}, {'w', 8, 2, 1}, {'w', 10, 2, 0x1234}, {'w', 12, 2, 0xFFFF}},
         DECODE_COMPLETE,
         0},
        {"if: an offset", {8, 0x21, 0x00}, 3, {{'o', 1, 2, 0x21}}, DECODE_COMPLETE, 0},
        {"skip: a byte, then a string",
         {12, 'X', 'a', 'b', 0},
         5,
         {{'b', 1, 1, 'X'}, {'s', 2, 3, 0}},
         DECODE_COMPLETE,
         0},
        {"expression: items through the end item",
         {0, 1, 'n', 3, 0, 1, '@', 'A', 0, 2, '+', 5, 9},
         12,
         {{'e', 1, 11, 0}},
         DECODE_COMPLETE,
         0},
        {"push: a menu operand", {1, '$', 'M', 0}, 4, {{'k', 1, 3, 0}}, DECODE_COMPLETE, 0},
        {"push: a kind outside the table is not consumed", {1, 'x'}, 1, {{'k', 1, 0, 0}}, DECODE_COMPLETE, 0},
        {"an opcode without meaning takes its own byte", {14, 1, 2}, 1, {}, DECODE_COMPLETE, 0},
        {"a sub-opcode without meaning takes its two bytes", {11, 12, 1}, 2, {}, DECODE_COMPLETE, 0},
        {"a string longer than the game keeps is still measured",
         [] {
             // One opcode byte, 300 letters and the zero byte make 302; the operand is the last
             // 301 of them.
             std::vector<uint8_t> v{4};
             v.insert(v.end(), 300, 'A');
             v.push_back(0);
             return v;
         }(),
         302,
         {{'s', 1, 301, 0}},
         DECODE_COMPLETE,
         0},
        {"half a word", {11, 5, 0x10}, 2, {}, DECODE_CODE_END, 3},
        {"no sub-opcode", {11}, 1, {}, DECODE_CODE_END, 1},
        {"a string without its zero byte", {11, 1, '@', 'a'}, 2, {}, DECODE_STRING_UNTERMINATED, 2},
        {"the second operand missing", {11, 3, 'a', 0}, 4, {{'s', 2, 2, 0}}, DECODE_STRING_UNTERMINATED, 4},
        {"an expression cut inside a number", {0, 1, 'n', 1}, 1, {}, DECODE_CODE_END, 4},
        {"an operator without its byte", {0, 2}, 1, {}, DECODE_CODE_END, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedInstruction d;
        // Cut-off code still returns true; the stop field tells it apart from a whole instruction.
        ASSERT_TRUE(decode_instruction(c.code.data(), c.code.size(), 0, &d));
        EXPECT_EQ(d.opcode, c.code[0]);
        EXPECT_EQ(d.length, c.length);
        EXPECT_EQ(d.stop, c.stop);
        if (c.stop != DECODE_COMPLETE) {
            EXPECT_EQ(d.stop_offset, c.stop_offset);
        }
        // Fatal on a mismatch, so the loop below never compares operands the decoder did not fill.
        ASSERT_EQ(d.operand_count, static_cast<int>(c.operands.size()));
        for (size_t i = 0; i < c.operands.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(d.operands[i].form, c.operands[i].form);
            EXPECT_EQ(d.operands[i].offset, c.operands[i].offset);
            EXPECT_EQ(d.operands[i].length, c.operands[i].length);
            EXPECT_EQ(d.operands[i].value, c.operands[i].value);
        }
    }
    DecodedInstruction d;
    const uint8_t one[] = {5};
    EXPECT_FALSE(decode_instruction(one, sizeof one, 1, &d));  // at the end: nothing to decode
}

TEST(DecodeItem, ItemsAndOperandKinds) {
    // The items start at 0 (number), 4 (local), 8 (menu), 13 (operator), 15 (reset) and 16 (end).
    // The 0x77 at 17 is no valid item.
    const uint8_t code[] = {1, 'n', 0x34, 0x12, 1, '_', 'B', 0, 1, '$', 'M', 'E', 0, 2, '<', 0, 5, 0x77};
    const size_t size = sizeof code;
    DecodedItem number = decode_item(code, size, 0);
    EXPECT_EQ(number.item, ITEM_OPERAND);
    EXPECT_EQ(number.kind, OPERAND_NUMBER);
    EXPECT_EQ(number.value, 0x1234);
    EXPECT_EQ(number.length, 4u);
    DecodedItem local = decode_item(code, size, 4);
    EXPECT_EQ(local.kind, OPERAND_LOCAL);
    // A local's text keeps its underscore as part of the name, while the menu operand below drops
    // its dollar sign.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(code + local.text_offset), local.text_length), "_B");
    EXPECT_EQ(local.length, 4u);
    DecodedItem menu = decode_item(code, size, 8);
    EXPECT_EQ(menu.kind, OPERAND_MENU);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(code + menu.text_offset), menu.text_length), "ME");
    EXPECT_EQ(menu.length, 5u);
    DecodedItem op = decode_item(code, size, 13);
    EXPECT_EQ(op.item, ITEM_OPERATOR);
    EXPECT_EQ(op.value, '<');
    EXPECT_EQ(op.length, 2u);
    EXPECT_EQ(decode_item(code, size, 15).item, ITEM_RESET);
    EXPECT_EQ(decode_item(code, size, 16).item, ITEM_END);
    // The expression runs from its first item through the end item; an
    // invalid item ends it too, and a cut-off one gives 0.
    EXPECT_EQ(expression_length(code, size, 0), 17u);
    // The invalid byte counts as one byte, so a caller that adds the length still moves forward.
    // With size 3 in the next check the number lacks its high byte, which gives 0 instead.
    EXPECT_EQ(expression_length(code, size, 17), 1u);
    EXPECT_EQ(expression_length(code, 3, 0), 0u);
    // Starts at the kind byte, without the item byte 1 before it, just as a push operand is laid
    // out. Size 6 leaves the underscore alone in view, with no zero byte after it.
    DecodedItem cut = decode_operand_item(code, 6, 5);
    EXPECT_EQ(cut.stop, DECODE_STRING_UNTERMINATED);
}

}  // namespace
