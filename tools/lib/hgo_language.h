// The words of the scenario language that stand for one instruction each.
// Their operands follow in the order and the forms of the instruction
// table (scenario/instructions.h), which stays the one description of the
// byte code; this list only gives the words.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scenario/instructions.h"

enum HgoNameKind : uint8_t {
    HGO_NAME_NONE,
    HGO_NAME_LABEL,  // must name a label (goto)
    HGO_NAME_ANY,    // must name an entry of the label table (call, choose)
};

struct HgoCommandWord {
    const char* word;
    uint8_t opcode;
    int16_t sub_opcode;       // NO_SUB_OPCODE except for opcode 11
    uint8_t optional_operands;  // trailing operands that may be left out (they are 0)
    HgoNameKind name_use;
    bool ends_level;          // an item or block that ends with it needs no return
    bool signed_words;        // the decompiler writes words above 32767 as negative
    uint8_t string_max;       // longest name the game keeps for it (0: any string operand)
};

// The game keeps at most this much of a menu's or a block's name, so a
// longer name is never found.
constexpr size_t HGO_MENU_NAME_MAX = 15;

// "jump" continues in the file named by its operand with the extension
// "hgo"; the game keeps that name in 19 characters.
constexpr uint8_t HGO_SUB_JUMP = SUB_LOAD_SCENARIO;
bool hgo_jump_name_fits(const char* name);

// Null-terminated; searched from slot 0, and the decompiler takes the first
// word of an instruction.
extern const HgoCommandWord HGO_COMMAND_WORDS[];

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
