// The scenario compiler: diagnostics, emission, the tokens of a line,
// expressions and commands whose operands follow the instruction table.
#include <algorithm>
#include <cstring>

#include "scenario/loader.h"
#include "tools/lib/hgo_compiler.h"
#include "tools/lib/hgo_compiler_parts.h"
#include "tools/lib/hgo_expression.h"
#include "tools/lib/hgo_text.h"

namespace hgo_compile_detail {

// ---------------------------------------------------------------------------
// Diagnostics and emission

void error_at(Compiler& c, Loc loc, const std::string& message) { c.errors.push_back({loc, message}); }

// Errors are stored as they are found, and some point back to earlier lines, such as an item
// without its end, so they need sorting. The stable sort keeps errors at the same place in the
// order they were found.
void report(const Compiler& c, std::vector<std::string>* errors) {
    std::vector<Diagnostic> sorted = c.errors;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return a.loc.line != b.loc.line ? a.loc.line < b.loc.line : a.loc.column < b.loc.column;
    });
    for (const Diagnostic& d : sorted) {
        // The limit applies after sorting, so the errors kept are the first ones in the source and
        // not the first ones found.
        if (errors->size() >= HGO_ERROR_MAX) break;
        errors->push_back(c.file + ":" + std::to_string(d.loc.line) + ":" + std::to_string(d.loc.column) +
                          ": " + d.message);
    }
}

// The result is always false, which lets a caller report and give up in one return statement. The
// line is the one being compiled; an error elsewhere goes through error_at.
bool fail(Compiler& c, int column, const std::string& message) {
    error_at(c, {c.line, column}, message);
    return false;
}

size_t here(const Compiler& c) { return c.code.size(); }
void emit(Compiler& c, uint8_t b) { c.code.push_back(b); }
// The low byte comes first and bits above 16 are dropped: 0x1234 is written as 34 12.
void emit_word(Compiler& c, unsigned w) {
    emit(c, w & 0xFF);
    emit(c, (w >> 8) & 0xFF);
}
// Both bytes must already exist, normally as a zero from emit_word. The code keeps its length, so
// offsets taken earlier stay valid.
void patch_word(Compiler& c, size_t at, size_t value) {
    c.code[at] = value & 0xFF;
    c.code[at + 1] = (value >> 8) & 0xFF;
}
void emit_bytes(Compiler& c, const std::string& s) { c.code.insert(c.code.end(), s.begin(), s.end()); }

bool emit_string(Compiler& c, const std::string& s, int column) {
    // The closing zero counts towards the size, so the text must be at least one byte shorter. The
    // test comes before the first byte is written.
    if (s.size() >= STRING_OPERAND_SIZE) {
        return fail(c, column,
                    "string of " + std::to_string(s.size()) + " bytes; at most " +
                        std::to_string(STRING_OPERAND_SIZE - 1) + " fit");
    }
    emit_bytes(c, s);
    emit(c, 0);
    return true;
}

// The pointer holds only until the next push or pop on the stack.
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

void add_entry(Compiler& c, uint16_t kind, size_t position, size_t target, uint16_t value, size_t text,
               size_t condition, int column) {
    // The offsets are cut to 16 bits here. An entry and its location are added together, so the
    // same index in both lists belongs to the same statement.
    c.entries.push_back({kind, static_cast<uint16_t>(position), static_cast<uint16_t>(target), value,
                         static_cast<uint16_t>(text), static_cast<uint16_t>(condition)});
    c.derived_locs.push_back({c.line, column});
}

// ---------------------------------------------------------------------------
// Tokens

const HgoToken& peek(const Compiler& c) { return c.tokens[c.at]; }

// peek does not check its index. The readers stay in bounds because they report an error at
// TOKEN_END instead of stepping over it.
bool at_end(const Compiler& c) { return peek(c).type == TOKEN_END; }

bool is_symbol(const HgoToken& t, const char* s) { return t.type == TOKEN_SYMBOL && t.text == s; }
bool is_word(const HgoToken& t, const char* s) { return t.type == TOKEN_WORD && t.text == s; }

