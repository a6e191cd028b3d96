// The fetch-dispatch loop, the operand readers and the nesting depths.
#include "scenario/interpreter.h"

#include <cstdio>
#include <cstring>

#include "host/host.h"
#include "resources/program.h"
#include "saves/save_record.h"
#include "scenario/backlog.h"
#include "scenario/instructions.h"
#include "scenario/loader.h"
#include "scenario/message_window.h"
#include "scenario/scene.h"

// Executes the loaded scenario's byte code: run_interpreter repeats execute_one, which decodes the
// instruction at pc, copies its fixed operands, moves pc past them and calls the handler.
// Position, frames and flags live in this one global, while the code bytes come from the scenario
// buffer, with pc counted from code_start. A nested level gets its frame from enter_depth and
// gives it back in leave_depth. Failures go through scenario_fault, whose faulted flag makes the
// running levels return.
InterpreterState interpreter;

// The first fault wins: a later one, raised while the levels unwind, shows no second box. The flag
// holds until reset_interpreter_state or clear_interpreter clears it.
void scenario_fault(const char* reason) {
    InterpreterState& s = interpreter;
    if (s.faulted) return;
    s.faulted = true;
    s.fault_reason = reason;
    s.stop_flag = true;
    char where[16] = "";
    // While a file is being loaded pc is PC_NONE, and the message names the file without an
    // offset. A pc of 0x1A2 is shown as " @ 01A2".
    if (s.pc != PC_NONE) std::snprintf(where, sizeof where, " @ %04X", s.pc & 0xFFFFu);
    char text[256];
    std::snprintf(text, sizeof text, "%s\n%s%s: %s", SJ("シナリオを続けられません。"),
                  scenario.current_scenario, where, reason);
    host_log("scenario: stopped: %s", reason);
    show_error(text);
}

uint8_t peek_byte(uint32_t offset) {
    size_t at = scenario.code_start + offset;
    return at < scenario.size ? scenario.buffer[at] : 0;
}

uint8_t read_byte() {
    InterpreterState& s = interpreter;
    size_t at = scenario.code_start + s.pc;
    if (at >= scenario.size) {
        scenario_fault("code offset outside the file");
        return 0;
    }
    s.pc += 1;
    return scenario.buffer[at];
}

// Bytes 34 12 give 0x1234. Two statements fix the order of the reads, which a single expression
// would leave open.
uint16_t read_word() {
    uint8_t low = read_byte();
    uint8_t high = read_byte();
    return static_cast<uint16_t>(low | high << 8);
}

const char* read_string() {
    InterpreterState& s = interpreter;
    // Emptied first, so that both failure paths below return an empty string; they also leave pc
    // at the start of the operand.
    s.string_buffer[0] = 0;
    size_t start = scenario.code_start + s.pc;
    size_t avail = start < scenario.size ? scenario.size - start : 0;
    const void* end = avail ? std::memchr(scenario.buffer + start, 0, avail) : nullptr;
    if (!end) {
        scenario_fault("string runs past the end of the file");
        return s.string_buffer;
    }
    size_t length = static_cast<size_t>(static_cast<const uint8_t*>(end) - (scenario.buffer + start));
    // 255 characters and their zero byte just fill the buffer; a length of 256 is refused.
    if (length >= STRING_OPERAND_SIZE) {
        scenario_fault("string operand longer than 255 bytes");
        return s.string_buffer;
    }
    std::memcpy(s.string_buffer, scenario.buffer + start, length + 1);
    s.pc += static_cast<uint32_t>(length + 1);
    return s.string_buffer;
}

bool enter_depth() {
    InterpreterState& s = interpreter;
    // Depths run from 0 to 7: at depth 7 the sum is 8 and the call fails with nothing changed.
    if (s.depth + 1 >= MAX_DEPTH) {
        scenario_fault("more than 8 nested levels");
        return false;
    }
    s.depth += 1;
    std::memset(&s.frames[s.depth], 0, sizeof s.frames[s.depth]);
    clear_locals(s.depth);
    // Stored after the memset, which would wipe it. leave_depth puts pc back here, wherever the
    // nested level has moved it.
    s.frames[s.depth].return_offset = static_cast<uint16_t>(s.pc);
    return true;
}

