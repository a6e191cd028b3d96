#include "tools/lib/hgo_compiler.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "host/host.h"
#include "scenario/instructions.h"
#include "scenario/loader.h"
#include "tools/lib/hgo_expression.h"
#include "tools/lib/hgo_lexer.h"
#include "tools/lib/hgo_language.h"
#include "tools/lib/hgo_text.h"

namespace {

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
    std::string word;       // the keyword that opened it, for messages
    size_t jump_at = 0;     // the pending jump operand (if) or end operand (switch)
    uint8_t opcode = 0;     // OP_IF or OP_UNLESS
    bool has_else = false;
    bool elif_child = false;     // opened by elif: closed with its parent
    bool last_terminator = false;  // the last statement ended the level
    bool broken = false;  // its opening line had an error: only pairs with its end
    size_t case_body = SIZE_MAX;  // switch: where the body of its last case starts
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

// ---------------------------------------------------------------------------
// Diagnostics and emission

void error_at(Compiler& c, Loc loc, const std::string& message) { c.errors.push_back({loc, message}); }

void report(const Compiler& c, std::vector<std::string>* errors) {
    std::vector<Diagnostic> sorted = c.errors;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return a.loc.line != b.loc.line ? a.loc.line < b.loc.line : a.loc.column < b.loc.column;
    });
    for (const Diagnostic& d : sorted) {
        if (errors->size() >= HGO_ERROR_MAX) break;
        errors->push_back(c.file + ":" + std::to_string(d.loc.line) + ":" + std::to_string(d.loc.column) +
                          ": " + d.message);
    }
}

bool fail(Compiler& c, int column, const std::string& message) {
    error_at(c, {c.line, column}, message);
    return false;
}

size_t here(const Compiler& c) { return c.code.size(); }
void emit(Compiler& c, uint8_t b) { c.code.push_back(b); }
void emit_word(Compiler& c, unsigned w) {
    emit(c, w & 0xFF);
    emit(c, (w >> 8) & 0xFF);
}
void patch_word(Compiler& c, size_t at, size_t value) {
    c.code[at] = value & 0xFF;
    c.code[at + 1] = (value >> 8) & 0xFF;
}
void emit_bytes(Compiler& c, const std::string& s) { c.code.insert(c.code.end(), s.begin(), s.end()); }

bool emit_string(Compiler& c, const std::string& s, int column) {
    if (s.size() >= STRING_OPERAND_SIZE) {
        return fail(c, column, "string of " + std::to_string(s.size()) + " bytes; at most " +
                                   std::to_string(STRING_OPERAND_SIZE - 1) + " fit");
    }
    emit_bytes(c, s);
    emit(c, 0);
    return true;
}

Context* top(Compiler& c) { return c.stack.empty() ? nullptr : &c.stack.back(); }

void set_last_terminator(Compiler& c, bool terminator) {
    // Only the body of an item or a block asks what its last statement was.
    if (Context* t = top(c)) t->last_terminator = terminator;
}

bool inside(const Compiler& c, ContextKind kind) {
    for (const Context& x : c.stack) {
        if (x.kind == kind) return true;
    }
    return false;
}

void add_entry(Compiler& c, uint16_t kind, size_t position, size_t target, uint16_t value,
               size_t text, size_t condition, int column) {
    c.entries.push_back({kind, static_cast<uint16_t>(position), static_cast<uint16_t>(target), value,
                         static_cast<uint16_t>(text), static_cast<uint16_t>(condition)});
    c.derived_locs.push_back({c.line, column});
}

// ---------------------------------------------------------------------------
// Tokens

const HgoToken& peek(const Compiler& c) { return c.tokens[c.at]; }

bool at_end(const Compiler& c) { return peek(c).type == TOKEN_END; }

bool is_symbol(const HgoToken& t, const char* s) { return t.type == TOKEN_SYMBOL && t.text == s; }
bool is_word(const HgoToken& t, const char* s) { return t.type == TOKEN_WORD && t.text == s; }

bool expect_end(Compiler& c) {
    if (at_end(c)) return true;
    return fail(c, peek(c).column, "unexpected '" + peek(c).text + "'");
}

void skip_comma(Compiler& c) {
    if (is_symbol(peek(c), ",")) ++c.at;
}

bool read_number(Compiler& c, long min, long max, long* value) {
    const HgoToken* t = &peek(c);
    int column = t->column;
    bool negative = false;
    if (is_symbol(*t, "-")) {
        negative = true;
        t = &c.tokens[++c.at];
    }
    if (t->type != TOKEN_NUMBER) return fail(c, t->column, "a number is expected");
    long v = negative ? -t->number : t->number;
    if (v < min || v > max) {
        return fail(c, column, "number " + std::string(negative ? "-" : "") + t->text +
                                   " is outside " + std::to_string(min) + ".." + std::to_string(max));
    }
    ++c.at;
    *value = v;
    return true;
}

// A word operand: a number (negative ones wrap to 16 bits) or &ANCHOR,
// &ANCHOR+N, &ANCHOR-N.
bool read_word_value(Compiler& c, WordValue* w) {
    const HgoToken& t = peek(c);
    w->loc = {c.line, t.column};
    w->anchor.clear();
    w->value = 0;
    if (t.type == TOKEN_ANCHOR) {
        w->anchor = t.text;
        ++c.at;
        if (is_symbol(peek(c), "+") || is_symbol(peek(c), "-")) {
            bool minus = is_symbol(peek(c), "-");
            ++c.at;
            long n = 0;
            if (!read_number(c, 0, 0xFFFF, &n)) return false;
            w->value = minus ? -n : n;
        }
        return true;
    }
    long v = 0;
    if (!read_number(c, -32768, 0xFFFF, &v)) return false;
    w->value = v & 0xFFFF;
    return true;
}

