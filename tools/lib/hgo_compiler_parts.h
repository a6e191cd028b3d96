// The scenario compiler's own parts, shared by its files: hgo_compiler.cpp
// reads the statements of each line and dispatches their keywords,
// hgo_compiler_emit.cpp writes instructions and operands,
// hgo_compiler_blocks.cpp opens and closes blocks and makes the label
// table's entries, and hgo_compiler_resolve.cpp checks names and fills in
// anchors and fixups once the whole file is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "scenario/instructions.h"
#include "tools/lib/hgo_language.h"
#include "tools/lib/hgo_lexer.h"

namespace hgo_compile_detail {

struct Loc {
    int line;
    int column;
};

struct Entry {
    uint16_t kind, position, target, value, text, condition;
};

// A word operand or an entry field: a number, or an anchor plus a distance.
struct WordValue {
    std::string anchor;  // empty: a plain number
    long value;
    Loc loc;
};

struct ExplicitEntry {
    WordValue field[6];
};

// A label whose name is kept elsewhere in the code (*NAME &ANCHOR): its
// entry's text is resolved at the end and must read NAME.
struct NameAt {
    size_t entry;
    std::string name;
    WordValue anchor;
};

struct Fixup {
    size_t at;  // where the word goes in the code
    WordValue word;
};

enum ContextKind { CTX_IF, CTX_SWITCH, CTX_MENU, CTX_ITEM, CTX_BLOCK };

struct Context {
    ContextKind kind;
    Loc loc;
    std::string word;    // the keyword that opened it, for messages
    size_t jump_at = 0;  // the pending jump operand (if) or end operand (switch)
    uint8_t opcode = 0;  // OP_IF or OP_UNLESS
    bool has_else = false;
    bool elif_child = false;       // opened by elif: closed with its parent
    bool last_terminator = false;  // the last statement ended the level
    bool broken = false;           // its opening line had an error: only pairs with its end
    size_t case_body = SIZE_MAX;   // switch: where the body of its last case starts
};

struct NameUse {
    std::string name;
    Loc loc;
    bool label;  // goto: only labels; otherwise any entry of the table
};

struct Diagnostic {
    Loc loc;
    std::string message;
};

struct Compiler {
    std::string file;
    std::vector<Diagnostic> errors;
    std::vector<uint8_t> code;
    std::vector<Entry> entries;
    std::vector<ExplicitEntry> explicit_entries;
    std::vector<Loc> derived_locs;  // statements that made entries
    Loc first_explicit{0, 0};
    bool explicit_table = false;  // "table explicit": entries come from entry lines only
    std::vector<Context> stack;
    std::vector<NameUse> uses;
    std::map<std::string, Loc> defined_names;
    std::map<std::string, size_t> anchors;
    std::vector<Fixup> fixups;
    std::vector<NameAt> names_at;
    std::vector<std::pair<size_t, Loc>> statement_ends;

