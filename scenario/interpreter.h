// The scenario interpreter: program counter, one frame per nesting depth
// (operand stack, open blocks), the variable tables and the flags that tell
// each level when to return.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scenario/variables.h"

constexpr uint16_t PC_NONE = 0xFFFF;
constexpr int MAX_DEPTH = 8;
constexpr int OPERAND_STACK_SIZE = 24;
constexpr int BLOCK_STACK_SIZE = 7;
constexpr size_t STRING_OPERAND_SIZE = 256;

enum ReloadRequest : int {
    RELOAD_NONE = 0,
    RELOAD_SWITCH_FILE = 1,  // load current_scenario from its "MAIN"
    RELOAD_LOAD_GAME = 2,    // load the saved game now in the current SaveRecord
};

struct BlockEntry {
    uint16_t continue_offset;
    int32_t saved_result;
};

struct InterpreterFrame {
    int32_t operands[OPERAND_STACK_SIZE];
    int operand_count;
    int32_t expression_result;
    BlockEntry blocks[BLOCK_STACK_SIZE];  // blocks[k - 1] is the k-th open block
    int block_depth;
    uint16_t return_offset;
};

struct InterpreterState {
    uint32_t pc;  // wider than a code offset, so that reading past 0xFFFF is seen
    int depth;
    InterpreterFrame frames[MAX_DEPTH];
    VariableEntry globals[GLOBAL_VARIABLES];
    VariableEntry locals[MAX_DEPTH][LOCAL_VARIABLES];
    // Kept in step with the tables by the variable store; whatever writes a
    // table whole goes through clear_globals, clear_locals or load_variables.
    GlobalVariableIndex global_index;
    LocalVariableIndex local_index[MAX_DEPTH];
    bool stop_flag;
    ReloadRequest reload_request;
    bool return_flag;
    bool repeat_flag;
    int32_t return_value;
    uint16_t pending_item_text;
    uint16_t scenario_mark;
    char string_buffer[STRING_OPERAND_SIZE];
    // Set when the scenario broke one of the interpreter's limits; every
    // level then returns and nothing more runs until the next game starts.
    bool faulted;
    const char* fault_reason;  // ASCII, for tools and logs
    // Instructions left before the scenario is stopped; 0 = no limit. The
    // game runs without one; the headless runner and the fuzz targets set
    // one so that a scenario looping without ever waiting cannot hang them.
    uint64_t step_budget;
    // Instructions that may run while the tick count stands still before the
    // scenario is stopped (0 = no limit): the headless runner's clock moves
    // only when the game waits, so this ends a loop long before the budget.
    uint64_t still_step_limit;
    uint64_t still_steps;
    uint32_t still_since_ms;
};

extern InterpreterState interpreter;

inline InterpreterFrame& current_frame() { return interpreter.frames[interpreter.depth]; }

// Every field zero, as at program start (tests start from here).
void clear_interpreter();

// Prepares a new or resumed game: flags, depth 0, the choice-menu words, the
// message-window layout, the scenario buffer and an empty global table.
void reset_interpreter_state();
// Copies the live state into the current SaveRecord.
void take_snapshot();
// A loaded game goes on: current_scenario is loaded and pc becomes the
// snapshot's, over the base picture "@A:WAKU.EDO".
void continue_at_snapshot();
// Runs the current depth from pc until a level exit; -1 when it stops at
// PC_NONE, else return_value.
int32_t run_interpreter();

// Operand readers at pc. Reading outside the loaded file stops the scenario
// (and gives 0 or an empty string).
uint8_t read_byte();
uint16_t read_word();
// Gives the string buffer, holding the bytes up to the next zero byte.
const char* read_string();
// The byte at a code offset, without moving pc; 0 outside the file (no error).
uint8_t peek_byte(uint32_t offset);

// Nested levels for menus and block calls. enter_depth gives false (and
// stops the scenario) when all 8 depths are in use.
bool enter_depth();
void leave_depth();

// Stops the scenario because it broke a limit: an error box naming the file,
// the code offset and the reason (ASCII), once; then every level unwinds.
void scenario_fault(const char* reason);
inline constexpr char STEP_BUDGET_USED_UP[] = "instruction budget used up";
inline constexpr char STILL_STEP_LIMIT_REACHED[] = "instructions ran on without waiting";
// True when the interpreter should stop this level now.
inline bool level_must_end() {
    const InterpreterState& s = interpreter;
    return s.return_flag || s.stop_flag || s.reload_request != RELOAD_NONE || s.faulted;
}