void emit_word_value(Compiler& c, const WordValue& w) {
    if (!w.anchor.empty()) c.fixups.push_back({here(c), w});
    emit_word(c, w.anchor.empty() ? static_cast<unsigned>(w.value) : 0);
}

bool read_string_operand(Compiler& c, std::string* s, int* column) {
    const HgoToken& t = peek(c);
    *column = t.column;
    if (t.type == TOKEN_END) return fail(c, t.column, "a string is expected");
    HgoExpressionError e;
    if (t.type == TOKEN_STRING) {
        HgoTextError te;
        if (!hgo_encode_quoted(t.text.data(), t.text.size(), s, &te)) {
            return fail(c, t.column + 1 + te.column, te.message);
        }
    } else if (!hgo_compile_name(t, s, &e)) {
        return fail(c, e.column, e.message);
    }
    ++c.at;
    return true;
}

bool read_name(Compiler& c, std::string* name, int* column) {
    const HgoToken& t = peek(c);
    *column = t.column;
    HgoExpressionError e;
    if (t.type == TOKEN_END) return fail(c, t.column, "a name is expected");
    if (!hgo_compile_name(t, name, &e)) return fail(c, e.column, e.message);
    ++c.at;
    return true;
}

// ---------------------------------------------------------------------------
// Expressions

bool compile_items(Compiler& c) {
    std::vector<uint8_t> items;
    std::vector<HgoNameUse> menus;
    HgoExpressionError e;
    if (!hgo_compile_expression(c.tokens, &c.at, &items, &menus, &e)) return fail(c, e.column, e.message);
    if (!expect_end(c)) return false;
    c.code.insert(c.code.end(), items.begin(), items.end());
    emit(c, ITEM_END);
    for (const HgoNameUse& m : menus) c.uses.push_back({m.name, {c.line, m.column}, false});
    return true;
}

// Opcode 0 and the expression, when the line has one.
bool compile_optional_expression(Compiler& c) {
    if (at_end(c)) return true;
    emit(c, OP_EXPRESSION);
    return compile_items(c);
}

// ---------------------------------------------------------------------------
// Commands with operands in the order of the instruction table

bool compile_operands(Compiler& c, const InstructionInfo& info, int optional, const char* word = nullptr,
                      size_t string_max = 0) {
    const char* sig = info.signature;
    size_t count = std::strlen(sig);
    // How many operands the word takes, for a line with too few or too many.
    auto takes = [&]() {
        size_t least = count - static_cast<size_t>(optional);
        std::string n = least == count ? std::to_string(count) : std::to_string(least) + " to " + std::to_string(count);
        return std::string("'") + word + "' takes " + n + (count == 1 ? " operand" : " operands");
    };
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) skip_comma(c);
        if (word && at_end(c) && count - i > static_cast<size_t>(optional) && sig[i] != OPERAND_EXPRESSION)
            return fail(c, peek(c).column, takes() + ", not " + std::to_string(i));
        if (at_end(c) && count - i <= static_cast<size_t>(optional)) {
            for (; i < count; ++i) {
                if (sig[i] == OPERAND_WORD || sig[i] == OPERAND_OFFSET) emit_word(c, 0);
                else emit(c, 0);
            }
            break;
        }
        if (sig[i] == OPERAND_WORD || sig[i] == OPERAND_OFFSET) {
            WordValue w;
            if (!read_word_value(c, &w)) return false;
            emit_word_value(c, w);
        } else if (sig[i] == OPERAND_BYTE) {
            long v = 0;
            if (!read_number(c, 0, 255, &v)) return false;
            emit(c, static_cast<uint8_t>(v));
        } else if (sig[i] == OPERAND_STRING) {
            std::string s;
            int column = 0;
            if (!read_string_operand(c, &s, &column)) return false;
            if (string_max && s.size() > string_max) {
                return fail(c, column, std::string("'") + word + "' keeps at most " + std::to_string(string_max) +
                                           " bytes of a name; this one has " + std::to_string(s.size()));
            }
            if (info.opcode == OP_EXTENDED && info.sub_opcode == HGO_SUB_JUMP && word &&
                !hgo_jump_name_fits(s.c_str())) {
                return fail(c, column, "the game keeps a scenario name of at most " +
                                           std::to_string(SCENARIO_NAME_SIZE - 1) +
                                           " characters with its extension .hgo");
            }
            if (!emit_string(c, s, column)) return false;
        } else if (sig[i] == OPERAND_EXPRESSION) {
            return compile_items(c);
        } else if (sig[i] == OPERAND_ITEM) {
            std::vector<HgoNameUse> menus;
            HgoExpressionError e;
            if (!hgo_compile_operand(c.tokens, &c.at, &c.code, &menus, &e)) return fail(c, e.column, e.message);
            for (const HgoNameUse& m : menus) c.uses.push_back({m.name, {c.line, m.column}, false});
        }
    }
    if (word && !at_end(c) && count > 0 && is_symbol(peek(c), ","))
        return fail(c, peek(c).column, takes() + "; this one has more");
    if (word && !at_end(c) && count == 0) return fail(c, peek(c).column, takes());
    return expect_end(c);
}

void emit_opcode(Compiler& c, const InstructionInfo& info) {
    emit(c, info.opcode);
    if (info.opcode == OP_EXTENDED) emit(c, static_cast<uint8_t>(info.sub_opcode));
}

bool compile_command(Compiler& c, const HgoCommandWord& word) {
    const InstructionInfo* info = find_instruction(word.opcode, word.sub_opcode);
    if (!info) return fail(c, peek(c).column, std::string("'") + word.word + "' has no instruction");
    size_t start = here(c);
    emit_opcode(c, *info);
    if (word.name_use != HGO_NAME_NONE && !at_end(c)) {
        // Only noted here; the operand itself is read and checked below.
        std::string name;
        HgoExpressionError e;
        if (hgo_compile_name(peek(c), &name, &e)) {
            c.uses.push_back({name, {c.line, peek(c).column}, word.name_use == HGO_NAME_LABEL});
        }
    }
    if (!compile_operands(c, *info, word.optional_operands, word.word, word.string_max)) {
        c.code.resize(start);
        return false;
    }
    set_last_terminator(c, word.ends_level);
    return true;
}

