// The scenario decompiler: a scenario file (plain or a compressed block)
// back to source of the scenario language.
//
// Structure (labels, conditionals, switches, menus and their items, blocks)
// is recovered where the byte code and the label table have the shapes the
// compiler writes. Files of any other shape come back in the low-level
// forms: an explicit label table over anchors, the instructions one by one
// and raw bytes where nothing else fits. Either way, compiling the source
// gives the same bytes as the (decoded) file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// False with a one-line error for data that is no scenario file (a label
// table past the end, a damaged block, more than the game reads).
bool hgo_decompile(const uint8_t* data, size_t size, std::string* source, std::string* error);

// The two forms separately (for tests): false when that form cannot give
// the file back.
bool hgo_decompile_structured(const uint8_t* file, size_t size, std::string* source);
// recover: conditionals and expressions in their structured forms over the
// explicit table; otherwise one line per instruction.
bool hgo_decompile_low_level(const uint8_t* file, size_t size, std::string* source, bool recover);
