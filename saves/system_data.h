// The system data file novacon.sav: values that outlive a single game, above
// all the "@END_" variables that record the endings reached, in a copy of
// the global variable table (2058 bytes, little-endian).
#pragma once

#include <cstddef>
#include <cstdint>

#include "scenario/variables.h"

constexpr size_t SYSTEM_DATA_SIZE = 2058;
constexpr size_t SYSTEM_DATA_TAG_SIZE = 8;
constexpr size_t SYSTEM_OFFSET_FLAG = 8;
constexpr size_t SYSTEM_OFFSET_GLOBALS = 10;
static_assert(SYSTEM_OFFSET_GLOBALS + GLOBAL_VARIABLES * VARIABLE_ENTRY_SIZE == SYSTEM_DATA_SIZE);
constexpr const char* SYSTEM_DATA_FILE = "novacon.sav";

struct SystemData {
    char tag[SYSTEM_DATA_TAG_SIZE];  // "." and "カレム" in Shift-JIS, then a NUL
    uint16_t flag;                   // 0, or 1 once a scenario set it
    VariableEntry globals[GLOBAL_VARIABLES];
};
static_assert(sizeof(SystemData) == SYSTEM_DATA_SIZE);

// The seven tag bytes and the terminator.
const char* system_data_tag();

void write_system_record(const SystemData& data, uint8_t out[SYSTEM_DATA_SIZE]);
void read_system_record(const uint8_t in[SYSTEM_DATA_SIZE], SystemData* data);

// The record kept for the whole run, read and written in place.
SystemData& system_data();
// Back to the tag and zeros, as at program start (tests).
void reset_system_data();

// Replaces the record with novacon.sav when the file is whole and carries
// the tag; false (record unchanged, nothing shown) otherwise.
bool load_system_data();
// Writes the record to novacon.sav safely: 0 = written; 1 = failed, the
// player has been told and the old file is as it was.
int write_system_data();
// The low 16 bits of value into the flag; the file is not written.
void set_system_flag(int32_t value);