// op OPCODE [SUB] OPERANDS: any instruction, also those without a word.
bool compile_raw_op(Compiler& c) {
    long opcode = 0, sub = NO_SUB_OPCODE;
    if (!read_number(c, 0, 255, &opcode)) return false;
    if (opcode == OP_EXTENDED) {
        skip_comma(c);
        if (!read_number(c, 0, 255, &sub)) return false;
    }
    skip_comma(c);
    emit(c, static_cast<uint8_t>(opcode));
    if (opcode == OP_EXTENDED) emit(c, static_cast<uint8_t>(sub));
    const InstructionInfo* info = find_instruction(static_cast<uint8_t>(opcode), static_cast<int>(sub));
    if (!info) return expect_end(c);
    bool ok = compile_operands(c, *info, 0);
    set_last_terminator(c, false);
    return ok;
}

// ---------------------------------------------------------------------------
// Blocks

void open_context(Compiler& c, ContextKind kind, const char* word, int column) {
    set_last_terminator(c, false);
    Context x;
    x.kind = kind;
    x.loc = {c.line, column};
    x.word = word;
    c.stack.push_back(x);
}

// Ends the part of an if that runs when its test holds and starts the one
// that runs otherwise: 7, then the opposite test over the else part. The
// end-of-block instruction gives back the saved result, so the opposite
// test skips the else part after the then part ran.
void start_else(Compiler& c, Context& x) {
    emit(c, OP_END_BLOCK);
    patch_word(c, x.jump_at, here(c));
    emit(c, x.opcode == OP_IF ? OP_UNLESS : OP_IF);
    x.jump_at = here(c);
    emit_word(c, 0);
    x.has_else = true;
}

bool compile_if(Compiler& c, uint8_t opcode, const char* word, int column, bool elif_child) {
    if (!compile_optional_expression(c)) return false;
    emit(c, opcode);
    open_context(c, CTX_IF, word, column);
    c.stack.back().jump_at = here(c);
    c.stack.back().opcode = opcode;
    c.stack.back().elif_child = elif_child;
    emit_word(c, 0);
    return true;
}

bool compile_else(Compiler& c, bool elif, int column) {
    Context* x = top(c);
    const char* word = elif ? "elif" : "else";
    if (!x || x->kind != CTX_IF) return fail(c, column, std::string("'") + word + "' without 'if'");
    if (x->has_else) return fail(c, column, std::string("'") + word + "' after 'else'");
    if (x->broken) return true;
    start_else(c, *x);
    if (!elif) return expect_end(c);
    if (compile_if(c, OP_IF, "elif", column, true)) return true;
    open_context(c, CTX_IF, "elif", column);
    c.stack.back().broken = true;
    c.stack.back().elif_child = true;
    return false;
}

void close_if(Compiler& c) {
    for (;;) {
        Context x = c.stack.back();
        c.stack.pop_back();
        if (!x.broken) {
            emit(c, OP_END_BLOCK);
            patch_word(c, x.jump_at, here(c));
        }
        if (!x.elif_child) break;
    }
}

bool compile_end(Compiler& c, int column) {
    Context* x = top(c);
    if (!x) return fail(c, column, "'end' without an open block");
    if (!expect_end(c)) return false;
    if (x->broken && x->kind != CTX_IF) {
        c.stack.pop_back();
        return true;
    }
    switch (x->kind) {
        case CTX_IF: close_if(c); break;
        case CTX_SWITCH:
            if (here(c) == x->case_body) emit(c, HGO_EMPTY_CASE);
            add_entry(c, KIND_CLOSE, here(c), here(c), 0, 0, 0, column);
            emit(c, OP_BREAK);
            emit(c, BREAK_CASE);
            patch_word(c, x->jump_at, here(c));
            c.stack.pop_back();
            break;
        case CTX_MENU: c.stack.pop_back(); break;
        case CTX_ITEM:
        case CTX_BLOCK:
            // Falling off the end of an item or a block returns.
            if (!x->last_terminator) {
                emit(c, OP_EXTENDED);
                emit(c, HGO_SUB_RETURN);
            }
            c.stack.pop_back();
            break;
    }
    set_last_terminator(c, false);
    return true;
}

// The switch steps over every 13 'S' at the start of the case it enters, so
// a case whose body would begin with one (an empty case, or a break first)
// gets a no-effect byte before it: it then ends there instead of running
// into the next case or leaving its switch open.
void emit_case_end(Compiler& c, Context* x) {
    if (here(c) == x->case_body) emit(c, HGO_EMPTY_CASE);
    emit(c, OP_BREAK);
    emit(c, BREAK_CASE);
}

bool compile_switch(Compiler& c, int column) {
    if (!compile_optional_expression(c)) return false;
    add_entry(c, KIND_OPEN, here(c), here(c), 0, 0, 0, column);
    emit(c, OP_SWITCH);
    open_context(c, CTX_SWITCH, "switch", column);
    c.stack.back().jump_at = here(c);
    emit_word(c, 0);
    return true;
}

