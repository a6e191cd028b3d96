// Postfix expressions over the current frame's operand stack.
#pragma once

#include <cstdint>

// Empties the operand stack and reads items at pc up to the end item. Gives
// expression_result, or -1 after an invalid item ("Internal Error!" on
// standard output; expression_result keeps its value).
int32_t evaluate_expression();
// Reads one operand kind and its bytes at pc and pushes the value. A kind
// outside the table pushes nothing and is not consumed.
void push_operand();
// Applies the operator byte to the two top operands.
void apply_operator(uint8_t op);
// expression_result := the top operand (nothing on an empty stack).
void take_top_operand();
// The value of a two-operand operator; *known is false for a byte that is
// not an operator.
int32_t operate(uint8_t op, int32_t a, int32_t b, bool* known);
