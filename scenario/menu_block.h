// Choice menus defined in the label table, and named block calls. Both run
// one nesting depth deeper: a menu offers the items whose conditions hold,
// runs the chosen item's body, and shows itself again or ends with a value.
#pragma once

#include <cstddef>
#include <cstdint>

struct InstructionOperands;

constexpr size_t MENU_NAME_SIZE = 16;  // 15 characters and the terminator
constexpr int MENU_MAX_LINES = 14;

// Runs the named menu; gives return_value (what the deciding body returned).
int32_t run_menu_block(const char* name);
// Runs the named block at a new depth, "@_MC" going in as "_MC" and back.
void run_named_block(const char* name);

// Sub-opcodes 28 (a menu, its value dropped) and 30 (a block call).
void ext_run_menu(const InstructionOperands& operands);
void ext_call_block(const InstructionOperands& operands);