bool compile_case(Compiler& c, bool is_default, int column) {
    Context* x = top(c);
    if (!x || x->kind != CTX_SWITCH) {
        return fail(c, column, std::string("'") + (is_default ? "default" : "case") +
                                   "' must stand directly in a switch");
    }
    if (x->broken) return true;
    std::vector<uint16_t> values;
    if (is_default) values.push_back(CASE_DEFAULT);
    while (!is_default || !at_end(c)) {
        if (!values.empty()) {
            if (at_end(c)) break;
            skip_comma(c);
        }
        if (is_word(peek(c), "default")) {
            ++c.at;
            values.push_back(CASE_DEFAULT);
            continue;
        }
        int value_column = peek(c).column;
        long v = 0;
        if (!read_number(c, 0, 0xFFFF, &v)) return false;
        if (v == CASE_DEFAULT) {
            return fail(c, value_column, "case value 32768 is the mark of 'default' and cannot be a case");
        }
        values.push_back(static_cast<uint16_t>(v));
    }
    if (!expect_end(c)) return false;
    if (here(c) == x->case_body) emit(c, HGO_EMPTY_CASE);
    size_t p = here(c);
    for (uint16_t v : values) add_entry(c, KIND_CASE, p, p, v, 0, 0, column);
    // Running into the next case from the one above leaves the switch; the
    // switch itself steps over this pair when it enters a case.
    emit(c, OP_BREAK);
    emit(c, BREAK_CASE);
    x->case_body = here(c);
    x->last_terminator = false;
    return true;
}

// The no-effect instruction 12 carries the names of the table's entries in
// the code: a marker byte and the name.
bool emit_marker(Compiler& c, uint8_t marker, const std::string& name, int column, size_t* text) {
    emit(c, OP_SKIP);
    emit(c, marker);
    *text = here(c);
    return emit_string(c, name, column);
}

bool check_menu_name(Compiler& c, const std::string& name, int column) {
    if (name.size() <= HGO_MENU_NAME_MAX) return true;
    return fail(c, column, "the game keeps at most " + std::to_string(HGO_MENU_NAME_MAX) +
                               " bytes of a menu's or a block's name; this one has " + std::to_string(name.size()));
}

bool define_name(Compiler& c, const std::string& name, int column) {
    auto found = c.defined_names.find(name);
    if (found != c.defined_names.end()) {
        return fail(c, column, "'" + name + "' is already defined at line " +
                                   std::to_string(found->second.line));
    }
    c.defined_names[name] = {c.line, column};
    return true;
}

bool compile_label(Compiler& c, const HgoLine& line, size_t start) {
    int column = hgo_column_of(line.text, start) + 1;
    c.tokens.clear();
    c.at = 0;
    std::string message;
    int bad_column = 0;
    if (!hgo_tokenize(line, start + 1, &c.tokens, &message, &bad_column)) return fail(c, bad_column, message);
    if (top(c) && top(c)->kind == CTX_MENU) return fail(c, column, "only 'item' lines stand directly in a menu");
    std::string name;
    int name_column = 0;
    if (!read_name(c, &name, &name_column)) return false;
    // *NAME &ANCHOR: the name is the text at the anchor (written with a
    // text line), and the label takes no bytes here.
    WordValue anchor{"", 0, {c.line, 0}};
    if (peek(c).type == TOKEN_ANCHOR && !read_word_value(c, &anchor)) return false;
    if (!expect_end(c) || !define_name(c, name, name_column)) return false;
    size_t p = here(c), text = 0;
    if (!anchor.anchor.empty()) {
        c.names_at.push_back({c.entries.size(), name, anchor});
    } else if (!emit_marker(c, KIND_LABEL, name, name_column, &text)) {
        return false;
    }
    add_entry(c, KIND_LABEL, p, p, 0, text, 0, column);
    set_last_terminator(c, false);
    return true;
}

bool definition_allowed(Compiler& c, const char* word, int column) {
    if (inside(c, CTX_SWITCH) || inside(c, CTX_ITEM) || inside(c, CTX_MENU)) {
        return fail(c, column, std::string("a ") + word +
                                   " cannot be defined inside a switch or a menu: its entry would "
                                   "end the search for cases and items");
    }
    return true;
}

bool compile_menu(Compiler& c, int column) {
    if (!definition_allowed(c, "menu", column)) return false;
    std::string name;
    int name_column = 0;
    if (!read_name(c, &name, &name_column)) return false;
    long kind = HGO_KIND_MENU;
    skip_comma(c);
    if (!at_end(c)) {
        int kind_column = peek(c).column;
        if (!read_number(c, 0, 255, &kind)) return false;
        if (std::strchr("[S{}I", static_cast<int>(kind)) && kind != 0) {
            return fail(c, kind_column, "a menu's entry cannot have the kind of a label, case, block "
                                        "scope or item: the item list would not end before it");
        }
    }
    if (!expect_end(c) || !check_menu_name(c, name, name_column) || !define_name(c, name, name_column)) {
        return false;
    }
    size_t p = here(c), text = 0;
    if (!emit_marker(c, static_cast<uint8_t>(kind), name, name_column, &text)) return false;
    add_entry(c, static_cast<uint16_t>(kind), p, p, 0, text, 0, column);
    open_context(c, CTX_MENU, "menu", column);
    return true;
}

bool compile_item(Compiler& c, int column) {
    Context* x = top(c);
    if (!x || x->kind != CTX_MENU) return fail(c, column, "'item' must stand directly in a menu");
    std::string text;
    int text_column = 0;
    if (!read_string_operand(c, &text, &text_column)) return false;
    size_t p = here(c), text_at = 0, condition = 0;
    if (!emit_marker(c, KIND_ITEM, text, text_column, &text_at)) return false;
    if (is_word(peek(c), "if")) {
        ++c.at;
        emit(c, OP_EXPRESSION);
        condition = here(c);
        if (!compile_items(c)) return false;
    } else if (!expect_end(c)) {
        return false;
    }
    add_entry(c, KIND_ITEM, p, here(c), 0, text_at, condition, column);
    open_context(c, CTX_ITEM, "item", column);
    return true;
}

