// The scenario disassembler: a listing of a compiled scenario file driven by
// the instruction table, for people and for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "scenario/instructions.h"

// The whole listing: a header, the label table, then one instruction per line
// with its code offset. Label texts and item conditions are shown where they
// stand instead of being read as code. Data that is no scenario file (too
// short for its label table) gives false with a reason in *listing.
bool disassemble_scenario(const uint8_t* file, size_t size, std::string* listing);