    // The line being compiled.
    int line = 0;
    std::vector<HgoToken> tokens;
    size_t at = 0;
};

// Diagnostics, emission, tokens, expressions and commands (hgo_compiler_emit.cpp)
void error_at(Compiler& c, Loc loc, const std::string& message);
void report(const Compiler& c, std::vector<std::string>* errors);
bool fail(Compiler& c, int column, const std::string& message);
size_t here(const Compiler& c);
void emit(Compiler& c, uint8_t b);
void emit_word(Compiler& c, unsigned w);
void patch_word(Compiler& c, size_t at, size_t value);
void emit_bytes(Compiler& c, const std::string& s);
bool emit_string(Compiler& c, const std::string& s, int column);
Context* top(Compiler& c);
void set_last_terminator(Compiler& c, bool terminator);
bool inside(const Compiler& c, ContextKind kind);
void add_entry(Compiler& c, uint16_t kind, size_t position, size_t target, uint16_t value, size_t text,
               size_t condition, int column);
const HgoToken& peek(const Compiler& c);
bool at_end(const Compiler& c);
bool is_symbol(const HgoToken& t, const char* s);
bool is_word(const HgoToken& t, const char* s);
bool expect_end(Compiler& c);
void skip_comma(Compiler& c);
bool read_number(Compiler& c, long min, long max, long* value);
bool read_word_value(Compiler& c, WordValue* w);
void emit_word_value(Compiler& c, const WordValue& w);
bool read_string_operand(Compiler& c, std::string* s, int* column);
bool read_name(Compiler& c, std::string* name, int* column);
bool compile_items(Compiler& c);
bool compile_optional_expression(Compiler& c);
// word: the command's (its bounds apply); null for "op".
bool compile_operands(Compiler& c, const InstructionInfo& info, const char* word);
void emit_opcode(Compiler& c, const InstructionInfo& info);
bool compile_command(Compiler& c, const HgoWord& word);
bool compile_raw_op(Compiler& c);

// Blocks, labels, menus and the low-level forms (hgo_compiler_blocks.cpp)
void open_context(Compiler& c, ContextKind kind, const char* word, int column);
void start_else(Compiler& c, Context& x);
bool compile_if(Compiler& c, uint8_t opcode, const char* word, int column, bool elif_child);
bool compile_else(Compiler& c, bool elif, int column);
void close_if(Compiler& c);
bool compile_end(Compiler& c, int column);
void emit_case_end(Compiler& c, Context* x);
bool compile_switch(Compiler& c, int column);
bool compile_case(Compiler& c, bool is_default, int column);
bool emit_marker(Compiler& c, uint8_t marker, const std::string& name, int column, size_t* text);
bool check_menu_name(Compiler& c, const std::string& name, int column);
bool define_name(Compiler& c, const std::string& name, int column);
bool compile_label(Compiler& c, const HgoLine& line, size_t start);
bool definition_allowed(Compiler& c, const char* word, int column);
bool compile_menu(Compiler& c, int column);
bool compile_item(Compiler& c, int column);
bool compile_block(Compiler& c, int column);
bool compile_bytes(Compiler& c, const HgoLine& line, size_t start);
bool compile_text(Compiler& c);
bool compile_entry(Compiler& c, int column);
bool compile_anchor(Compiler& c, const HgoLine& line, size_t start);

// Statements, lines and the source's encoding (hgo_compiler.cpp)
bool compile_message(Compiler& c, const HgoLine& line, size_t start);
bool compile_assignment(Compiler& c);
bool compile_with_result(Compiler& c, uint8_t sub);
bool compile_again(Compiler& c);
bool compile_simple(Compiler& c, const std::vector<uint8_t>& bytes);
bool compile_push(Compiler& c);
bool compile_apply(Compiler& c);
bool compile_store(Compiler& c);
size_t edit_distance(const std::string& a, const std::string& b);
std::string unknown_word_hint(const std::string& word, bool prose);
bool compile_keyword(Compiler& c, const std::string& word, int column);
void compile_statement(Compiler& c, const HgoLine& line, size_t start);
void compile_line(Compiler& c, const HgoLine& raw);
size_t utf8_sequence(const unsigned char* s, size_t n);
bool looks_like_cp932(const unsigned char* s, size_t n);
bool check_encoding(Compiler& c, const char* source, size_t size);

// The end of the file: names, anchors, fixups and the size (hgo_compiler_resolve.cpp)
void check_open_blocks(Compiler& c);
std::string entry_text(const Compiler& c, const Entry& e);
void check_names(Compiler& c);
bool finds_by_name_only(uint16_t kind);
void check_items_before_names(Compiler& c);
bool resolve(Compiler& c, const WordValue& w, uint16_t* out);
void resolve_names_at(Compiler& c);
void resolve_explicit_table(Compiler& c);
void check_size(Compiler& c);
void put_word(std::vector<uint8_t>* out, uint16_t w);

}  // namespace hgo_compile_detail