void leave_depth() {
    InterpreterState& s = interpreter;
    if (s.depth == 0) return;
    s.pc = s.frames[s.depth].return_offset;
    s.depth -= 1;
}

void clear_interpreter() { interpreter = InterpreterState{}; }

// Does not assign the step limits, so a budget set before the game starts stays in force.
void reset_interpreter_state() {
    InterpreterState& s = interpreter;
    s.repeat_flag = false;
    s.return_flag = false;
    s.return_value = 0;
    s.faulted = false;
    s.fault_reason = nullptr;
    s.depth = 0;
    MessageWindowParams& p = message_window.params;
    p.menu_x = 39;
    p.menu_y = 15;
    p.menu_style = 1;
    reset_message_window();
    reset_scene_flags();
    clear_backlog();  // a new game's or a loaded game's messages only
    if (!scenario.buffer) allocate_scenario_buffer();
    clear_globals();
}

void take_snapshot() {
    InterpreterState& s = interpreter;
    SaveRecord& r = current_snapshot;
    std::memcpy(r.signature, save_signature(), SAVE_SIGNATURE_SIZE);
    r.window = message_window.params;
    std::memcpy(r.globals, s.globals, sizeof r.globals);
    // Only the locals of depth 0 are kept, which matches the resume: load_scenario sets the depth
    // back to 0.
    std::memcpy(r.locals, s.locals[0], sizeof r.locals);
    // Inside a handler pc already stands past the fixed operands, so the saved game goes on with
    // what follows them.
    r.pc = static_cast<uint16_t>(s.pc);
    std::memset(r.current_scenario, 0, sizeof r.current_scenario);
    std::memcpy(r.current_scenario, scenario.current_scenario, SCENARIO_NAME_SIZE);
    r.scenario_mark = s.scenario_mark;
}

