// The variable store. Names are matched after upper-casing every byte
// 'a'..'z' (also inside double-byte characters), then compared exactly.
#include "scenario/variables.h"

#include <cstring>

#include "scenario/interpreter.h"

namespace {

// A name as the tables keep it: upper case, at most 13 characters. A longer
// name is cut to 13 characters for lookups as well as for stores, so that it
// still names one variable and the entry never overflows.
struct VariableName {
    char text[VARIABLE_NAME_SIZE];
};

VariableName normalised(const char* name) {
    VariableName out{};
    for (size_t i = 0; i + 1 < VARIABLE_NAME_SIZE && name[i]; ++i) {
        char c = name[i];
        out.text[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return out;
}

// Entries read from a saved game need not hold a terminator: compare at most
// the 14 bytes of the field.
bool same_name(const VariableEntry& entry, const VariableName& name) {
    for (size_t i = 0; i < VARIABLE_NAME_SIZE; ++i) {
        if (entry.name[i] != name.text[i]) return false;
        if (entry.name[i] == 0) return true;
    }
    return true;
}

struct Table {
    VariableEntry* entries;
    int count;
};

Table table_for(const VariableName& name, int depth) {
    InterpreterState& s = interpreter;
    if (name.text[0] == '@') return {s.globals, GLOBAL_VARIABLES};
    if (depth < 0 || depth >= MAX_DEPTH) return {nullptr, 0};
    return {s.locals[depth], LOCAL_VARIABLES};
}

}  // namespace

uint16_t get_variable(const char* name, int depth) {
    VariableName key = normalised(name);
    Table t = table_for(key, depth);
    for (int i = 0; i < t.count; ++i) {
        if (same_name(t.entries[i], key)) return t.entries[i].value;
    }
    return 0;
}

void set_variable(const char* name, int32_t value, int depth) {
    VariableName key = normalised(name);
    Table t = table_for(key, depth);
    uint16_t stored = static_cast<uint16_t>(static_cast<uint32_t>(value));
    for (int i = 0; i < t.count; ++i) {
        VariableEntry& e = t.entries[i];
        if (e.value == 0) e.name[0] = 0;  // a zero value frees its entry on the way
        if (same_name(e, key)) {
            e.value = stored;
            return;
        }
    }
    for (int i = 0; i < t.count; ++i) {
        VariableEntry& e = t.entries[i];
        if (e.name[0] != 0) continue;
        std::memcpy(e.name, key.text, VARIABLE_NAME_SIZE);
        e.value = stored;
        return;
    }
}

void clear_locals(int depth) {
    if (depth < 0 || depth >= MAX_DEPTH) return;
    std::memset(interpreter.locals[depth], 0, sizeof interpreter.locals[depth]);
}
