// The scenario compiler: each line's statement, the keyword table that
// dispatches it, the source's encoding, and hgo_compile, which reads the
// file and puts the label table before the code. Its other jobs stand in
// hgo_compiler_emit.cpp, hgo_compiler_blocks.cpp and hgo_compiler_resolve.cpp.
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
#include "tools/lib/hgo_compiler_parts.h"
#include "tools/lib/hgo_expression.h"
#include "tools/lib/hgo_language.h"
#include "tools/lib/hgo_lexer.h"
#include "tools/lib/hgo_text.h"

namespace hgo_compile_detail {

// ---------------------------------------------------------------------------
// Statements

bool compile_message(Compiler& c, const HgoLine& line, size_t start) {
    if (top(c) && top(c)->kind == CTX_MENU) {
        return fail(c, hgo_column_of(line.text, start) + 1, "only 'item' lines stand directly in a menu");
    }
    size_t i = hgo_message_start(line, start);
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
    if (name.size() > 13)
        return fail(c, variable.column, "variable name " + variable.text + " is longer than 13 bytes");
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
bool compile_with_result(Compiler& c, uint8_t sub) {
    if (!compile_optional_expression(c)) return false;
    emit(c, OP_EXTENDED);
    emit(c, sub);
    set_last_terminator(c, find_instruction(OP_EXTENDED, sub)->facts.ends_level);
    return true;
}

// Shares its opcode with break and differs by the byte after it, so the byte that marks a break is
// refused.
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

// This, apply and store write single steps of a calculation, where an assignment writes a whole
// one.
bool compile_push(Compiler& c) {
    emit(c, OP_PUSH);
    std::vector<HgoNameUse> menus;
    HgoExpressionError e;
    if (!hgo_compile_operand(c.tokens, &c.at, &c.code, &menus, &e)) return fail(c, e.column, e.message);
    for (const HgoNameUse& m : menus) c.uses.push_back({m.name, {c.line, m.column}, false});
    return expect_end(c);
}

// Takes an operator sign or its number. A sign that hgo_operator_byte does not know falls through
// to read_number, which reports it.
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

// The second half of an assignment alone: the set instruction with no expression before it.
bool compile_store(Compiler& c) {
    std::string name;
    int column = 0;
    if (!read_string_operand(c, &name, &column) || !expect_end(c)) return false;
    emit(c, OP_SET);
    return emit_string(c, name, column);
}

// The words a statement may begin with, beside the command words.
const char* const STATEMENT_WORDS[] = {"if",      "unless", "elif",  "else",   "switch", "case",
                                       "default", "break",  "again", "menu",   "item",   "block",
                                       "end",     "table",  "black", "sblack", "bytes",  nullptr};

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
    for (const HgoWord* w = HGO_COMMAND_WORDS; w->word; ++w) consider(w->word);
    for (const char* const* w = STATEMENT_WORDS; *w; ++w) consider(*w);
    if (!best.empty()) return "; did you mean " + best + "?";
    return prose ? STORY_LINE_HINT : "";
}

namespace {

// The keywords of the language that are no instruction words, in the order
// they are looked for. Block keywords may stand directly in a menu (where
// only items belong: compile_item says so); the others may not. An opening
// keyword opens its block even when its line has an error, so that its end
// does not report a second one.
struct Keyword {
    const char* word;
    bool (*compile)(Compiler& c, int column);
    bool block_keyword;
    bool opens;
    ContextKind kind;  // the block an opening keyword opens
};

bool compile_break(Compiler& c, int column) {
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

bool compile_eval(Compiler& c, int) {
    if (at_end(c)) return fail(c, peek(c).column, "a value is expected");
    return compile_optional_expression(c);
}

bool compile_table(Compiler& c, int column) {
    if (!is_word(peek(c), "explicit")) return fail(c, peek(c).column, "'table explicit' is expected");
    ++c.at;
    if (c.explicit_entries.empty() && !c.explicit_table) c.first_explicit = {c.line, column};
    c.explicit_table = true;
    return expect_end(c);
}

bool compile_black(Compiler& c, const std::string& name) {
    if (!expect_end(c)) return false;
    emit(c, OP_EXTENDED);
    emit(c, HGO_SUB_BASE_PICTURE);
    emit_bytes(c, name);
    emit(c, 0);
    set_last_terminator(c, false);
    return true;
}

const Keyword KEYWORDS[] = {
    {"if", [](Compiler& c, int column) { return compile_if(c, OP_IF, "if", column, false); }, true, true,
     CTX_IF},
    {"unless", [](Compiler& c, int column) { return compile_if(c, OP_UNLESS, "unless", column, false); },
     true, true, CTX_IF},
    {"elif", [](Compiler& c, int column) { return compile_else(c, true, column); }, true, false, CTX_IF},
    {"else", [](Compiler& c, int column) { return compile_else(c, false, column); }, true, false, CTX_IF},
    {"end", compile_end, true, false, CTX_IF},
    {"switch", compile_switch, true, true, CTX_SWITCH},
    {"case", [](Compiler& c, int column) { return compile_case(c, false, column); }, true, false, CTX_IF},
    {"default", [](Compiler& c, int column) { return compile_case(c, true, column); }, true, false, CTX_IF},
    {"menu", compile_menu, true, true, CTX_MENU},
    {"item", compile_item, true, true, CTX_ITEM},
    {"block", compile_block, true, true, CTX_BLOCK},
    {"break", compile_break, false, false, CTX_IF},
    {"again", [](Compiler& c, int) { return compile_again(c); }, false, false, CTX_IF},
    {"return", [](Compiler& c, int) { return compile_with_result(c, HGO_SUB_RETURN); }, false, false, CTX_IF},
    {"printnum", [](Compiler& c, int) { return compile_with_result(c, HGO_SUB_PRINT_NUMBER); }, false, false,
     CTX_IF},
    {"result", [](Compiler& c, int) { return compile_simple(c, {OP_RESULT}); }, false, false, CTX_IF},
    {"eval", compile_eval, false, false, CTX_IF},
    {"push", [](Compiler& c, int) { return compile_push(c); }, false, false, CTX_IF},
    {"apply", [](Compiler& c, int) { return compile_apply(c); }, false, false, CTX_IF},
    {"store", [](Compiler& c, int) { return compile_store(c); }, false, false, CTX_IF},
    {"op", [](Compiler& c, int) { return compile_raw_op(c); }, false, false, CTX_IF},
    {"text", [](Compiler& c, int) { return compile_text(c); }, false, false, CTX_IF},
    {"entry", compile_entry, false, false, CTX_IF},
    {"table", compile_table, false, false, CTX_IF},
    {"black", [](Compiler& c, int) { return compile_black(c, HGO_BLACK_SCREEN); }, false, false, CTX_IF},
    {"sblack", [](Compiler& c, int) { return compile_black(c, HGO_BLACK_FRAME); }, false, false, CTX_IF},
};

const Keyword* find_keyword(const std::string& word, bool block_keyword) {
    for (const Keyword& k : KEYWORDS) {
        if (k.block_keyword == block_keyword && word == k.word) return &k;
    }
    return nullptr;
}

bool compile_opener(Compiler& c, const Keyword& keyword, int column) {
    size_t depth = c.stack.size();
    bool ok = keyword.compile(c, column);
    if (!ok && c.stack.size() == depth) {
        open_context(c, keyword.kind, keyword.word, column);
        c.stack.back().broken = true;
    }
    return ok;
}

}  // namespace

bool compile_keyword(Compiler& c, const std::string& word, int column) {
    if (const Keyword* k = find_keyword(word, true)) return k->compile(c, column);
    if (top(c) && top(c)->kind == CTX_MENU)
        return fail(c, column, "only 'item' lines stand directly in a menu");
    if (const Keyword* k = find_keyword(word, false)) return k->compile(c, column);
    for (const HgoWord* w = HGO_COMMAND_WORDS; w->word; ++w) {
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
        fail(c, first.column,
             "a command is expected, not '" + first.text + "'" +
                 (first.type == TOKEN_NUMBER ? STORY_LINE_HINT : ""));
        return;
    }
    ++c.at;
    const Keyword* keyword = find_keyword(first.text, true);
    if (keyword && keyword->opens)
        compile_opener(c, *keyword, first.column);
    else
        compile_keyword(c, first.text, first.column);
}

void compile_line(Compiler& c, const HgoLine& raw) {
    HgoLine line = raw;
    size_t start = 0;
    HgoLineKind kind = hgo_line_kind(&line, &start);
    if (kind == HGO_LINE_EMPTY) return;
    c.line = line.number;
    size_t before = here(c);
    if (kind == HGO_LINE_LABEL)
        compile_label(c, line, start);
    else if (kind == HGO_LINE_ANCHOR)
        compile_anchor(c, line, start);
    else if (kind == HGO_LINE_MESSAGE)
        compile_message(c, line, start);
    else
        compile_statement(c, line, start);
    if (here(c) != before)
        c.statement_ends.push_back({here(c), {c.line, hgo_column_of(line.text, start) + 1}});
}

// ---------------------------------------------------------------------------
// The source's encoding

// Length of the well-formed UTF-8 sequence at s (at most n bytes), 0 if none.
size_t utf8_sequence(const unsigned char* s, size_t n) {
    size_t length = s[0] < 0x80                   ? 1
                    : s[0] >= 0xC2 && s[0] < 0xE0 ? 2
                    : s[0] >= 0xE0 && s[0] < 0xF0 ? 3
                    : s[0] >= 0xF0 && s[0] < 0xF5 ? 4
                                                  : 0;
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
                         : std::string("not UTF-8 (the byte ") + byte +
                               "); the scenario language is written in UTF-8");
            return false;
        }
        if (s[i] == '\n') ++line, line_start = i + 1;
        i += length;
    }
    return true;
}

}  // namespace hgo_compile_detail

bool hgo_compile(const char* file_name, const char* source, size_t size, std::vector<uint8_t>* out,
                 std::vector<std::string>* errors, std::vector<HgoPlace>* places) {
    using namespace hgo_compile_detail;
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
    if (places) {
        size_t table = 2 + 12 * c.entries.size(), start = 0;
        places->clear();
        for (const auto& [end, where] : c.statement_ends) {
            places->push_back({where.line, where.column, static_cast<uint32_t>(table + start)});
            start = end;
        }
    }
    return true;
}
