// The saved-game record: the current snapshot kept in memory and the exact
// content of a save file (3142 bytes, little-endian).
#pragma once

#include <cstddef>
#include <cstdint>

#include "scenario/message_window.h"
#include "scenario/variables.h"

constexpr size_t SAVE_RECORD_SIZE = 3142;
constexpr size_t SAVE_SIGNATURE_SIZE = 12;
constexpr size_t SAVE_DATE_SIZE = 9;
constexpr size_t SAVE_TIME_SIZE = 9;
constexpr size_t SAVE_PATH_SIZE = 20;

// Byte offsets of the fields in the file form.
constexpr size_t SAVE_OFFSET_SIGNATURE = 0;
constexpr size_t SAVE_OFFSET_DATE = 12;
constexpr size_t SAVE_OFFSET_TIME = 21;
constexpr size_t SAVE_OFFSET_WINDOW = 30;
constexpr size_t SAVE_OFFSET_GLOBALS = 46;
constexpr size_t SAVE_OFFSET_LOCALS = 2094;
constexpr size_t SAVE_OFFSET_PC = 3118;
constexpr size_t SAVE_OFFSET_PATH = 3120;
constexpr size_t SAVE_OFFSET_MARK = 3140;
static_assert(SAVE_OFFSET_WINDOW + 16 == SAVE_OFFSET_GLOBALS);
static_assert(SAVE_OFFSET_GLOBALS + 128 * VARIABLE_ENTRY_SIZE == SAVE_OFFSET_LOCALS);
static_assert(SAVE_OFFSET_LOCALS + 64 * VARIABLE_ENTRY_SIZE == SAVE_OFFSET_PC);
static_assert(SAVE_OFFSET_MARK + 2 == SAVE_RECORD_SIZE);

struct SaveRecord {
    char signature[SAVE_SIGNATURE_SIZE];  // "ネリカヤSAV" in Shift-JIS and a NUL
    char date[SAVE_DATE_SIZE];            // YY/MM/DD
    char time[SAVE_TIME_SIZE];            // HH:MM:SS
    MessageWindowParams window;
    VariableEntry globals[GLOBAL_VARIABLES];
    VariableEntry locals[LOCAL_VARIABLES];  // depth 0
    uint16_t pc;
    char current_scenario[SAVE_PATH_SIZE];
    uint16_t scenario_mark;
};
// The fields have no padding between them, so the record in memory has the
// size of its file form; files are still read and written field by field.
static_assert(sizeof(SaveRecord) == SAVE_RECORD_SIZE);

// The current snapshot, zeroed at program start.
extern SaveRecord current_snapshot;
void reset_save_snapshot();

// The 11 signature bytes and the terminator.
const char* save_signature();

void write_save_record(const SaveRecord& record, uint8_t out[SAVE_RECORD_SIZE]);
void read_save_record(const uint8_t in[SAVE_RECORD_SIZE], SaveRecord* record);

// One VariableEntry in its 16-byte file form; also used by the system data file.
void write_variable_entry(const VariableEntry& entry, uint8_t out[VARIABLE_ENTRY_SIZE]);
void read_variable_entry(const uint8_t in[VARIABLE_ENTRY_SIZE], VariableEntry* entry);