namespace {

// Takes the fixed operands of a decoded instruction in signature order and
// moves pc past them; 'e' and 'k' are left to the handler, which reads them
// while it evaluates. Stops the scenario where a read would fail, with pc
// where the failing read began.
bool take_operands(const DecodedInstruction& d, InstructionOperands* o) {
    InterpreterState& s = interpreter;
    o->count = 0;
    o->string_count = 0;
    // Steps over the opcode, and over the sub-opcode of opcode 11. With one 'o' operand, opcode 6
    // at 0x10 gives 0x11 here and 0x13 after the loop.
    s.pc = d.offset + (d.opcode == OP_EXTENDED ? 2 : 1);
    for (const char* form = d.info->signature; *form; ++form) {
        if (*form == OPERAND_EXPRESSION || *form == OPERAND_ITEM) break;
        int i = o->count;
        // The decoder counts whole operands only, so running out of them before the signature ends
        // means that the code was cut off.
        if (i >= d.operand_count) {
            s.pc = d.stop_offset;
            scenario_fault(d.stop == DECODE_STRING_UNTERMINATED ? "string runs past the end of the file"
                                                                : "code offset outside the file");
            return false;
        }
        const DecodedOperand& operand = d.operands[i];
        o->count += 1;
        o->offset[i] = operand.offset;
        o->value[i] = operand.value;
        if (*form == OPERAND_STRING) {
            // The length includes the zero byte, so 256 still fits and the copy below is
            // terminated.
            if (operand.length > STRING_OPERAND_SIZE) {
                scenario_fault("string operand longer than 255 bytes");
                return false;
            }
            std::memcpy(o->text[o->string_count++], scenario_code() + operand.offset, operand.length);
        }
        s.pc = operand.offset + operand.length;
    }
    return true;
}

void log_pending(const InstructionInfo& info, const InstructionOperands& o) {
    char line[1024];
    format_instruction(info, o, line, sizeof line);
    host_log("scenario: %s", line);
}

void execute_one() {
    // The count is taken before the instruction runs: a budget of 3 lets two run and stops at the
    // third. Zero is tested first because it means no limit and must not wrap around.
    if (interpreter.step_budget != 0 && --interpreter.step_budget == 0) {
        scenario_fault(STEP_BUDGET_USED_UP);
        return;
    }
    if (interpreter.still_step_limit != 0) {
        uint32_t now = host_tick_count_ms();
        // A changed tick count starts a new count at 0, so the limit applies only to instructions
        // run within one and the same tick.
        if (now != interpreter.still_since_ms) {
            interpreter.still_since_ms = now;
            interpreter.still_steps = 0;
        } else if (++interpreter.still_steps >= interpreter.still_step_limit) {
            scenario_fault(STILL_STEP_LIMIT_REACHED);
            return;
        }
    }
    DecodedInstruction d;
    if (!decode_instruction(scenario_code(), scenario_code_size(), interpreter.pc, &d)) {
        scenario_fault("code offset outside the file");
        return;
    }
    // Must precede the test of d.info: an opcode 11 whose sub-opcode byte is missing would
    // otherwise pass as an instruction without effect.
    if (d.opcode == OP_EXTENDED && d.sub_opcode == NO_SUB_OPCODE) {
        interpreter.pc = d.stop_offset;
        scenario_fault("code offset outside the file");
        return;
    }
    if (!d.info) {  // outside the table: no effect
        interpreter.pc = d.offset + d.length;
        return;
    }
    InstructionOperands o;
    // Runs before the handler, so that a handler can jump by overwriting pc without the move past
    // the operands undoing it.
    if (!take_operands(d, &o)) return;
    if (d.info->handler)
        d.info->handler(o);
    else
        log_pending(*d.info, o);
}

// Carries out a scenario switch or a game load at depth 0.
void reload_at_depth_zero() {
    if (interpreter.reload_request == RELOAD_LOAD_GAME)
        continue_at_snapshot();
    else
        load_scenario(scenario.current_scenario);
}

}  // namespace

void continue_at_snapshot() {
    load_scenario(scenario.current_scenario);
    if (interpreter.faulted) return;
    // Replaces the entry label's offset that load_scenario has just put in pc, so it has to follow
    // the load. After a failed load the return above keeps pc at PC_NONE.
    interpreter.pc = current_snapshot.pc;
    clear_backlog();
    show_base_picture("@A:WAKU.EDO", 0, 0);
}

int32_t run_interpreter() {
    InterpreterState& s = interpreter;
    // Remembered so that a nested run leaves open a window that its caller was already using.
    bool window_was_open = message_window_is_open();
    for (;;) {
        // A stopped scenario runs nothing more, whoever calls in again, and
        // keeps its stop flag so that every caller unwinds as well.
        if (s.faulted) return -1;
        s.stop_flag = false;
        s.reload_request = RELOAD_NONE;
        // Expression operands and open blocks do not carry over into a new run or a reloaded file.
        current_frame().operand_count = 0;
        current_frame().block_depth = 0;
        for (;;) {
            if (s.pc == PC_NONE || s.faulted) return -1;
            execute_one();
            // Tested before level_must_end, which would also end depth 0 on a pending reload.
            // Deeper levels do end there and leave the request set, until control is back at depth
            // 0.
            if (!s.faulted && s.depth == 0 && s.reload_request != RELOAD_NONE) {
                reload_at_depth_zero();
                break;  // back to the clearing of the flags
            }
            if (level_must_end()) {
                if (!window_was_open) close_message_window();
                // A return ends one level only, so its flag is cleared here; stop_flag and
                // reload_request stay set for the caller to see.
                s.return_flag = false;
                return s.faulted ? -1 : s.return_value;
            }
        }
    }
}