bool compile_block(Compiler& c, int column) {
    if (!definition_allowed(c, "block", column)) return false;
    std::string name;
    int name_column = 0;
    if (!read_name(c, &name, &name_column) || !expect_end(c)) return false;
    if (!check_menu_name(c, name, name_column) || !define_name(c, name, name_column)) return false;
    size_t p = here(c), text = 0;
    if (!emit_marker(c, HGO_KIND_BLOCK, name, name_column, &text)) return false;
    add_entry(c, HGO_KIND_BLOCK, p, p, 0, text, 0, column);
    open_context(c, CTX_BLOCK, "block", column);
    return true;
}

// ---------------------------------------------------------------------------
// Low-level forms: raw bytes, texts, anchors and explicit entries

bool compile_bytes(Compiler& c, const HgoLine& line, size_t start) {
    size_t i = start;
    const char* s = line.text;
    size_t n = line.length;
    for (;;) {
        while (i < n && (s[i] == ' ' || s[i] == '\t' || s[i] == ',')) ++i;
        if (i >= n || s[i] == '#') return true;
        size_t j = i;
        while (j < n && s[j] != ' ' && s[j] != '\t' && s[j] != ',' && s[j] != '#') ++j;
        std::string hex(s + i, j - i);
        char* end = nullptr;
        unsigned long v = std::strtoul(hex.c_str(), &end, 16);
        if (hex.size() != 2 || *end || !std::isxdigit(static_cast<unsigned char>(hex[0]))) {
            return fail(c, hgo_column_of(s, i) + 1, "'" + hex + "' is not a byte in two hexadecimal digits");
        }
        emit(c, static_cast<uint8_t>(v));
        i = j;
    }
}

bool compile_text(Compiler& c) {
    std::string s;
    int column = 0;
    if (!read_string_operand(c, &s, &column) || !expect_end(c)) return false;
    emit_bytes(c, s);
    emit(c, 0);
    return true;
}

bool compile_entry(Compiler& c, int column) {
    ExplicitEntry e;
    for (int i = 0; i < 6; ++i) {
        if (i > 0) skip_comma(c);
        if (!read_word_value(c, &e.field[i])) return false;
    }
    if (!expect_end(c)) return false;
    if (c.explicit_entries.empty() && !c.explicit_table) c.first_explicit = {c.line, column};
    c.explicit_entries.push_back(e);
    return true;
}

bool compile_anchor(Compiler& c, const HgoLine& line, size_t start) {
    c.tokens.clear();
    c.at = 0;
    std::string message;
    int bad_column = 0;
    if (!hgo_tokenize(line, start, &c.tokens, &message, &bad_column)) return fail(c, bad_column, message);
    const HgoToken& t = peek(c);
    if (t.type != TOKEN_ANCHOR || t.text.empty()) return fail(c, t.column, "an anchor name is expected after '&'");
    ++c.at;
    if (!expect_end(c)) return false;
    if (c.anchors.count(t.text)) return fail(c, t.column, "anchor &" + t.text + " is already defined");
    c.anchors[t.text] = here(c);
    return true;
}

// ---------------------------------------------------------------------------
// Statements

bool compile_message(Compiler& c, const HgoLine& line, size_t start) {
    if (top(c) && top(c)->kind == CTX_MENU) {
        return fail(c, hgo_column_of(line.text, start) + 1, "only 'item' lines stand directly in a menu");
    }
    size_t i = start;
    if (line.text[i] == '>') {
        ++i;
        if (i < line.length && line.text[i] == ' ') ++i;
    }
    std::string text;
    HgoTextError e;
    if (!hgo_encode_message(line.text + i, line.length - i, &text, &e)) {
        return fail(c, hgo_column_of(line.text, i) + 1 + e.column, e.message);
    }
    emit(c, OP_PRINT);
    if (!emit_string(c, text, hgo_column_of(line.text, start) + 1)) {
        c.code.resize(c.code.size() - 1);
        return false;
    }
    set_last_terminator(c, false);
    return true;
}

bool compile_assignment(Compiler& c) {
    const HgoToken& variable = peek(c);
    c.at += 2;  // the name and '='
    std::string name;
    HgoExpressionError e;
    if (!hgo_compile_name(variable, &name, &e)) return fail(c, e.column, e.message);
    if (name.size() > 13) return fail(c, variable.column, "variable name " + variable.text + " is longer than 13 bytes");
    if (at_end(c)) return fail(c, peek(c).column, "a value is expected");
    size_t start = here(c);
    emit(c, OP_EXPRESSION);
    if (!compile_items(c)) {
        c.code.resize(start);
        return false;
    }
    emit(c, OP_SET);
    emit_bytes(c, name);
    emit(c, 0);
    set_last_terminator(c, false);
    return true;
}

// return / printnum: an optional expression and then the instruction.
bool compile_with_result(Compiler& c, uint8_t sub, bool ends_level) {
    if (!compile_optional_expression(c)) return false;
    emit(c, OP_EXTENDED);
    emit(c, sub);
    set_last_terminator(c, ends_level);
    return true;
}

bool compile_again(Compiler& c) {
    long b = HGO_AGAIN_BYTE;
    if (!at_end(c) && !read_number(c, 0, 255, &b)) return false;
    if (!expect_end(c)) return false;
    if (b == BREAK_CASE) return fail(c, peek(c).column, "'again' with 'S' would be 'break'");
    emit(c, OP_BREAK);
    emit(c, static_cast<uint8_t>(b));
    set_last_terminator(c, true);
    return true;
}

bool compile_simple(Compiler& c, const std::vector<uint8_t>& bytes) {
    if (!expect_end(c)) return false;
    c.code.insert(c.code.end(), bytes.begin(), bytes.end());
    set_last_terminator(c, false);
    return true;
}

bool compile_push(Compiler& c) {
    emit(c, OP_PUSH);
    std::vector<HgoNameUse> menus;
    HgoExpressionError e;
    if (!hgo_compile_operand(c.tokens, &c.at, &c.code, &menus, &e)) return fail(c, e.column, e.message);
    for (const HgoNameUse& m : menus) c.uses.push_back({m.name, {c.line, m.column}, false});
    return expect_end(c);
}

