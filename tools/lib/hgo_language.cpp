#include "tools/lib/hgo_language.h"

#include "scenario/instructions.h"

namespace {
constexpr int16_t N = NO_SUB_OPCODE;
}

const HgoCommandWord HGO_COMMAND_WORDS[] = {
    {"goto", OP_GOTO, N, 0, HGO_NAME_LABEL, false, false},
    {"bg", 11, 0, 0, HGO_NAME_NONE, false, false},
    {"show", 11, 1, 0, HGO_NAME_NONE, false, false},
    {"swap", 11, 2, 1, HGO_NAME_NONE, false, false},
    {"pair", 11, 3, 0, HGO_NAME_NONE, false, false},
    {"fadeout", 11, 5, 0, HGO_NAME_NONE, false, false},
    {"whiteout", 11, 6, 0, HGO_NAME_NONE, false, false},
    {"fadein", 11, 7, 0, HGO_NAME_NONE, false, false},
    {"music", 11, 8, 0, HGO_NAME_NONE, false, false},
    {"stopmusic", 11, 9, 1, HGO_NAME_NONE, false, false},
    {"window", 11, 10, 0, HGO_NAME_NONE, false, true},
    {"menupos", 11, 11, 0, HGO_NAME_NONE, false, true},
    {"jump", 11, 13, 0, HGO_NAME_NONE, true, false},
    {"mark", 11, 14, 0, HGO_NAME_NONE, false, false},
    {"random", 11, 15, 0, HGO_NAME_NONE, false, false},
    {"seed", 11, 25, 0, HGO_NAME_NONE, false, false},
    {"rename", 11, 27, 0, HGO_NAME_NONE, false, false},
    {"choose", 11, 28, 0, HGO_NAME_ANY, false, false},
    {"call", 11, 30, 0, HGO_NAME_ANY, false, false},
    {"uncount", 11, 32, 0, HGO_NAME_NONE, false, false},
    {"stop", 11, 33, 0, HGO_NAME_NONE, true, false},
    {"replay", 11, 34, 0, HGO_NAME_NONE, false, false},
    {"sysflag", 11, 36, 0, HGO_NAME_NONE, false, false},
    {"autosave", 11, 128, 0, HGO_NAME_NONE, false, false},
    {"loadends", 11, 150, 0, HGO_NAME_NONE, false, false},
    {"saveends", 11, 151, 0, HGO_NAME_NONE, false, false},
    {nullptr, 0, 0, 0, HGO_NAME_NONE, false, false},
};
