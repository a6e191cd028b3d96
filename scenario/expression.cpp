/*
 * Runs postfix arithmetic straight from the bytecode at the interpreter's pc. Operands go onto the
 * current frame's stack, an operator replaces the top two with one value, and the end item copies
 * the top into the frame's expression_result, which later instructions such as set, if and switch
 * read. The push, operator and result steps also serve as instructions of their own, so the stack
 * keeps its operands between calls until an evaluation or a reset item empties it.
 */
#include "scenario/expression.h"

#include <climits>

#include "host/host.h"
#include "scenario/instructions.h"
#include "scenario/interpreter.h"
#include "scenario/menu_block.h"
#include "scenario/variables.h"

namespace {

void push(int32_t value) {
    InterpreterFrame& f = current_frame();
    if (f.operand_count >= OPERAND_STACK_SIZE) {
        scenario_fault("more than 24 operands on the expression stack");
        return;
    }
    f.operands[f.operand_count++] = value;
}

}  // namespace

int32_t operate(uint8_t op, int32_t a, int32_t b, bool* known) {
    // Arithmetic wraps at 32 bits.
    uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
    *known = true;
    switch (op) {
    case '+': return static_cast<int32_t>(ua + ub);
    case '-': return static_cast<int32_t>(ua - ub);
    case '*': return static_cast<int32_t>(ua * ub);
    case '/':
        // The divisor comes from script data: dividing by zero gives 0, and
        // the one quotient that overflows wraps as the arithmetic does.
        if (b == 0) return 0;
        // In C++ this division is undefined, and on x86 it traps, so it must be caught before the
        // one below.
        if (a == INT32_MIN && b == -1) return INT32_MIN;
        return a / b;
    case '=': return a == b;
    case '!': return a != b;
    case '<': return a < b;
    case '>': return a > b;
    case ',': return a <= b;
    case '.': return a >= b;
    case '&': return a != 0 && b != 0;
    case '|': return a != 0 || b != 0;
    default: *known = false; return 0;
    }
}

void push_operand() {
    InterpreterState& s = interpreter;
    uint8_t kind = peek_byte(s.pc);
    switch (kind) {
    case OPERAND_MENU: {
        // Only the kind byte is skipped, because the menu's name follows it. A variable's kind
        // byte is the first character of its name, so the cases below leave pc alone.
        s.pc += 1;
        push(run_menu_block(read_string()));
        return;
    }
    case OPERAND_GLOBAL:
    case OPERAND_LOCAL: {
        const char* name = read_string();
        push(get_variable(name, s.depth));
        return;
    }
    case OPERAND_NUMBER:
        s.pc += 1;
        push(read_word());
        return;
    default: return;  // not consumed: read next as an item or an instruction
    }
}

void apply_operator(uint8_t op) {
    InterpreterFrame& f = current_frame();
    // Compiled expressions always have two operands here; with fewer the
    // operator does nothing rather than read below the stack.
    if (f.operand_count < 2) return;
    bool known = false;
    // The right operand was pushed last: 7, 2 and '-' give a = 7, b = 2 and the result 5.
    int32_t a = f.operands[f.operand_count - 2], b = f.operands[f.operand_count - 1];
    int32_t r = operate(op, a, b, &known);
    if (!known) return;
    f.operand_count -= 1;
    f.operands[f.operand_count - 1] = r;
}

void take_top_operand() {
    InterpreterFrame& f = current_frame();
    if (f.operand_count > 0) f.expression_result = f.operands[f.operand_count - 1];
}

int32_t evaluate_expression() {
    InterpreterState& s = interpreter;
    current_frame().operand_count = 0;
    for (;;) {
        // Tested before each item, because pushing an operand can fault the scenario or run a
        // whole menu.
        if (s.faulted) return -1;
        uint8_t item = read_byte();
        switch (item) {
        case ITEM_RESET: current_frame().operand_count = 0; break;
        case ITEM_OPERAND: push_operand(); break;
        case ITEM_OPERATOR: apply_operator(read_byte()); break;
        case ITEM_END: take_top_operand(); return current_frame().expression_result;
        default: host_write_stdout("Internal Error!\n"); return -1;
        }
    }
}