bool compile_apply(Compiler& c) {
    const HgoToken& t = peek(c);
    long op = 0;
    if (t.type == TOKEN_SYMBOL && hgo_operator_byte(t.text)) {
        op = hgo_operator_byte(t.text);
        ++c.at;
    } else if (!read_number(c, 0, 255, &op)) {
        return false;
    }
    emit(c, OP_OPERATOR);
    emit(c, static_cast<uint8_t>(op));
    return expect_end(c);
}

bool compile_store(Compiler& c) {
    std::string name;
    int column = 0;
    if (!read_string_operand(c, &name, &column) || !expect_end(c)) return false;
    emit(c, OP_SET);
    return emit_string(c, name, column);
}

// The words a statement may begin with, beside the command words.
const char* const STATEMENT_WORDS[] = {"if", "unless", "elif", "else", "switch", "case", "default", "break",
                                       "again", "menu", "item", "block", "end", "table", "black", "sblack",
                                       "bytes", nullptr};

// Edits (insertions, deletions, changes) from a to b.
size_t edit_distance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

constexpr const char* STORY_LINE_HINT = "; a story line that begins with ASCII begins with '>'";

// "; did you mean fadein?" for a word one or two edits from a known one;
// else, for a line of words (prose), where story lines begin.
std::string unknown_word_hint(const std::string& word, bool prose) {
    std::string best;
    size_t best_distance = word.size() < 5 ? 1 : 2;
    auto consider = [&](const char* known) {
        size_t d = edit_distance(word, known);
        if (d <= best_distance && (best.empty() || d < best_distance)) best = known, best_distance = d;
    };
    for (const HgoCommandWord* w = HGO_COMMAND_WORDS; w->word; ++w) consider(w->word);
    for (const char* const* w = STATEMENT_WORDS; *w; ++w) consider(*w);
    if (!best.empty()) return "; did you mean " + best + "?";
    return prose ? STORY_LINE_HINT : "";
}

bool compile_keyword(Compiler& c, const std::string& word, int column);

// An opening line with an error still opens its block, so that its end
// does not report a second error.
bool compile_opener(Compiler& c, const std::string& word, int column) {
    size_t depth = c.stack.size();
    bool ok = compile_keyword(c, word, column);
    if (!ok && c.stack.size() == depth) {
        ContextKind kind = word == "switch" ? CTX_SWITCH
                           : word == "menu" ? CTX_MENU
                           : word == "item" ? CTX_ITEM
                           : word == "block" ? CTX_BLOCK
                                             : CTX_IF;
        open_context(c, kind, word.c_str(), column);
        c.stack.back().broken = true;
    }
    return ok;
}

bool compile_keyword(Compiler& c, const std::string& word, int column) {
    if (word == "if") return compile_if(c, OP_IF, "if", column, false);
    if (word == "unless") return compile_if(c, OP_UNLESS, "unless", column, false);
    if (word == "elif") return compile_else(c, true, column);
    if (word == "else") return compile_else(c, false, column);
    if (word == "end") return compile_end(c, column);
    if (word == "switch") return compile_switch(c, column);
    if (word == "case") return compile_case(c, false, column);
    if (word == "default") return compile_case(c, true, column);
    if (word == "menu") return compile_menu(c, column);
    if (word == "item") return compile_item(c, column);
    if (word == "block") return compile_block(c, column);
    if (top(c) && top(c)->kind == CTX_MENU) return fail(c, column, "only 'item' lines stand directly in a menu");
    if (word == "break") {
        // 13 'S' leaves the innermost open block; inside an if that would be
        // the if, not the switch.
        if (!top(c) || top(c)->kind != CTX_SWITCH) {
            return fail(c, column, "'break' must stand directly in a case of a switch");
        }
        if (!expect_end(c)) return false;
        emit_case_end(c, top(c));
        set_last_terminator(c, false);
        return true;
    }
    if (word == "again") return compile_again(c);
    if (word == "return") return compile_with_result(c, HGO_SUB_RETURN, true);
    if (word == "printnum") return compile_with_result(c, HGO_SUB_PRINT_NUMBER, false);
    if (word == "result") return compile_simple(c, {OP_RESULT});
    if (word == "eval") {
        if (at_end(c)) return fail(c, peek(c).column, "a value is expected");
        return compile_optional_expression(c);
    }
    if (word == "push") return compile_push(c);
    if (word == "apply") return compile_apply(c);
    if (word == "store") return compile_store(c);
    if (word == "op") return compile_raw_op(c);
    if (word == "text") return compile_text(c);
    if (word == "entry") return compile_entry(c, column);
    if (word == "table") {
        if (!is_word(peek(c), "explicit")) return fail(c, peek(c).column, "'table explicit' is expected");
        ++c.at;
        if (c.explicit_entries.empty() && !c.explicit_table) c.first_explicit = {c.line, column};
        c.explicit_table = true;
        return expect_end(c);
    }
    if (word == "black" || word == "sblack") {
        std::string name = word == "black" ? HGO_BLACK_SCREEN : HGO_BLACK_FRAME;
        if (!expect_end(c)) return false;
        emit(c, OP_EXTENDED);
        emit(c, HGO_SUB_BASE_PICTURE);
        emit_bytes(c, name);
        emit(c, 0);
        set_last_terminator(c, false);
        return true;
    }
    for (const HgoCommandWord* w = HGO_COMMAND_WORDS; w->word; ++w) {
        if (word == w->word) return compile_command(c, *w);
    }
    bool prose = c.tokens.size() > 2 && c.tokens[1].type == TOKEN_WORD;
    return fail(c, column, "unknown command '" + word + "'" + unknown_word_hint(word, prose));
}

