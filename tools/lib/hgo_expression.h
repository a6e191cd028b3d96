// Expressions of the scenario language: infix with precedence in the
// source, postfix items in the byte code.
//
// From loosest to tightest: ||, &&, == !=, < > <= >=, + -, * /, then the
// prefix operators - and !, which the byte code lacks and which are built
// from the operators it has: -x is 0 - x and !x is x == 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/hgo_lexer.h"

// Parentheses and prefix operators nest at most this deep (the decompiler
// keeps to the same bound).
constexpr int HGO_EXPRESSION_NESTING_MAX = 100;

// A name an expression refers to (a menu), for the check that it exists.
struct HgoNameUse {
    std::string name;  // code page 932
    int column;
};

struct HgoExpressionError {
    std::string message;
    int column;
};

// Compiles tokens[*at…] up to the end of the line or a token that cannot
// continue the expression into items (without opcode 0 and without the end
// item); advances *at.
bool hgo_compile_expression(const std::vector<HgoToken>& tokens, size_t* at, std::vector<uint8_t>* items,
                            std::vector<HgoNameUse>* menus, HgoExpressionError* error);

// One operand as the byte code writes it after item 0x01 or opcode 1: a
// number, a variable or "choose NAME".
bool hgo_compile_operand(const std::vector<HgoToken>& tokens, size_t* at, std::vector<uint8_t>* bytes,
                         std::vector<HgoNameUse>* menus, HgoExpressionError* error);

// A name operand (label, menu, block): a word, a variable-like word or a
// quoted string, encoded as code page 932.
bool hgo_compile_name(const HgoToken& token, std::string* name, HgoExpressionError* error);

// The operator byte of a source operator ("==" gives '='); 0 if none.
uint8_t hgo_operator_byte(const std::string& symbol);
// The source operator of a byte; null if the byte is not an operator.
const char* hgo_operator_symbol(uint8_t op);

// The infix source of the items at code[at, at + length) (the end item
// last). False when they are not one well-formed postfix expression that
// compiles back to the same bytes.
bool hgo_decompile_expression(const uint8_t* code, size_t at, size_t length, std::string* source);
// The source of one operand of the given length (as for opcode 1).
bool hgo_decompile_operand(const uint8_t* code, size_t at, size_t length, std::string* source);
// Source for a name operand: bare when it is a plain name, else quoted.
std::string hgo_name_source(const uint8_t* name, size_t length);
