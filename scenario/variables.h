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

// Beside each table, what a walk from the first entry would find, so that a
// lookup costs the same in a full table as in an empty one: for every hash
// bucket of names the entries whose name falls in it, and which entries are
// named and which of those hold 0 (a store frees those it passes). All zero
// is the index of an all-zero table.
constexpr int VARIABLE_BUCKETS = 128;
template <int ENTRIES>
struct VariableIndex {
    static constexpr int WORDS = ENTRIES / 64;
    uint64_t bucket[VARIABLE_BUCKETS][WORDS];
    uint64_t named[WORDS];        // name[0] != 0
    uint64_t zero_valued[WORDS];  // named and holding 0
    uint8_t bucket_of[ENTRIES];   // its bucket + 1; 0 for an entry no name can match
};
using GlobalVariableIndex = VariableIndex<GLOBAL_VARIABLES>;
using LocalVariableIndex = VariableIndex<LOCAL_VARIABLES>;

// The value of the variable, 0 when absent. Names starting with '@' are
// global (depth is ignored); all others belong to the table of that depth.
uint16_t get_variable(const char* name, int depth);
// Stores the low 16 bits of value. A full table drops the store silently.
void set_variable(const char* name, int32_t value, int depth);
// All 64 entries of that depth's local table become zero.
void clear_locals(int depth);
// The global table becomes all zero.
void clear_globals();
// The global table and the depth-0 locals become copies of these (a saved
// game being loaded).
void load_variables(const VariableEntry* globals, const VariableEntry* depth0_locals);

// The walk over one table that the index stands in for, as the lookups and
// stores were first written; tests and fuzz targets compare the two.
uint16_t get_variable_walking(const VariableEntry* table, int count, const char* name);
void set_variable_walking(VariableEntry* table, int count, const char* name, int32_t value);
