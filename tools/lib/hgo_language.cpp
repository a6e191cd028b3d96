/*
 * Pairs the words of the scenario language with the opcode and sub-opcode they stand for, as
 * constant data for lookups in both directions. A search runs until the row whose word is null, so
 * a new word must go before that row. The one function checks a jump target by its final file
 * name.
 */
#include "tools/lib/hgo_language.h"

#include <cstring>

#include "resources/resource.h"
#include "scenario/instructions.h"
#include "scenario/loader.h"

namespace {
constexpr int16_t N = NO_SUB_OPCODE;
}

// The row for jump gives 0 as its longest name because its limit applies after the extension is
// replaced, which hgo_jump_name_fits measures.
const HgoCommandWord HGO_COMMAND_WORDS[] = {
    {"goto", OP_GOTO, N, 0, HGO_NAME_LABEL, false, false, 0},
    {"bg", 11, 0, 0, HGO_NAME_NONE, false, false, 19},
    {"show", 11, 1, 0, HGO_NAME_NONE, false, false, 19},
    {"swap", 11, 2, 1, HGO_NAME_NONE, false, false, 0},
    {"pair", 11, 3, 0, HGO_NAME_NONE, false, false, 23},
    {"fadeout", 11, 5, 0, HGO_NAME_NONE, false, false, 0},
    {"whiteout", 11, 6, 0, HGO_NAME_NONE, false, false, 0},
    {"fadein", 11, 7, 0, HGO_NAME_NONE, false, false, 0},
    {"music", 11, 8, 0, HGO_NAME_NONE, false, false, 27},
    {"stopmusic", 11, 9, 1, HGO_NAME_NONE, false, false, 0},
    {"window", 11, 10, 0, HGO_NAME_NONE, false, true, 0},
    {"menupos", 11, 11, 0, HGO_NAME_NONE, false, true, 0},
    {"jump", 11, 13, 0, HGO_NAME_NONE, true, false, 0},
    {"mark", 11, 14, 0, HGO_NAME_NONE, false, false, 0},
    {"random", 11, 15, 0, HGO_NAME_NONE, false, false, 0},
    {"seed", 11, 25, 0, HGO_NAME_NONE, false, false, 0},
    {"rename", 11, 27, 0, HGO_NAME_NONE, false, false, 0},
    {"choose", 11, 28, 0, HGO_NAME_ANY, false, false, 15},
    {"call", 11, 30, 0, HGO_NAME_ANY, false, false, 15},
    {"uncount", 11, 32, 0, HGO_NAME_NONE, false, false, 0},
    {"stop", 11, 33, 0, HGO_NAME_NONE, true, false, 0},
    {"replay", 11, 34, 0, HGO_NAME_NONE, false, false, 0},
    {"sysflag", 11, 36, 0, HGO_NAME_NONE, false, false, 0},
    {"autosave", 11, 128, 0, HGO_NAME_NONE, false, false, 0},
    {"loadends", 11, 150, 0, HGO_NAME_NONE, false, false, 0},
    {"saveends", 11, 151, 0, HGO_NAME_NONE, false, false, 0},
    {nullptr, 0, 0, 0, HGO_NAME_NONE, false, false, 0},
};

// The length is taken after the replacement, since the extension as written may be shorter or
// longer than "hgo". The strict comparison leaves one byte for the terminating zero.
bool hgo_jump_name_fits(const char* name) {
    return std::strlen(replace_extension(name, "hgo")) < SCENARIO_NAME_SIZE;
}
