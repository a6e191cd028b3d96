// The instructions through which a scenario takes part in saving: the
// autosave point, and the end flags and globals carried into the system
// data file that outlives single games.
#pragma once

#include "scenario/instructions.h"

// Loads the system data file and raises every live "@END_" global to the
// value stored there when that is larger. 0 = merged; 1 = the file could
// not be read (nothing changed).
int merge_end_flags();

// Sub-opcodes of opcode 11.
void ext_autosave(const InstructionOperands& operands);         // 128
void ext_set_system_flag(const InstructionOperands& operands);  // 36
void ext_merge_end_flags(const InstructionOperands& operands);  // 150
void ext_store_globals(const InstructionOperands& operands);    // 151
