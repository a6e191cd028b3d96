// The instruction table of the scenario byte code: for every opcode and every
// sub-opcode of opcode 11, its name, its operand signature and its handler.
// The one table drives the interpreter, the disassembler, the compiler and
// the fuzz targets.
//
// An instruction is one opcode byte and its operands, without padding.
// Opcode 11 is followed by a sub-opcode byte and that sub-opcode's operands.
// Opcodes 14..255 and sub-opcodes without an entry do nothing: only their own
// one or two bytes are consumed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scenario/interpreter.h"

// Operand forms, one letter each in a signature.
constexpr char OPERAND_WORD = 'w';        // u16, low byte first
constexpr char OPERAND_OFFSET = 'o';      // u16 as 'w', holding a code offset (a jump target)
constexpr char OPERAND_STRING = 's';      // bytes up to a zero byte (at most 255)
constexpr char OPERAND_BYTE = 'b';        // one byte
constexpr char OPERAND_EXPRESSION = 'e';  // expression items up to the end item
constexpr char OPERAND_ITEM = 'k';        // one operand kind and its bytes (as item 0x01)
// Forms 'e' and 'k' are read by their handler while it evaluates (a menu
// operand runs scenario code in the middle of an expression); they stand
// alone in their signature. The interpreter reads w, o, s and b before calling
// the handler.

enum Opcode : uint8_t {
    OP_EXPRESSION = 0,  // e: evaluate into expression_result
    OP_PUSH = 1,        // k: push one operand
    OP_OPERATOR = 2,    // b: apply one operator
    OP_SET = 3,         // s: set_variable(name, expression_result)
    OP_PRINT = 4,       // s: print_message(text)
    OP_RESULT = 5,      // expression_result := top operand
    OP_SWITCH = 6,      // o end: switch on expression_result
    OP_END_BLOCK = 7,   // end of a conditional block
    OP_IF = 8,          // o end: enter if expression_result != 0
    OP_UNLESS = 9,      // o end: enter if expression_result == 0
    OP_GOTO = 10,       // s label
    OP_EXTENDED = 11,   // b sub-opcode, its operands
    OP_SKIP = 12,       // b, s: stepped over
    OP_BREAK = 13,      // b: 'S' ends a case, anything else ends the level (menu repeats)
};
constexpr int OPCODE_COUNT = 14;

// The sub-opcodes of opcode 11 that the table gives a meaning, named as
// their entries.
enum SubOpcode : uint8_t {
    SUB_BASE_PICTURE = 0,
    SUB_SHOW_PICTURE = 1,
    SUB_SHOW_PICTURE_PLAIN = 2,
    SUB_SHOW_PAIR = 3,
    SUB_NOP_WWW = 4,
    SUB_FADE_BLACK = 5,
    SUB_FADE_WHITE = 6,
    SUB_FADE_IN = 7,
    SUB_PLAY_MUSIC = 8,
    SUB_STOP_MUSIC = 9,
    SUB_WINDOW_LAYOUT = 10,
    SUB_MENU_LAYOUT = 11,
    SUB_LOAD_SCENARIO = 13,
    SUB_MARK = 14,
    SUB_RANDOM = 15,
    SUB_SEED_RANDOM = 25,
    SUB_RETURN = 26,
    SUB_ITEM_TEXT = 27,
    SUB_MENU = 28,
    SUB_CALL = 30,
    SUB_DECREMENT_MC = 32,
    SUB_END_GAME = 33,
    SUB_REPLAY_SCROLL = 34,
    SUB_PRINT_NUMBER = 35,
    SUB_SET_SYSTEM_FLAG = 36,
    SUB_AUTOSAVE = 128,
    SUB_NOP_W = 138,
    SUB_MERGE_END_FLAGS = 150,
    SUB_STORE_GLOBALS = 151,
};
constexpr uint8_t BREAK_CASE = 'S';

// Expression items (the bytes after opcode 0) and operand kinds.
constexpr uint8_t ITEM_RESET = 0x00;
constexpr uint8_t ITEM_OPERAND = 0x01;
constexpr uint8_t ITEM_OPERATOR = 0x02;
constexpr uint8_t ITEM_END = 0x05;
constexpr uint8_t OPERAND_MENU = '$';    // '$', s: result of the choice menu s
constexpr uint8_t OPERAND_GLOBAL = '@';  // s, the '@' being its first byte
constexpr uint8_t OPERAND_LOCAL = '_';   // s, the '_' being its first byte
constexpr uint8_t OPERAND_NUMBER = 'n';  // 'n', w
// The two-operand operators: + - * / = (equal) ! (not equal) < > , (<=) . (>=) & (and) | (or).
constexpr const char* OPERATORS = "+-*/=!<>,.&|";

constexpr int NO_SUB_OPCODE = -1;
constexpr int MAX_INSTRUCTION_OPERANDS = 5;
constexpr int MAX_STRING_OPERANDS = 2;

// The fixed operands of one instruction, in signature order.
struct InstructionOperands {
    int count;
    uint16_t value[MAX_INSTRUCTION_OPERANDS];   // w, o and b operands
    uint32_t offset[MAX_INSTRUCTION_OPERANDS];  // code offset where each operand starts
    int string_count;
    char text[MAX_STRING_OPERANDS][STRING_OPERAND_SIZE];  // s operands, in order
};

