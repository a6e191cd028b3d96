#include "scenario/save_points.h"

#include <cstring>

#include "saves/save_slots.h"
#include "saves/system_data.h"
#include "scenario/interpreter.h"
#include "scenario/variables.h"

int merge_end_flags() {
    if (!load_system_data()) return 1;
    for (const VariableEntry& stored : system_data().globals) {
        if (std::strncmp(stored.name, "@END_", 5) != 0) continue;
        // The stored name need not end inside its field.
        char name[VARIABLE_NAME_SIZE + 1] = {};
        std::memcpy(name, stored.name, VARIABLE_NAME_SIZE);
        uint16_t live = get_variable(name, 0);
        if (stored.value > live) set_variable(name, stored.value, 0);
    }
    return 0;
}

// A snapshot is taken only at depth 0: a menu's item body cannot be resumed.
void ext_autosave(const InstructionOperands&) {
    if (interpreter.depth != 0) return;
    take_snapshot();
    save_game(AUTOSAVE_SLOT);
}

void ext_set_system_flag(const InstructionOperands&) {
    set_system_flag(1);
    write_system_data();
}

void ext_merge_end_flags(const InstructionOperands&) { merge_end_flags(); }

void ext_store_globals(const InstructionOperands&) {
    if (merge_end_flags() != 0) return;
    std::memcpy(system_data().globals, interpreter.globals, sizeof system_data().globals);
    write_system_data();
}
