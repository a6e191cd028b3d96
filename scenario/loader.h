// Compiled scenario files: the scenario buffer, the loader, the label table.
//
// A decoded file is a u16 label count N, N label entries of six u16 words,
// then the code area; every code offset counts from the code area's first
// byte. On disk the same bytes may be wrapped as one compressed block.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t SCENARIO_BUFFER_SIZE = 49152;
constexpr size_t LABEL_ENTRY_SIZE = 12;
constexpr size_t SCENARIO_NAME_SIZE = 20;  // 19 characters and the terminator
constexpr const char* ENTRY_LABEL = "MAIN";
constexpr uint16_t CASE_DEFAULT = 0x8000;

enum LabelKind : uint16_t {
    KIND_LABEL = '[',
    KIND_CASE = 'S',
    KIND_OPEN = '{',
    KIND_CLOSE = '}',
    KIND_ITEM = 'I',
};

struct LabelEntry {
    uint16_t kind;       // an ASCII letter in the low byte
    uint16_t position;   // where the entry stands in the code
    uint16_t target;     // where execution continues when it is taken
    uint16_t value;      // case value; CASE_DEFAULT matches every value
    uint16_t text;       // code offset of its name or item text; 0 = none
    uint16_t condition;  // items: code offset of the condition; 0 = always
};

struct ScenarioFile {
    uint8_t* buffer;  // SCENARIO_BUFFER_SIZE bytes while a game runs, else null
    size_t size;      // bytes of the decoded file in the buffer
    uint16_t label_count;
    size_t code_start;  // 2 + 12 * label_count
    char current_scenario[SCENARIO_NAME_SIZE];
    int debug_mode;
};

extern ScenarioFile scenario;

// Loads the file and positions the interpreter at "MAIN". A file that
// cannot be used (decoded over 49152 bytes, a damaged block, a label table
// beyond the data) stops the scenario with an error box; pc is PC_NONE then.
void load_scenario(const char* path);
// The target of the first entry of any kind whose text equals name, or PC_NONE.
uint16_t find_label(const char* name);
// Starts a new game with the file and runs it until the interpreter returns.
void start_scenario(const char* path);

// Releases the buffer and forgets the loaded file (program start, tests).
void clear_scenario_file();
void allocate_scenario_buffer();
void release_scenario_buffer();

// Entry i of the label table (i < label_count).
LabelEntry label_entry(int index);

// The label table of a decoded file, as the loader takes it (also for the
// tools): the entry count and where the code area starts; false when the
// data is too short for its table (*count is still the count it gives).
bool read_label_table(const uint8_t* file, size_t size, uint16_t* count, size_t* code_start);
// Entry i of the label table at the start of a decoded file (i below its count).
LabelEntry read_label_entry(const uint8_t* file, int index);
// The NUL-terminated text at a code offset, or null when it does not end
// inside the file.
const char* scenario_text(uint32_t offset);
// The code area of the loaded file and its size in bytes (null and 0 without a file).
const uint8_t* scenario_code();
size_t scenario_code_size();