void compile_statement(Compiler& c, const HgoLine& line, size_t start) {
    // The bytes are read from the line itself: "0c" is no number token.
    if (line.length - start >= 5 && std::memcmp(line.text + start, "bytes", 5) == 0 &&
        (line.length - start == 5 || line.text[start + 5] == ' ' || line.text[start + 5] == '\t')) {
        if (top(c) && top(c)->kind == CTX_MENU) {
            fail(c, hgo_column_of(line.text, start) + 1, "only 'item' lines stand directly in a menu");
            return;
        }
        compile_bytes(c, line, start + 5);
        set_last_terminator(c, false);
        return;
    }
    c.tokens.clear();
    c.at = 0;
    std::string message;
    int column = 0;
    if (!hgo_tokenize(line, start, &c.tokens, &message, &column)) {
        // Prose that trips the tokenizer ("It's late.") is a story line.
        bool prose = std::isalnum(static_cast<unsigned char>(line.text[start])) &&
                     column > hgo_column_of(line.text, start) + 1;
        fail(c, column, message + (prose ? STORY_LINE_HINT : ""));
        return;
    }
    const HgoToken& first = c.tokens[0];
    if (first.type == TOKEN_VARIABLE && is_symbol(c.tokens[1], "=")) {
        if (top(c) && top(c)->kind == CTX_MENU) {
            fail(c, first.column, "only 'item' lines stand directly in a menu");
            return;
        }
        compile_assignment(c);
        return;
    }
    if (first.type != TOKEN_WORD) {
        fail(c, first.column, "a command is expected, not '" + first.text + "'" +
                                  (first.type == TOKEN_NUMBER ? STORY_LINE_HINT : ""));
        return;
    }
    ++c.at;
    const std::string& w = first.text;
    if (w == "if" || w == "unless" || w == "switch" || w == "menu" || w == "item" || w == "block") {
        compile_opener(c, w, first.column);
    } else {
        compile_keyword(c, w, first.column);
    }
}

void compile_line(Compiler& c, const HgoLine& raw) {
    HgoLine line = raw;
    while (line.length > 0 && (line.text[line.length - 1] == ' ' || line.text[line.length - 1] == '\t')) {
        --line.length;
    }
    size_t start = 0;
    while (start < line.length && (line.text[start] == ' ' || line.text[start] == '\t')) ++start;
    if (start >= line.length || line.text[start] == '#') return;
    c.line = line.number;
    auto first = static_cast<unsigned char>(line.text[start]);
    size_t before = here(c);
    if (first == '*') compile_label(c, line, start);
    else if (first == '&') compile_anchor(c, line, start);
    else if (first == '>' || first == '\\' || first >= 0x80) compile_message(c, line, start);
    else compile_statement(c, line, start);
    if (here(c) != before) c.statement_ends.push_back({here(c), {c.line, hgo_column_of(line.text, start) + 1}});
}

// ---------------------------------------------------------------------------
// The source's encoding

// Length of the well-formed UTF-8 sequence at s (at most n bytes), 0 if none.
size_t utf8_sequence(const unsigned char* s, size_t n) {
    size_t length = s[0] < 0x80 ? 1 : s[0] >= 0xC2 && s[0] < 0xE0 ? 2 : s[0] >= 0xE0 && s[0] < 0xF0 ? 3
                                    : s[0] >= 0xF0 && s[0] < 0xF5 ? 4 : 0;
    if (length == 0 || length > n) return 0;
    for (size_t i = 1; i < length; ++i)
        if ((s[i] & 0xC0) != 0x80) return 0;
    if (length == 3 && ((s[0] == 0xE0 && s[1] < 0xA0) || (s[0] == 0xED && s[1] >= 0xA0))) return 0;
    if (length == 4 && ((s[0] == 0xF0 && s[1] < 0x90) || (s[0] == 0xF4 && s[1] >= 0x90))) return 0;
    return length;
}

// True when every byte of s reads as code page 932: ASCII, half-width kana,
// and lead bytes each with their trail byte.
bool looks_like_cp932(const unsigned char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        unsigned char b = s[i];
        if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) continue;
        bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        if (!lead || i + 1 >= n || s[i + 1] < 0x40 || s[i + 1] == 0x7F || s[i + 1] > 0xFC) return false;
        ++i;
    }
    return true;
}

