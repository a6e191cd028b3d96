// Script variables: named unsigned 16-bit values in one global table and one
// local table per nesting depth.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int GLOBAL_VARIABLES = 128;
constexpr int LOCAL_VARIABLES = 64;
constexpr size_t VARIABLE_NAME_SIZE = 14;  // 13 characters and the terminator
constexpr size_t VARIABLE_ENTRY_SIZE = 16;

// One table entry. Free when name[0] is 0; a value of 0 counts as absent.
// Saved games and the system data file store it as 14 name bytes and the
// value little-endian (see saves/save_record.h for the byte form).
struct VariableEntry {
    char name[VARIABLE_NAME_SIZE];
    uint16_t value;
};

// The value of the variable, 0 when absent. Names starting with '@' are
// global (depth is ignored); all others belong to the table of that depth.
uint16_t get_variable(const char* name, int depth);
// Stores the low 16 bits of value. A full table drops the store silently.
void set_variable(const char* name, int32_t value, int depth);
// All 64 entries of that depth's local table become zero.
void clear_locals(int depth);
