// The words of the scenario language that stand for one instruction each.
// The instruction table (scenario/instructions.h) stays the one description
// of the byte code, its operands and what the game does with them; these
// lists only give the words.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scenario/instructions.h"
#include "scenario/menu_block.h"

// A word of the language and the instruction it stands for. What the game
// does with the instruction's operands (names, bounds, optional operands,
// whether it ends its level) is the instruction table's to say.
struct HgoWord {
    const char* word;
    uint8_t opcode;
    int16_t sub_opcode;  // NO_SUB_OPCODE except for opcode 11
};

// The game keeps at most this much of a menu's or a block's name, so a
// longer name is never found.
constexpr size_t HGO_MENU_NAME_MAX = MENU_NAME_SIZE - 1;

// "jump" continues in the file named by its operand with the extension
// "hgo"; the game keeps that name in 19 characters.
constexpr uint8_t HGO_SUB_JUMP = SUB_LOAD_SCENARIO;
bool hgo_jump_name_fits(const char* name);

// The commands: their operands follow in the order and the forms of the
// instruction table. Null-terminated; searched from slot 0, and the
// decompiler takes the first word of an instruction.
extern const HgoWord HGO_COMMAND_WORDS[];
// The statements that stand for one instruction each but have syntax of
// their own (an expression, an operator, a block). Null-terminated.
extern const HgoWord HGO_STATEMENT_WORDS[];

// The word the language writes an instruction with, for the decompiler and
// the disassembler alike; 13 is "break" with 'S' (first_operand) and "again"
// with any other byte. Null when the language has none (it writes "op N").
const char* hgo_instruction_word(const InstructionInfo& info, uint16_t first_operand);

// Sub-opcodes the compiler writes outside the word list.
constexpr uint8_t HGO_SUB_BASE_PICTURE = SUB_BASE_PICTURE;
constexpr uint8_t HGO_SUB_RETURN = SUB_RETURN;
constexpr uint8_t HGO_SUB_PRINT_NUMBER = SUB_PRINT_NUMBER;

// Entry kinds the language gives to menus and blocks (the game finds both
// by their names alone), and the byte 'again' writes after opcode 13.
constexpr uint8_t HGO_KIND_MENU = 'M';
constexpr uint8_t HGO_KIND_BLOCK = 'B';
constexpr uint8_t HGO_AGAIN_BYTE = 'R';

// A no-effect opcode that keeps an empty case (or one that begins with
// 'break') from starting at a 13 'S', which the switch would step over.
constexpr uint8_t HGO_EMPTY_CASE = 14;

// The two black screens, written "black" and "sblack".
constexpr const char* HGO_BLACK_SCREEN = "@a:BLACK";
constexpr const char* HGO_BLACK_FRAME = "@a:S_BLACK";
