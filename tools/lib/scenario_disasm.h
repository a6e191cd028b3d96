// The scenario disassembler: a listing of a compiled scenario file driven by
// the instruction table, for people and for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "scenario/instructions.h"

struct DecodedInstruction {
    uint32_t offset;  // code offset of the opcode
    uint32_t length;  // bytes taken, operands included
    uint8_t opcode;
    int sub_opcode;                 // NO_SUB_OPCODE unless opcode 11
    const InstructionInfo* info;    // null: no meaning in the table (no effect)
    InstructionOperands operands;   // the fixed operands
    std::string items;              // 'e' and 'k' operands written out
    bool truncated;                 // the code ended inside the instruction
};

// Decodes the instruction at offset of the code area; never reads outside
// [code, code + size). False when offset is at or past the end.
bool decode_instruction(const uint8_t* code, size_t size, uint32_t offset, DecodedInstruction* out);

// Writes out expression items from offset up to and including the end item,
// as the interpreter would read them: numbers, variable names, "$menu",
// operator characters, "reset", "end"; an invalid item as "<invalid 0xNN>".
// Gives the offset after the last item read.
uint32_t describe_items(const uint8_t* code, size_t size, uint32_t offset, std::string* out);

// The whole listing: a header, the label table, then one instruction per line
// with its code offset. Label texts and item conditions are shown where they
// stand instead of being read as code. Data that is no scenario file (too
// short for its label table) gives false with a reason in *listing.
bool disassemble_scenario(const uint8_t* file, size_t size, std::string* listing);