bool expect_end(Compiler& c) {
    if (at_end(c)) return true;
    return fail(c, peek(c).column, "unexpected '" + peek(c).text + "'");
}

// Commas between operands are optional, so a missing one is no error.
void skip_comma(Compiler& c) {
    if (is_symbol(peek(c), ",")) ++c.at;
}

// Both bounds are inclusive and apply after the sign. The minus is a token of its own, so the
// column is saved first and a range error points at the sign. On failure value is left untouched.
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
        return fail(c, column,
                    "number " + std::string(negative ? "-" : "") + t->text + " is outside " +
                        std::to_string(min) + ".." + std::to_string(max));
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
            // With an anchor, value is the signed distance: &A-2 keeps the anchor A and -2. It is
            // not wrapped here, because the sum is only known once the anchor is.
            w->value = minus ? -n : n;
        }
        return true;
    }
    long v = 0;
    // The range covers both signed and unsigned spellings of a word, so -1 and 65535 give the same
    // value.
    if (!read_number(c, -32768, 0xFFFF, &v)) return false;
    w->value = v & 0xFFFF;
    return true;
}

void emit_word_value(Compiler& c, const WordValue& w) {
    // The fixup must take its offset before the zero word is written, so that it points at that
    // word's first byte. A plain number needs no fixup and is written at once.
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
            // The encoder counts columns from the start of the text, which lies one column behind
            // the opening quote.
            return fail(c, t.column + 1 + te.column, te.message);
        }
    } else if (!hgo_compile_name(t, s, &e)) {
        return fail(c, e.column, e.message);
    }
    ++c.at;
    return true;
}

// Unlike read_string_operand, this hands quoted tokens to hgo_compile_name as well. The column is
// set even on failure.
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
    // The expression must be the last thing on its line. Its bytes are held in a local list until
    // this check passes, so a failure here adds nothing to the code.
    if (!expect_end(c)) return false;
    c.code.insert(c.code.end(), items.begin(), items.end());
    emit(c, ITEM_END);
    // Menu names are only noted, because the menu may be defined further down. They are checked
    // once the whole file is read.
    for (const HgoNameUse& m : menus) c.uses.push_back({m.name, {c.line, m.column}, false});
    return true;
}

// Opcode 0 and the expression, when the line has one.
bool compile_optional_expression(Compiler& c) {
    // A line without an expression is valid and writes nothing, not even the opcode.
    if (at_end(c)) return true;
    emit(c, OP_EXPRESSION);
    return compile_items(c);
}

// ---------------------------------------------------------------------------
// Commands with operands in the order of the instruction table