// A source in another encoding would give an error on every line that is not
// ASCII: one error, at its first byte that is not UTF-8, says what it is.
bool check_encoding(Compiler& c, const char* source, size_t size) {
    const auto* s = reinterpret_cast<const unsigned char*>(source);
    int line = 1;
    size_t line_start = 0;
    for (size_t i = 0; i < size;) {
        size_t length = utf8_sequence(s + i, size - i);
        if (length == 0) {
            char byte[8];
            std::snprintf(byte, sizeof byte, "0x%02X", s[i]);
            error_at(c, {line, hgo_column_of(source + line_start, i - line_start) + 1},
                     looks_like_cp932(s, size)
                         ? "not UTF-8; it looks like Shift-JIS: convert it with `iconv -f CP932 -t UTF-8`, "
                           "or compile it with --encoding cp932"
                         : std::string("not UTF-8 (the byte ") + byte + "); the scenario language is written in UTF-8");
            return false;
        }
        if (s[i] == '\n') ++line, line_start = i + 1;
        i += length;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The end of the file: open blocks, names, anchors, the size and the layout

void check_open_blocks(Compiler& c) {
    for (const Context& x : c.stack) {
        if (!x.elif_child) error_at(c, x.loc, "'" + x.word + "' has no 'end'");
    }
}

std::string entry_text(const Compiler& c, const Entry& e) {
    if (e.text == 0 || e.text >= c.code.size()) return std::string();
    return std::string(reinterpret_cast<const char*>(c.code.data() + e.text));
}

void check_names(Compiler& c) {
    std::set<std::string> labels, names;
    for (const Entry& e : c.entries) {
        if (e.text == 0) continue;
        names.insert(entry_text(c, e));
        if (e.kind == KIND_LABEL) labels.insert(entry_text(c, e));
    }
    for (const NameUse& use : c.uses) {
        bool found = (use.label ? labels : names).count(use.name) > 0;
        if (!found) {
            char utf8[1024];
            host_sjis_to_utf8(use.name.c_str(), utf8, sizeof utf8);
            error_at(c, use.loc, std::string(use.label ? "undefined label '" : "undefined name '") + utf8 + "'");
        }
    }
}

bool finds_by_name_only(uint16_t kind) {
    return kind != KIND_LABEL && kind != KIND_CASE && kind != KIND_OPEN && kind != KIND_CLOSE &&
           kind != KIND_ITEM;
}

// The game finds a menu or a block by the first entry of any kind with its
// name: an item with that text earlier in the table would be taken instead.
void check_items_before_names(Compiler& c) {
    std::map<std::string, size_t> first_item;
    for (size_t i = 0; i < c.entries.size(); ++i) {
        const Entry& e = c.entries[i];
        if (e.text == 0) continue;
        std::string text = entry_text(c, e);
        if (e.kind == KIND_ITEM) {
            first_item.emplace(text, i);
            continue;
        }
        auto item = first_item.find(text);
        if (!finds_by_name_only(e.kind) || item == first_item.end()) continue;
        char utf8[1024];
        host_sjis_to_utf8(text.c_str(), utf8, sizeof utf8);
        error_at(c, c.derived_locs[i],
                 "the item at line " + std::to_string(c.derived_locs[item->second].line) + " has the text '" +
                     utf8 + "' and comes first in the label table: the game would take it for this name");
    }
}

bool resolve(Compiler& c, const WordValue& w, uint16_t* out) {
    if (w.anchor.empty()) {
        *out = static_cast<uint16_t>(w.value);
        return true;
    }
    auto found = c.anchors.find(w.anchor);
    if (found == c.anchors.end()) {
        error_at(c, w.loc, "undefined anchor &" + w.anchor);
        return false;
    }
    long v = static_cast<long>(found->second) + w.value;
    if (v < 0 || v > 0xFFFF) {
        error_at(c, w.loc, "&" + w.anchor + " with that distance is outside 0..65535");
        return false;
    }
    *out = static_cast<uint16_t>(v);
    return true;
}

void resolve_names_at(Compiler& c) {
    for (const NameAt& n : c.names_at) {
        uint16_t text = 0;
        if (!resolve(c, n.anchor, &text)) continue;
        c.entries[n.entry].text = text;
        if (text == 0) {
            error_at(c, n.anchor.loc, "a name cannot stand at code offset 0, which means no text");
        } else if (text >= c.code.size() || entry_text(c, c.entries[n.entry]) != n.name) {
            error_at(c, n.anchor.loc, "the text at &" + n.anchor.anchor + " is not the label's name");
        }
    }
}

void resolve_explicit_table(Compiler& c) {
    if (c.explicit_entries.empty() && !c.explicit_table) return;
    if (!c.derived_locs.empty()) {
        error_at(c, c.derived_locs[0],
                 "labels, cases, menus and blocks cannot be mixed with 'entry' lines (line " +
                     std::to_string(c.first_explicit.line) + ")");
        return;
    }
    c.entries.clear();
    for (const ExplicitEntry& x : c.explicit_entries) {
        uint16_t f[6] = {};
        for (int i = 0; i < 6; ++i) resolve(c, x.field[i], &f[i]);
        c.entries.push_back({f[0], f[1], f[2], f[3], f[4], f[5]});
    }
}

void check_size(Compiler& c) {
    size_t table = 2 + 12 * c.entries.size();
    if (table + c.code.size() <= HGO_FILE_MAX) return;
    Loc loc{1, 1};
    for (const auto& [end, where] : c.statement_ends) {
        if (table + end > HGO_FILE_MAX) {
            loc = where;
            break;
        }
    }
    error_at(c, loc, "the scenario file would be " + std::to_string(table + c.code.size()) +
                         " bytes; the game reads at most " + std::to_string(HGO_FILE_MAX));
}

void put_word(std::vector<uint8_t>* out, uint16_t w) {
    out->push_back(w & 0xFF);
    out->push_back(w >> 8);
}

}  // namespace

bool hgo_compile(const char* file_name, const char* source, size_t size, std::vector<uint8_t>* out,
                 std::vector<std::string>* errors) {
    Compiler c;
    c.file = file_name;
    out->clear();
    // Editors on Windows start UTF-8 files with a byte-order mark.
    if (size >= 3 && std::memcmp(source, "\xEF\xBB\xBF", 3) == 0) {
        source += 3;
        size -= 3;
    }
    if (!check_encoding(c, source, size)) {
        report(c, errors);
        return false;
    }
    for (const HgoLine& line : hgo_split_lines(source, size)) compile_line(c, line);
    check_open_blocks(c);
    resolve_names_at(c);
    if (c.explicit_entries.empty() && !c.explicit_table) {
        check_names(c);
        check_items_before_names(c);
    }
    resolve_explicit_table(c);
    for (const Fixup& f : c.fixups) {
        uint16_t v = 0;
        // A statement with an error gives back its bytes; its fixups then
        // point past the code, and the file is not written anyway.
        if (resolve(c, f.word, &v) && f.at + 2 <= c.code.size()) patch_word(c, f.at, v);
    }
    check_size(c);
    if (!c.errors.empty()) {
        report(c, errors);
        return false;
    }
    put_word(out, static_cast<uint16_t>(c.entries.size()));
    for (const Entry& e : c.entries) {
        for (uint16_t w : {e.kind, e.position, e.target, e.value, e.text, e.condition}) put_word(out, w);
    }
    out->insert(out->end(), c.code.begin(), c.code.end());
    return true;
}
