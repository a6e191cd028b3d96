/*
 * Holds the tables that tie words of the language to an opcode and sub-opcode, and the lookup from
 * an instruction back to its word. The lookup goes through the command table first, then the
 * statement table, and stops at the first match. A separate check tells whether a jump target's
 * file name fits the game's buffer.
 */
#include "tools/lib/hgo_language.h"

#include <cstring>
#include <initializer_list>

#include "resources/resource.h"
#include "scenario/instructions.h"
#include "scenario/loader.h"

namespace {
constexpr int16_t N = NO_SUB_OPCODE;
}

// Rows under OP_EXTENDED differ by sub-opcode alone. "choose" here is the command; inside an
// expression the same word is an operand, handled by hgo_compile_operand().
const HgoWord HGO_COMMAND_WORDS[] = {
    {"goto", OP_GOTO, N},
    {"bg", OP_EXTENDED, SUB_BASE_PICTURE},
    {"show", OP_EXTENDED, SUB_SHOW_PICTURE},
    {"swap", OP_EXTENDED, SUB_SHOW_PICTURE_PLAIN},
    {"pair", OP_EXTENDED, SUB_SHOW_PAIR},
    {"fadeout", OP_EXTENDED, SUB_FADE_BLACK},
    {"whiteout", OP_EXTENDED, SUB_FADE_WHITE},
    {"fadein", OP_EXTENDED, SUB_FADE_IN},
    {"music", OP_EXTENDED, SUB_PLAY_MUSIC},
    {"stopmusic", OP_EXTENDED, SUB_STOP_MUSIC},
    {"window", OP_EXTENDED, SUB_WINDOW_LAYOUT},
    {"menupos", OP_EXTENDED, SUB_MENU_LAYOUT},
    {"jump", OP_EXTENDED, SUB_LOAD_SCENARIO},
    {"mark", OP_EXTENDED, SUB_MARK},
    {"random", OP_EXTENDED, SUB_RANDOM},
    {"seed", OP_EXTENDED, SUB_SEED_RANDOM},
    {"rename", OP_EXTENDED, SUB_ITEM_TEXT},
    {"choose", OP_EXTENDED, SUB_MENU},
    {"call", OP_EXTENDED, SUB_CALL},
    {"uncount", OP_EXTENDED, SUB_DECREMENT_MC},
    {"stop", OP_EXTENDED, SUB_END_GAME},
    {"replay", OP_EXTENDED, SUB_REPLAY_SCROLL},
    {"sysflag", OP_EXTENDED, SUB_SET_SYSTEM_FLAG},
    {"autosave", OP_EXTENDED, SUB_AUTOSAVE},
    {"loadends", OP_EXTENDED, SUB_MERGE_END_FLAGS},
    {"saveends", OP_EXTENDED, SUB_STORE_GLOBALS},
    {nullptr, 0, 0},
};

// "again" has no row because it shares its opcode with "break"; hgo_instruction_word() tells them
// apart.
const HgoWord HGO_STATEMENT_WORDS[] = {
    {"eval", OP_EXPRESSION, N},
    {"push", OP_PUSH, N},
    {"apply", OP_OPERATOR, N},
    {"store", OP_SET, N},
    {"result", OP_RESULT, N},
    {"switch", OP_SWITCH, N},
    {"end", OP_END_BLOCK, N},
    {"if", OP_IF, N},
    {"unless", OP_UNLESS, N},
    {"break", OP_BREAK, N},
    {"return", OP_EXTENDED, SUB_RETURN},
    {"printnum", OP_EXTENDED, SUB_PRINT_NUMBER},
    {nullptr, 0, 0},
};

// first_operand matters for OP_BREAK alone. That test must precede the search, which would find
// "break" for either form.
const char* hgo_instruction_word(const InstructionInfo& info, uint16_t first_operand) {
    if (info.opcode == OP_BREAK && first_operand != BREAK_CASE) return "again";
    for (const HgoWord* list : {HGO_COMMAND_WORDS, HGO_STATEMENT_WORDS}) {
        for (const HgoWord* w = list; w->word; ++w) {
            if (w->opcode == info.opcode && w->sub_opcode == info.sub_opcode) return w->word;
        }
    }
    return nullptr;
}

// Measures the name after its extension is replaced, so "scene.txt" counts as the nine characters
// of "scene.hgo". The strict comparison leaves room for the terminator.
bool hgo_jump_name_fits(const char* name) {
    return std::strlen(replace_extension(name, "hgo")) < SCENARIO_NAME_SIZE;
}