bool compile_operands(Compiler& c, const InstructionInfo& info, const char* word) {
    const char* sig = info.signature;
    // A word brings the game's bounds; "op" writes whatever it is given.
    int optional = word ? info.facts.optional_operands : 0;
    size_t string_max = word ? info.facts.string_max : 0;
    size_t count = std::strlen(sig);
    // How many operands the word takes, for a line with too few or too many.
    auto takes = [&]() {
        // Must not be called when word is null, so each use below tests word first. With four
        // operands of which one is optional it says '3 to 4 operands'.
        size_t least = count - static_cast<size_t>(optional);
        std::string n =
            least == count ? std::to_string(count) : std::to_string(least) + " to " + std::to_string(count);
        return std::string("'") + word + "' takes " + n + (count == 1 ? " operand" : " operands");
    };
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) skip_comma(c);
        // Optional operands are the last ones of the signature. With four operands and one
        // optional, a line that ends at i = 2 leaves two open and fails, while one that ends at i
        // = 3 is filled up below. A missing expression is left to compile_items, which has its own
        // message.
        if (word && at_end(c) && count - i > static_cast<size_t>(optional) && sig[i] != OPERAND_EXPRESSION)
            return fail(c, peek(c).column, takes() + ", not " + std::to_string(i));
        if (at_end(c) && count - i <= static_cast<size_t>(optional)) {
            // Omitted operands are still written, as zero: two bytes for a word or an offset, one
            // for anything else, which for a string is just its closing zero. The loop shares i
            // with the outer one, so the rest of the signature is used up.
            for (; i < count; ++i) {
                if (sig[i] == OPERAND_WORD || sig[i] == OPERAND_OFFSET)
                    emit_word(c, 0);
                else
                    emit(c, 0);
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
            // A string_max of 0 means no bound of its own; emit_string still applies its general
            // limit.
            if (string_max && s.size() > string_max) {
                return fail(c, column,
                            std::string("'") + word + "' keeps at most " + std::to_string(string_max) +
                                " bytes of a name; this one has " + std::to_string(s.size()));
            }
            if (info.opcode == OP_EXTENDED && info.sub_opcode == HGO_SUB_JUMP && word &&
                !hgo_jump_name_fits(s.c_str())) {
                return fail(c, column,
                            "the game keeps a scenario name of at most " +
                                std::to_string(SCENARIO_NAME_SIZE - 1) +
                                " characters with its extension .hgo");
            }
            if (!emit_string(c, s, column)) return false;
        } else if (sig[i] == OPERAND_EXPRESSION) {
            // compile_items requires the end of the line, so this returns at once and an
            // expression can only be the last operand of a signature.
            return compile_items(c);
        } else if (sig[i] == OPERAND_ITEM) {
            std::vector<HgoNameUse> menus;
            HgoExpressionError e;
            // This writes straight into the code, so a failure can leave partial bytes;
            // compile_command cuts them off again.
            if (!hgo_compile_operand(c.tokens, &c.at, &c.code, &menus, &e))
                return fail(c, e.column, e.message);
            for (const HgoNameUse& m : menus) c.uses.push_back({m.name, {c.line, m.column}, false});
        }
    }
    // Only a further comma is read as one operand too many and gets the message with the count.
    // Other leftovers fall through to expect_end.
    if (word && !at_end(c) && count > 0 && is_symbol(peek(c), ","))
        return fail(c, peek(c).column, takes() + "; this one has more");
    if (word && !at_end(c) && count == 0) return fail(c, peek(c).column, takes());
    return expect_end(c);
}

void emit_opcode(Compiler& c, const InstructionInfo& info) {
    emit(c, info.opcode);
    if (info.opcode == OP_EXTENDED) emit(c, static_cast<uint8_t>(info.sub_opcode));
}

bool compile_command(Compiler& c, const HgoWord& word) {
    const InstructionInfo* info = find_instruction(word.opcode, word.sub_opcode);
    if (!info) return fail(c, peek(c).column, std::string("'") + word.word + "' has no instruction");
    size_t start = here(c);
    emit_opcode(c, *info);
    // The name is the first operand, and c.at does not move here. If it cannot be read, the error
    // is dropped, because compile_operands meets the same token and reports it.
    if (info->facts.names != NAMES_TEXT && !at_end(c)) {
        // Only noted here; the operand itself is read and checked below.
        std::string name;
        HgoExpressionError e;
        if (hgo_compile_name(peek(c), &name, &e)) {
            c.uses.push_back({name, {c.line, peek(c).column}, info->facts.names == NAMES_LABEL});
        }
    }
    if (!compile_operands(c, *info, word.word)) {
        // Takes back the opcode and any operands already written, so a failed command leaves no
        // bytes in the code.
        c.code.resize(start);
        return false;
    }
    // compile_end reads this to decide whether an item or a block still needs its return.
    set_last_terminator(c, info->facts.ends_level);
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
    // An instruction missing from the table has no known operands, so nothing may follow its
    // opcode on the line.
    if (!info) return expect_end(c);
    bool ok = compile_operands(c, *info, nullptr);
    // A raw instruction never counts as a terminator, even if its word would, so an item or block
    // that ends with one still gets its return.
    set_last_terminator(c, false);
    return ok;
}

}  // namespace hgo_compile_detail