using InstructionHandler = void (*)(const InstructionOperands& operands);

// What an instruction's string operand names.
enum OperandNames : uint8_t {
    NAMES_TEXT,   // a text or a file: nothing in the label table
    NAMES_LABEL,  // the text of a label entry (goto)
    NAMES_ENTRY,  // any entry of the label table, found by its name alone (menus, blocks)
};

// What the game does with an instruction's operands beyond reading them,
// for the tools that write and check byte code.
struct InstructionFacts {
    bool ends_level = false;        // nothing after it runs in its level
    uint8_t optional_operands = 0;  // trailing word operands that are 0 unless asked for
    bool signed_words = false;      // its words are read as signed (positions)
    uint8_t string_max = 0;         // longest name the game keeps of it (0: any string operand)
    OperandNames names = NAMES_TEXT;
};

struct InstructionInfo {
    uint8_t opcode;
    int16_t sub_opcode;     // NO_SUB_OPCODE except for opcode 11
    const char* name;       // mnemonic for the event log, unique in the table
    const char* signature;  // operand forms, for example "swww"
    // Null: the instruction is decoded and written to the event log, and
    // has no other effect yet.
    InstructionHandler handler;
    const char* summary;  // one line for listings
    InstructionFacts facts = {};
};

extern const InstructionInfo INSTRUCTION_TABLE[];
extern const size_t INSTRUCTION_TABLE_SIZE;

// The entry of an opcode (sub_opcode NO_SUB_OPCODE) or of a sub-opcode of
// opcode 11; null when the byte code gives it no meaning.
const InstructionInfo* find_instruction(uint8_t opcode, int sub_opcode);
const InstructionInfo* find_instruction_by_name(const char* name);

// "name operand operand…" for the event log and listings: words and bytes
// in decimal, code offsets as four hex digits, strings quoted and converted
// to UTF-8, printable bytes as 'c'. The name is the table's unless one is given.
void format_instruction(const InstructionInfo& info, const InstructionOperands& operands, char* out,
                        size_t out_size, const char* name = nullptr);

// ---------------------------------------------------------------------------
// Decoding: the one reader of the byte code's layout, for the interpreter's
// operand fetch, the disassembler and the decompiler. It never reads outside
// [code, code + size) and gives every operand's extent.
// ---------------------------------------------------------------------------

enum DecodeStop : uint8_t {
    DECODE_COMPLETE = 0,
    DECODE_CODE_END,             // a byte or word lies past the end of the code
    DECODE_STRING_UNTERMINATED,  // a string has no zero byte before the end
};

struct DecodedOperand {
    char form;        // OPERAND_WORD, OPERAND_OFFSET, ...
    uint32_t offset;  // code offset of its first byte
    // Bytes taken: a string's with its zero byte (any length: the
    // interpreter refuses one over 255 bytes, the tools write it out); 0
    // for a 'k' operand whose kind is outside the table (it is not consumed).
    uint32_t length;
    uint16_t value;  // w, o and b operands
};

struct DecodedInstruction {
    uint32_t offset;  // code offset of the opcode
    uint32_t length;  // bytes from the opcode up to where decoding ended
    uint8_t opcode;
    int sub_opcode;               // NO_SUB_OPCODE unless opcode 11
    const InstructionInfo* info;  // null: no meaning in the table (no effect)
    int operand_count;            // operands decoded whole, in signature order
    DecodedOperand operands[MAX_INSTRUCTION_OPERANDS];
    DecodeStop stop;
    uint32_t stop_offset;  // stop != DECODE_COMPLETE: the first byte that could not be read
};

// Decodes the instruction at pc of the code area, its expression items and
// menu operands included; false (and nothing decoded) when pc is at or past
// the end.
bool decode_instruction(const uint8_t* code, size_t size, uint32_t pc, DecodedInstruction* out);

// One expression item, or one operand kind and its bytes as after item 0x01.
struct DecodedItem {
    uint8_t item;     // ITEM_RESET, ITEM_OPERAND, ITEM_OPERATOR, ITEM_END; another byte is invalid
    uint32_t offset;  // code offset of the item byte (of the kind byte for an operand alone)
    uint32_t length;  // bytes taken
    uint8_t kind;     // operands: OPERAND_NUMBER, _GLOBAL, _LOCAL, _MENU; 0 when the kind
                      // byte is outside the table (it is not consumed)
    uint16_t value;   // a number's value; an operator's byte
    uint32_t text_offset, text_length;  // a variable's name ('@' or '_' first) or a menu's name
    DecodeStop stop;
};

// The item at offset (offset < size).
DecodedItem decode_item(const uint8_t* code, size_t size, uint32_t offset);
// The operand kind at offset and its bytes ('k' operands, item 0x01).
DecodedItem decode_operand_item(const uint8_t* code, size_t size, uint32_t offset);
// The bytes of the string at offset with its zero byte; 0 when the code ends first.
uint32_t code_string_length(const uint8_t* code, size_t size, uint32_t offset);
// Items from offset up to and including the end item (or an invalid item,
// which ends an expression too): their byte count, 0 when the code ends first.
uint32_t expression_length(const uint8_t* code, size_t size, uint32_t offset);
