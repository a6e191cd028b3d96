// The scenario compiler: blocks (if, switch, menus, items, named blocks),
// labels and the label table's entries, and the low-level forms.
#include <cstring>

#include "scenario/loader.h"
#include "tools/lib/hgo_compiler.h"
#include "tools/lib/hgo_compiler_parts.h"

namespace hgo_compile_detail {

// ---------------------------------------------------------------------------
// Blocks

void open_context(Compiler& c, ContextKind kind, const char* word, int column) {
    // This must come before the push. It writes to the top of the stack, which is still the
    // enclosing block here, and that block's last statement is now this nested block.
    set_last_terminator(c, false);
    Context x;
    x.kind = kind;
    x.loc = {c.line, column};
    x.word = word;
    // The push may move the stack's storage, so a Context pointer taken from top() earlier must
    // not be used after this call.
    c.stack.push_back(x);
}

// Ends the part of an if that runs when its test holds and starts the one
// that runs otherwise: 7, then the opposite test over the else part. The
// end-of-block instruction gives back the saved result, so the opposite
// test skips the else part after the then part ran.
void start_else(Compiler& c, Context& x) {
    emit(c, OP_END_BLOCK);
    // A failed test has to land on the opposite test, just past the end-of-block byte. With the
    // first opcode at 10, its operand at 11 and the end-of-block byte at 20, the operand becomes
    // 21, the opposite test goes to 21 and its own operand to 22.
    patch_word(c, x.jump_at, here(c));
    emit(c, x.opcode == OP_IF ? OP_UNLESS : OP_IF);
    x.jump_at = here(c);
    emit_word(c, 0);
    x.has_else = true;
}

// The zero word after the opcode only holds the place of the jump operand. start_else or close_if
// patches it through jump_at once the end of the part is known. The one failure comes from the
// expression, before a context is opened, and compile_else relies on that.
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

// An elif is an else part that holds a nested if marked elif_child. In if, elif, else, end the
// stack holds two contexts: the else belongs to the inner one, and the single end closes both.
bool compile_else(Compiler& c, bool elif, int column) {
    Context* x = top(c);
    const char* word = elif ? "elif" : "else";
    if (!x || x->kind != CTX_IF) return fail(c, column, std::string("'") + word + "' without 'if'");
    if (x->has_else) return fail(c, column, std::string("'") + word + "' after 'else'");
    // A broken if never wrote its jump operand and its jump_at is still 0, so patching it would
    // overwrite the start of the code.
    if (x->broken) return true;
    start_else(c, *x);
    if (!elif) return expect_end(c);
    if (compile_if(c, OP_IF, "elif", column, true)) return true;
    // The failed elif still gets a context, so that a later elif, else or end finds its partner
    // and raises no further errors. compile_if opened none before it failed, so exactly one is
    // added.
    open_context(c, CTX_IF, "elif", column);
    c.stack.back().broken = true;
    c.stack.back().elif_child = true;
    return false;
}

// Closes the innermost if and then its parents, as long as the one just closed was opened by an
// elif. Each unbroken one writes its own end-of-block byte: with the inner byte at 40 its operand
// becomes 41, then the parent's byte goes to 41 and its operand becomes 42.
void close_if(Compiler& c) {
    for (;;) {
        // A copy is needed, because the pop destroys the element while its fields are still read
        // below.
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
    // A broken menu, item, block or switch has nothing to finish and is just popped. A broken if
    // still goes through close_if, since it may be an elif whose parents need their end bytes and
    // operands.
    if (x->broken && x->kind != CTX_IF) {
        c.stack.pop_back();
        return true;
    }
    switch (x->kind) {
    case CTX_IF: close_if(c); break;
    case CTX_SWITCH:
        // An empty last case must not have the closing pair as its first bytes. case_body is
        // SIZE_MAX until the first case, so a switch without cases gets no extra byte.
        if (here(c) == x->case_body) emit(c, HGO_EMPTY_CASE);
        // Added before the pair is written, so the entry's position is the first byte of the
        // closing break.
        add_entry(c, KIND_CLOSE, here(c), here(c), 0, 0, 0, column);
        emit(c, OP_BREAK);
        emit(c, BREAK_CASE);
        // The operand of the switch gets the offset just behind the closing pair. The pop has to
        // wait until jump_at has been read.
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
    // After the pop this marks the enclosing block. A closed block does not count as a terminator
    // even when its own last statement ended the level, so an item that ends with an if still gets
    // its return.
    set_last_terminator(c, false);
    return true;
}

// The switch steps over every 13 'S' at the start of the case it enters, so
// a case whose body would begin with one (an empty case, or a break first)
// gets a no-effect byte before it: it then ends there instead of running
// into the next case or leaving its switch open.
void emit_case_end(Compiler& c, Context* x) {
    // With the body starting at 30 and nothing written yet, the no-effect byte goes to 30 and the
    // pair to 31 and 32.
    if (here(c) == x->case_body) emit(c, HGO_EMPTY_CASE);
    emit(c, OP_BREAK);
    emit(c, BREAK_CASE);
}

bool compile_switch(Compiler& c, int column) {
    if (!compile_optional_expression(c)) return false;
    // The entry stands at the switch opcode itself, after the bytes of the expression, so it has
    // to be added between the two.
    add_entry(c, KIND_OPEN, here(c), here(c), 0, 0, 0, column);
    emit(c, OP_SWITCH);
    open_context(c, CTX_SWITCH, "switch", column);
    c.stack.back().jump_at = here(c);
    emit_word(c, 0);
    return true;
}

// One line may list several values, with or without commas, and 'default' may be among them. They
// all share one position: 'case 1, 2' makes two entries that differ only in their value.
bool compile_case(Compiler& c, bool is_default, int column) {
    Context* x = top(c);
    if (!x || x->kind != CTX_SWITCH) {
        return fail(
            c, column,
            std::string("'") + (is_default ? "default" : "case") + "' must stand directly in a switch");
    }
    if (x->broken) return true;
    std::vector<uint16_t> values;
    if (is_default) values.push_back(CASE_DEFAULT);
    // A default line may end at once, because its value is already in the list. A case line enters
    // the loop even when it is empty, so that read_number reports the missing value; a comma at
    // the end of the line is reported the same way.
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
    // This byte belongs to the case above, so it has to be written before p is taken. If that body
    // starts at 22 and is empty, the byte goes to 22 and the new entries point at 23.
    if (here(c) == x->case_body) emit(c, HGO_EMPTY_CASE);
    size_t p = here(c);
    for (uint16_t v : values) add_entry(c, KIND_CASE, p, p, v, 0, 0, column);
    // Running into the next case from the one above leaves the switch; the
    // switch itself steps over this pair when it enters a case.
    emit(c, OP_BREAK);
    emit(c, BREAK_CASE);
    // The body starts after the pair. The next case, break or end compares this offset with here()
    // to see whether anything was written in between.
    x->case_body = here(c);
    x->last_terminator = false;
    return true;
}

// The no-effect instruction 12 carries the names of the table's entries in
// the code: a marker byte and the name.
bool emit_marker(Compiler& c, uint8_t marker, const std::string& name, int column, size_t* text) {
    // Callers take here() before this call as the entry's position, and text receives the offset
    // of the name two bytes later: position 100 gives text 102.
    emit(c, OP_SKIP);
    emit(c, marker);
    *text = here(c);
    return emit_string(c, name, column);
}

// The length counts encoded bytes, not characters. Only menus and blocks are held to this bound;
// label names and item texts written by emit_marker meet just the limit of emit_string.
bool check_menu_name(Compiler& c, const std::string& name, int column) {
    if (name.size() <= HGO_MENU_NAME_MAX) return true;
    return fail(c, column,
                "the game keeps at most " + std::to_string(HGO_MENU_NAME_MAX) +
                    " bytes of a menu's or a block's name; this one has " + std::to_string(name.size()));
}

// Labels, menus and blocks share one set of names, so a label cannot repeat the name of a menu.
// The first definition stays in the map and is the one named in the message.
bool define_name(Compiler& c, const std::string& name, int column) {
    auto found = c.defined_names.find(name);
    if (found != c.defined_names.end()) {
        return fail(c, column,
                    "'" + name + "' is already defined at line " + std::to_string(found->second.line));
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
    // Only the innermost block is looked at, so a label within an item of the menu is allowed.
    if (top(c) && top(c)->kind == CTX_MENU)
        return fail(c, column, "only 'item' lines stand directly in a menu");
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
        // entries.size() is the index that the add_entry call below is about to fill, so no other
        // entry may be added in between. The entry's text stays 0 until the anchor is resolved at
        // the end of the file.
        c.names_at.push_back({c.entries.size(), name, anchor});
    } else if (!emit_marker(c, KIND_LABEL, name, name_column, &text)) {
        return false;
    }
    add_entry(c, KIND_LABEL, p, p, 0, text, 0, column);
    // A label can be reached from elsewhere, so a terminator before it no longer covers the end of
    // the block: goto, label, end still needs the return.
    set_last_terminator(c, false);
    return true;
}

// Looks through the whole stack, so a menu inside an if inside an item is refused too. Inside an
// if or a block alone it is allowed.
bool definition_allowed(Compiler& c, const char* word, int column) {
    if (inside(c, CTX_SWITCH) || inside(c, CTX_ITEM) || inside(c, CTX_MENU)) {
        return fail(c, column,
                    std::string("a ") + word +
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
        // strchr also finds the string's closing zero, so kind 0 would count as a match without
        // the second test.
        if (std::strchr("[S{}I", static_cast<int>(kind)) && kind != 0) {
            return fail(c, kind_column,
                        "a menu's entry cannot have the kind of a label, case, block "
                        "scope or item: the item list would not end before it");
        }
    }
    // All checks run before the first byte is written, and define_name comes last so that a
    // refused line does not claim the name.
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
    // An item inside an item is the previous one's missing 'end': one
    // error, there, and this item still opens in the menu.
    if (x && x->kind == CTX_ITEM && c.stack.size() >= 2 && c.stack[c.stack.size() - 2].kind == CTX_MENU) {
        // The error is placed at the unclosed item, so its location must be read before the pop.
        // The item gets no return, which does not matter because an error leaves the output empty.
        error_at(c, x->loc,
                 "'item' has no 'end' (the next 'item' is at line " + std::to_string(c.line) + ")");
        c.stack.pop_back();
        // The pop destroyed the context x pointed to, so x is taken again and is now the menu.
        x = top(c);
    }
    if (!x || x->kind != CTX_MENU) return fail(c, column, "'item' must stand directly in a menu");
    std::string text;
    int text_column = 0;
    if (!read_string_operand(c, &text, &text_column)) return false;
    size_t p = here(c), text_at = 0, condition = 0;
    if (!emit_marker(c, KIND_ITEM, text, text_column, &text_at)) return false;
    // compile_items checks the end of the line itself, so only the branch without a condition
    // calls expect_end. The condition's offset is that of the expression behind its opcode byte,
    // and it stays 0 when there is no 'if'.
    if (is_word(peek(c), "if")) {
        ++c.at;
        emit(c, OP_EXPRESSION);
        condition = here(c);
        if (!compile_items(c)) return false;
    } else if (!expect_end(c)) {
        return false;
    }
    // Unlike other entries, an item's target differs from its position: it lies behind the text
    // and the condition. At position 200 the text 'AB' fills 202 and 203, its zero 204, and
    // without a condition the target is 205.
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
    // Position and target are both the marker, so entering the block first passes over the
    // no-effect instruction that holds its name.
    add_entry(c, HGO_KIND_BLOCK, p, p, 0, text, 0, column);
    open_context(c, CTX_BLOCK, "block", column);
    return true;
}

// ---------------------------------------------------------------------------
// Low-level forms: raw bytes, texts, anchors and explicit entries

bool compile_bytes(Compiler& c, const HgoLine& line, size_t start) {
    // Reads the raw line instead of tokens. Blanks and commas separate the bytes, and a '#' starts
    // a comment even directly behind a byte.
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
        // strtoul alone is too lenient. The first-digit test refuses '+5' and '-1', which it would
        // accept with a sign, and the end test refuses '1g' and '0x', where it stops after one
        // digit.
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
    // emit_bytes has no length limit, so a text line may be longer than a string operand.
    emit_bytes(c, s);
    emit(c, 0);
    return true;
}

// Writes no code. The six values stay as WordValue, so a field can name an anchor that is defined
// further down.
bool compile_entry(Compiler& c, int column) {
    ExplicitEntry e;
    for (int i = 0; i < 6; ++i) {
        if (i > 0) skip_comma(c);
        if (!read_word_value(c, &e.field[i])) return false;
    }
    if (!expect_end(c)) return false;
    // Only the first entry line is remembered, and only while explicit_table is not set.
    if (c.explicit_entries.empty() && !c.explicit_table) c.first_explicit = {c.line, column};
    c.explicit_entries.push_back(e);
    return true;
}

bool compile_anchor(Compiler& c, const HgoLine& line, size_t start) {
    c.tokens.clear();
    c.at = 0;
    std::string message;
    int bad_column = 0;
    // The scan starts at the '&' itself, since it is part of the anchor token; compile_label by
    // contrast starts behind its mark.
    if (!hgo_tokenize(line, start, &c.tokens, &message, &bad_column)) return fail(c, bad_column, message);
    const HgoToken& t = peek(c);
    if (t.type != TOKEN_ANCHOR || t.text.empty())
        return fail(c, t.column, "an anchor name is expected after '&'");
    ++c.at;
    if (!expect_end(c)) return false;
    if (c.anchors.count(t.text)) return fail(c, t.column, "anchor &" + t.text + " is already defined");
    // An anchor takes no bytes and only names the current offset. Anchors have their own map, so
    // one may share its name with a label.
    c.anchors[t.text] = here(c);
    return true;
}

}  // namespace hgo_compile_detail
