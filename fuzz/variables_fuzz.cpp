// The variable store against the walk from the first entry: the input is a
// sequence of gets, stores, clears and loads of whole tables (as a saved
// game brings them, with names twice, names without a terminator, free
// entries holding values). Every result and every table byte must match.
#include <cstdlib>
#include <cstring>

#include "scenario/interpreter.h"
#include "scenario/variables.h"

namespace {

struct Input {
    const uint8_t* at;
    const uint8_t* end;
    uint8_t byte() { return at < end ? *at++ : 0; }
};

// Few names, so that stores meet the same names again; upper and lower
// case, a long one cut to 13 characters, the empty one, and raw bytes.
void pick_name(Input& in, char name[32]) {
    static const char* const NAMES[] = {"@A",
                                        "@a",
                                        "@B",
                                        "_A",
                                        "_a",
                                        "_B",
                                        "@END_1",
                                        "@V100",
                                        "",
                                        "@",
                                        "X",
                                        "@ABCDEFGHIJKLMNOP",
                                        "@ABCDEFGHIJKLM",
                                        "_ABCDEFGHIJKLXYZ"};
    constexpr int COUNT = sizeof NAMES / sizeof NAMES[0];
    uint8_t pick = in.byte();
    std::memset(name, 0, 32);
    if (pick < 240) {
        std::strcpy(name, NAMES[pick % COUNT]);
        return;
    }
    size_t length = pick - 240u;  // 0..15 raw bytes
    for (size_t i = 0; i < length; ++i) name[i] = static_cast<char>(in.byte());
}

// An entry as a file may hold it: a known name or raw bytes, any value.
void pick_entry(Input& in, VariableEntry& e) {
    char name[32];
    uint8_t how = in.byte();
    std::memset(&e, 0, sizeof e);
    if (how & 1) {
        pick_name(in, name);
        for (size_t i = 0; i < VARIABLE_NAME_SIZE && name[i]; ++i)
            e.name[i] = (name[i] >= 'a' && name[i] <= 'z') ? static_cast<char>(name[i] - 32) : name[i];
    } else if (how & 2) {
        for (char& c : e.name) c = static_cast<char>(in.byte());
    }
    e.value = how & 4 ? 0 : static_cast<uint16_t>(in.byte() | in.byte() << 8);
}

struct Shadow {
    VariableEntry globals[GLOBAL_VARIABLES];
    VariableEntry locals[MAX_DEPTH][LOCAL_VARIABLES];
};

VariableEntry* shadow_table(Shadow& s, const char* name, int depth, int* count) {
    if (name[0] == '@') {
        *count = GLOBAL_VARIABLES;
        return s.globals;
    }
    *count = LOCAL_VARIABLES;
    return depth >= 0 && depth < MAX_DEPTH ? s.locals[depth] : nullptr;
}

void check_tables(const Shadow& s) {
    if (std::memcmp(s.globals, interpreter.globals, sizeof s.globals) != 0) std::abort();
    if (std::memcmp(s.locals, interpreter.locals, sizeof s.locals) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    clear_interpreter();
    static Shadow s;
    std::memset(&s, 0, sizeof s);
    Input in{data, data + size};
    char name[32];
    while (in.at < in.end) {
        uint8_t op = in.byte();
        int depth = static_cast<int>(op >> 4) - 4;  // -4..11: some outside 0..7
        switch (op % 8) {
        case 0:
        case 1:
        case 2: {  // a store; stores of 0 free entries on the way
            pick_name(in, name);
            int32_t value =
                in.byte() & 1 ? 0 : static_cast<int32_t>(in.byte() | in.byte() << 8 | in.byte() << 16);
            set_variable(name, value, depth);
            int count;
            if (VariableEntry* t = shadow_table(s, name, depth, &count))
                set_variable_walking(t, count, name, value);
            break;
        }
        case 3:
        case 4: {
            pick_name(in, name);
            int count;
            const VariableEntry* t = shadow_table(s, name, depth, &count);
            uint16_t want = t ? get_variable_walking(t, count, name) : 0;
            if (get_variable(name, depth) != want) std::abort();
            break;
        }
        case 5: {  // a saved game: a few chosen entries over a cleared table
            VariableEntry globals[GLOBAL_VARIABLES] = {}, locals[LOCAL_VARIABLES] = {};
            for (int n = in.byte() % 24; n > 0; --n) pick_entry(in, globals[in.byte() % GLOBAL_VARIABLES]);
            for (int n = in.byte() % 12; n > 0; --n) pick_entry(in, locals[in.byte() % LOCAL_VARIABLES]);
            load_variables(globals, locals);
            std::memcpy(s.globals, globals, sizeof globals);
            std::memcpy(s.locals[0], locals, sizeof locals);
            break;
        }
        case 6:
            clear_locals(depth);
            if (depth >= 0 && depth < MAX_DEPTH) std::memset(s.locals[depth], 0, sizeof s.locals[depth]);
            break;
        case 7:
            clear_globals();
            std::memset(s.globals, 0, sizeof s.globals);
            break;
        }
        check_tables(s);
    }
    return 0;
}
