#include "tools/lib/hgo_decompiler.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <tuple>
#include <vector>

#include "resources/block_codec.h"
#include "resources/little_endian.h"
#include "scenario/instructions.h"
#include "scenario/loader.h"
#include "tools/lib/hgo_compiler.h"
#include "tools/lib/hgo_expression.h"
#include "tools/lib/hgo_language.h"
#include "tools/lib/hgo_text.h"

namespace {

using Entry = LabelEntry;

// form is the operand's letter from the instruction's signature, at its offset in the code area.
// value is filled for words, offsets and bytes; it stays 0 for the other forms, whose content is
// read again through at and length.
struct Operand {
    char form;
    size_t at;
    size_t length;  // bytes, with a string's terminator
    uint16_t value;
};

// info is null for an opcode the instruction table does not know. Such an instruction has no
// operands and covers just its opcode byte and, if extended, the sub-opcode.
struct Insn {
    uint8_t opcode = 0;
    int sub = NO_SUB_OPCODE;
    const InstructionInfo* info = nullptr;
    size_t length = 0;  // 0: runs past the end of the code
    std::vector<Operand> operands;
};

// code points into the caller's file buffer, so that buffer must outlive the Scenario and whatever
// refers to it.
struct Scenario {
    const uint8_t* code;
    size_t size;
    std::vector<Entry> entries;
};

// The label table and the code area of a scenario file; false when the
// table does not fit the data.
bool read_scenario(const uint8_t* file, size_t size, Scenario* s) {
    uint16_t count;
    size_t code_start;
    if (!read_label_table(file, size, &count, &code_start)) return false;
    for (int i = 0; i < count; ++i) s->entries.push_back(read_label_entry(file, i));
    s->code = file + code_start;
    s->size = size - code_start;
    return true;
}

size_t string_length(const Scenario& s, size_t at) {
    return code_string_length(s.code, s.size, static_cast<uint32_t>(at));
}

// The instruction at pc with every operand's extent; false when the code
// ends inside it.
bool decode_insn(const Scenario& s, size_t pc, Insn* insn) {
    *insn = Insn();
    DecodedInstruction d;
    if (!decode_instruction(s.code, s.size, static_cast<uint32_t>(pc), &d)) return false;
    uint32_t start = static_cast<uint32_t>(pc) + (d.opcode == OP_EXTENDED ? 2 : 1);
    // A 'k' operand whose kind byte would lie past the end is written as
    // one of no kind (nothing consumed), so that its bytes come back alike.
    bool bare_item = d.info && d.info->signature[0] == OPERAND_ITEM && start == s.size;
    if (d.stop != DECODE_COMPLETE && !bare_item) return false;
    if (bare_item) {
        d.operands[0] = DecodedOperand{OPERAND_ITEM, start, 0, 0};
        d.operand_count = 1;
        d.length = start - static_cast<uint32_t>(pc);
    }
    insn->opcode = d.opcode;
    insn->sub = d.sub_opcode;
    insn->info = d.info;
    for (int i = 0; i < d.operand_count; ++i) {
        const DecodedOperand& o = d.operands[i];
        insn->operands.push_back(Operand{o.form, o.offset, o.length, o.value});
    }
    insn->length = d.length;
    return true;
}

// o must be a string operand: its length counts the terminator, so it is at least 1 and the
// subtraction cannot wrap.
std::string str(const Scenario& s, const Operand& o) {
    return std::string(reinterpret_cast<const char*>(s.code + o.at), o.length - 1);
}

std::string quoted(const Scenario& s, const Operand& o) { return hgo_quote(s.code + o.at, o.length - 1); }

std::string name_of(const Scenario& s, const Operand& o) {
    return hgo_name_source(s.code + o.at, o.length - 1);
}

// 0x53 becomes 'S'. Space, quote, backslash and values outside visible ASCII come out in decimal,
// such as 32 for a space, so no escapes are needed.
std::string byte_source(uint8_t b) {
    if (b > 0x20 && b < 0x7F && b != '\'' && b != '\\') return std::string("'") + static_cast<char>(b) + "'";
    return std::to_string(b);
}

// Two lower-case digits for each byte: 0x0C 0x41 becomes "bytes 0c 41".
std::string hex_bytes(const uint8_t* p, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out = "bytes";
    for (size_t i = 0; i < n; ++i) {
        out += ' ';
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

// Word operands of jumps go through this, so that the low-level form can
// write anchors.
using WordWriter = std::string (*)(const void* context, uint16_t value);

std::string plain_word(const void*, uint16_t value) { return std::to_string(value); }

// The command word of an instruction whose operands follow the table.
const HgoWord* word_of(const Insn& insn) {
    for (const HgoWord* w = HGO_COMMAND_WORDS; w->word; ++w) {
        if (w->opcode == insn.opcode && w->sub_opcode == insn.sub) return w;
    }
    return nullptr;
}

// The language's word of an instruction with statement syntax.
std::string word(const Insn& insn) {
    uint16_t first = insn.operands.empty() ? 0 : insn.operands[0].value;
    return hgo_instruction_word(*insn.info, first);
}

// o.length counts the terminator, so the longest text that passes has STRING_OPERAND_SIZE - 1
// bytes.
bool string_operands_fit(const Insn& insn) {
    for (const Operand& o : insn.operands) {
        if (o.form == OPERAND_STRING && o.length > STRING_OPERAND_SIZE) return false;
    }
    return true;
}

// "w, w, s" operands in source form; jumps through the writer. With the
// facts of a command word, optional operands that are 0 are left out,
// signed words are written signed and names stand bare.
std::string operand_list(const Scenario& s, const Insn& insn, const InstructionFacts* facts,
                         WordWriter writer, const void* context) {
    std::string out;
    size_t count = insn.operands.size();
    if (facts && facts->optional_operands) {
        size_t keep = count;
        while (keep > count - facts->optional_operands && insn.operands[keep - 1].value == 0 &&
               insn.operands[keep - 1].form != OPERAND_STRING) {
            --keep;
        }
        count = keep;
    }
    for (size_t i = 0; i < count; ++i) {
        const Operand& o = insn.operands[i];
        if (i > 0) out += ", ";
        if (o.form == OPERAND_OFFSET) {
            out += writer(context, o.value);
        } else if (o.form == OPERAND_WORD) {
            if (facts && facts->signed_words && o.value >= 0x8000)
                out += std::to_string(static_cast<int16_t>(o.value));
            else
                out += std::to_string(o.value);
        } else if (o.form == OPERAND_BYTE) {
            out += byte_source(static_cast<uint8_t>(o.value));
        } else if (o.form == OPERAND_STRING) {
            out += facts && facts->names != NAMES_TEXT ? name_of(s, o) : quoted(s, o);
        }
    }
    return out;
}

// One instruction on its own, in the forms that need no label table. False
// when it has none (the caller writes its bytes).
bool insn_source(const Scenario& s, size_t pc, const Insn& insn, WordWriter writer, const void* context,
                 std::string* out) {
    if (!string_operands_fit(insn)) return false;
    const uint8_t* code = s.code;
    switch (insn.info ? insn.opcode : 0xFF) {
    case OP_EXPRESSION: {
        std::string e;
        if (!hgo_decompile_expression(code, pc + 1, insn.length - 1, &e)) return false;
        *out = word(insn) + " " + e;
        return true;
    }
    case OP_PUSH: {
        std::string e;
        if (!hgo_decompile_operand(code, pc + 1, insn.length - 1, &e)) return false;
        *out = word(insn) + " " + e;
        return true;
    }
    case OP_OPERATOR: {
        const char* symbol = hgo_operator_symbol(code[pc + 1]);
        *out = word(insn) + " " + (symbol ? symbol : byte_source(code[pc + 1]));
        return true;
    }
    case OP_SET: *out = word(insn) + " " + name_of(s, insn.operands[0]); return true;
    case OP_PRINT:
        *out = hgo_message_line(code + insn.operands[0].at, insn.operands[0].length - 1);
        return true;
    case OP_RESULT: *out = word(insn); return true;
    case OP_BREAK:
        // "break" only where the caller knows it leaves a switch.
        if (insn.operands[0].value == BREAK_CASE)
            *out = "op 13 'S'";
        else if (insn.operands[0].value == HGO_AGAIN_BYTE)
            *out = word(insn);
        else
            *out = word(insn) + " " + byte_source(static_cast<uint8_t>(insn.operands[0].value));
        return true;
    default: break;
    }
    if (insn.opcode == OP_EXTENDED && insn.info) {
        if (insn.sub == HGO_SUB_RETURN || insn.sub == HGO_SUB_PRINT_NUMBER) {
            *out = word(insn);
            return true;
        }
        if (insn.sub == HGO_SUB_BASE_PICTURE) {
            std::string name = str(s, insn.operands[0]);
            if (name == HGO_BLACK_SCREEN)
                *out = "black";
            else if (name == HGO_BLACK_FRAME)
                *out = "sblack";
            if (!out->empty()) return true;
        }
    }
    const HgoWord* command = insn.info ? word_of(insn) : nullptr;
    // A name longer than the game keeps has only the raw form.
    for (const Operand& o : insn.operands) {
        size_t max = command ? insn.info->facts.string_max : 0;
        if (max && o.form == OPERAND_STRING && o.length - 1 > max) command = nullptr;
    }
    if (command && insn.sub == HGO_SUB_JUMP && !hgo_jump_name_fits(str(s, insn.operands[0]).c_str()))
        command = nullptr;
    if (command) {
        std::string list = operand_list(s, insn, &insn.info->facts, writer, context);
        *out = std::string(command->word) + (list.empty() ? "" : " " + list);
        return true;
    }
    // The raw form: op OPCODE [SUB] operands.
    out->assign("op ").append(std::to_string(insn.opcode));
    if (insn.opcode == OP_EXTENDED) out->append(" ").append(std::to_string(insn.sub));
    if (insn.info) {
        std::string list = operand_list(s, insn, nullptr, writer, context);
        if (!list.empty()) *out += " " + list;
    }
    return true;
}

bool is_terminator(const Insn& insn) {
    if (insn.opcode == OP_BREAK) return insn.operands.size() == 1 && insn.operands[0].value != BREAK_CASE;
    if (insn.opcode != OP_EXTENDED) return false;
    return insn.info && insn.info->facts.ends_level;
}

// ---------------------------------------------------------------------------
// Low-level form

struct LowLevel {
    const Scenario& s;
    std::vector<size_t> starts;  // instruction starts, ascending, and the code size
    std::set<size_t> anchors;
    std::set<size_t> texts;           // entry texts where an instruction would begin
    // Mutable because offset_writer receives its context through a const pointer and still has to
    // record here.
    mutable std::set<size_t> wanted;  // anchors the written jumps refer to
};

std::string anchor_name(size_t offset) {
    char name[24];  // "&x" and up to 16 hex digits
    std::snprintf(name, sizeof name, "&x%04zx", offset);
    return name;
}

// The greatest start that is not above value: with starts at 0, 3, 7 and 12, the value 8 gives 7
// and 12 gives 12.
size_t base_of(const LowLevel& l, size_t value) {
    auto after = std::upper_bound(l.starts.begin(), l.starts.end(), value);
    return after == l.starts.begin() ? 0 : *(after - 1);
}

// The anchor at or before the offset, plus the distance.
std::string offset_source(const LowLevel& l, uint16_t value) {
    if (value > l.s.size) return std::to_string(value);
    size_t base = base_of(l, value);
    std::string out = anchor_name(base);
    if (value != base) out.append("+").append(std::to_string(value - base));
    return out;
}

// Besides writing the offset it records the anchor it leaned on, so that the caller can check
// after a walk whether that anchor was really written.
std::string offset_writer(const void* context, uint16_t value) {
    const auto& l = *static_cast<const LowLevel*>(context);
    if (value <= l.s.size) l.wanted.insert(base_of(l, value));
    return offset_source(l, value);
}

// Offsets past the code are skipped, in step with offset_source, which writes them without an
// anchor.
void note_offset(LowLevel& l, uint16_t value) {
    if (value <= l.s.size) l.anchors.insert(base_of(l, value));
}

// ---------------------------------------------------------------------------
// Structured form

enum Context { IN_CODE, IN_SWITCH, IN_BODY };

// Constructs deeper than this come back in the low-level form.
constexpr int NESTING_MAX = 100;

// The state of one walk over the code. next moves through the table and entry_at looks at that one
// entry alone, so a table fits only when its entries stand in the order in which the walk meets
// them.
struct Structured {
    const Scenario& s;
    size_t next = 0;  // the next entry to account for
    std::vector<std::string> lines;
    // Conditionals (pc, end of range, next entry) already found not to fit:
    // a failed trial is not run again, so nested failures cost linear time.
    std::set<std::tuple<size_t, size_t, size_t>>* failed;
    // Anchors and texts that stand where no instruction is written: label
    // names kept apart from the code, or with an explicit table everything
    // the sweep found.
    const LowLevel* low = nullptr;
    // The label table is written out entry by entry: entries are not
    // recovered.
    bool explicit_table = false;

    bool anchor_at(size_t pc) const { return low && low->anchors.count(pc); }

    void line(int indent, const std::string& text) { lines.push_back(std::string(4 * indent, ' ') + text); }
    const Entry* entry_at(size_t pc) const {
        if (explicit_table) return nullptr;
        return next < s.entries.size() && s.entries[next].position == pc ? &s.entries[next] : nullptr;
    }
    // True when the walk has passed an entry without taking it. Nothing could write that entry any
    // more, so sequence gives up.
    bool entry_before(size_t pc) const {
        return !explicit_table && next < s.entries.size() && s.entries[next].position < pc;
    }
    // Nothing may stand between two instructions that one line writes.
    bool seam_free(size_t pc) const { return !entry_at(pc) && !anchor_at(pc); }
};

bool sequence(Structured& d, size_t* pc, size_t to, Context context, int indent, bool* terminated);

// Runs a trial of a construct; when it does not fit, forgets what it wrote
// and which entries it took.
template <typename F>
bool attempt(Structured& d, F trial) {
    // pc is not restored here; trials move a copy of it instead. The notes in failed are kept on
    // purpose, since they stay true for the same place, range and next entry.
    size_t lines = d.lines.size(), next = d.next;
    if (trial()) return true;
    d.lines.resize(lines);
    d.next = next;
    return false;
}

// A marker "12 kind name" at pc named by the entry e; gives the name's length.
bool marker(Structured& d, size_t pc, const Entry& e, uint8_t kind, size_t* length) {
    const Scenario& s = d.s;
    if (pc + 3 > s.size || s.code[pc] != OP_SKIP || s.code[pc + 1] != kind) return false;
    size_t n = string_length(s, pc + 2);
    // n is 1 for an empty name and 0 for an unterminated one, and both are refused. The entry must
    // point at this very name, two bytes into the marker. For "AB" n is 3 and the marker is 5
    // bytes long.
    if (n < 2 || n > STRING_OPERAND_SIZE || e.text != pc + 2) return false;
    *length = 2 + n;
    return true;
}

// The 3 bytes taken off are the opcode, the kind and the name's terminator.
std::string marker_name(const Structured& d, size_t pc, size_t length) {
    return hgo_name_source(d.s.code + pc + 2, length - 3);
}

// Accepts an entry that a source line can reproduce from its place alone: no value, no condition
// and no target elsewhere. Without with_text it must have no text either.
bool plain_entry(const Entry& e, size_t pc, uint16_t kind, bool with_text) {
    return e.kind == kind && e.position == pc && e.target == pc && e.value == 0 && e.condition == 0 &&
           (with_text || e.text == 0);
}

// The body of an item or a block: statements up to the first one that ends
// the level. A last bare return is the one the compiler adds itself when
// the statements before it do not end the level.
bool body(Structured& d, size_t* pc, int indent) {
    bool terminated = false;
    // No end is stored for a body, so the range is the rest of the code and the first ending
    // statement decides. Reaching the end of the code without one means this is no body.
    if (!sequence(d, pc, d.s.size, IN_BODY, indent, &terminated) || !terminated) return false;
    if (d.lines.back() == std::string(4 * indent, ' ') + "return") d.lines.pop_back();
    return true;
}

bool menu(Structured& d, size_t* pc, const Entry& e, int indent) {
    size_t length = 0;
    if (!marker(d, *pc, e, static_cast<uint8_t>(e.kind), &length) || e.kind > 0xFF) return false;
    if (e.kind != 0 && std::strchr("[S{}I", e.kind)) return false;
    std::string head = "menu " + marker_name(d, *pc, length);
    if (e.kind != HGO_KIND_MENU) head += " " + byte_source(static_cast<uint8_t>(e.kind));
    d.line(indent, head);
    d.next++;
    *pc += length;
    while (const Entry* item = d.entry_at(*pc)) {
        if (item->kind != KIND_ITEM || item->value != 0) break;
        if (!marker(d, *pc, *item, KIND_ITEM, &length)) return false;
        std::string text = hgo_quote(d.s.code + *pc + 2, length - 3);
        size_t after = *pc + length;
        if (item->condition) {
            if (item->condition != after + 1 || after >= d.s.size || d.s.code[after] != OP_EXPRESSION)
                return false;
            size_t n = expression_length(d.s.code, d.s.size, static_cast<uint32_t>(after + 1));
            std::string condition;
            if (n == 0 || !hgo_decompile_expression(d.s.code, after + 1, n, &condition)) return false;
            after += 1 + n;
            text += " if " + condition;
        }
        if (item->target != after) return false;
        d.line(indent + 1, "item " + text);
        d.next++;
        *pc = after;
        if (!body(d, pc, indent + 2)) return false;
        d.line(indent + 1, "end");
    }
    d.line(indent, "end");
    return true;
}

bool block(Structured& d, size_t* pc, const Entry& e, int indent) {
    size_t length = 0;
    if (!plain_entry(e, *pc, HGO_KIND_BLOCK, true) || !marker(d, *pc, e, HGO_KIND_BLOCK, &length))
        return false;
    d.line(indent, "block " + marker_name(d, *pc, length));
    d.next++;
    *pc += length;
    if (!body(d, pc, indent + 1)) return false;
    d.line(indent, "end");
    return true;
}

// Entries at pc that open a construct: labels, cases, menus, blocks.
bool entries_at(Structured& d, size_t* pc, size_t to, Context context, int indent, bool* handled) {
    *handled = false;
    const Entry* e = d.entry_at(*pc);
    if (!e) return true;
    *handled = true;
    if (e->kind == KIND_LABEL) {
        size_t length = 0;
        if (!plain_entry(*e, *pc, KIND_LABEL, true)) return false;
        if (marker(d, *pc, *e, KIND_LABEL, &length)) {
            d.line(indent, "*" + marker_name(d, *pc, length));
            *pc += length;
        } else {
            // The name is kept elsewhere; it comes back as a text line there.
            size_t n = e->text ? string_length(d.s, e->text) : 0;
            if (n == 0 || !d.low || !d.low->texts.count(e->text)) return false;
            d.line(indent, "*" + hgo_name_source(d.s.code + e->text, n - 1) + " " + anchor_name(e->text));
        }
        d.next++;
        return true;
    }
    if (e->kind == KIND_CASE) {
        if (context != IN_SWITCH || *pc + 2 > to || d.s.code[*pc] != OP_BREAK ||
            d.s.code[*pc + 1] != BREAK_CASE) {
            return false;
        }
        std::string values;
        while (const Entry* c = d.entry_at(*pc)) {
            if (c->kind != KIND_CASE || c->target != *pc || c->text || c->condition) break;
            values += values.empty() ? "" : ", ";
            values += c->value == CASE_DEFAULT ? "default" : std::to_string(c->value);
            d.next++;
        }
        d.line(indent - 1, values == "default" ? values : "case " + values);
        *pc += 2;
        // The compiler's byte before a 13 'S' that would start the case.
        const uint8_t* code = d.s.code;
        if (*pc < to && *pc + 3 <= d.s.size && code[*pc] == HGO_EMPTY_CASE && code[*pc + 1] == OP_BREAK &&
            code[*pc + 2] == BREAK_CASE && !d.entry_at(*pc) && !d.anchor_at(*pc)) {
            *pc += 1;
        }
        return true;
    }
    if (e->kind == KIND_OPEN || e->kind == KIND_CLOSE || e->kind == KIND_ITEM) {
        *handled = false;  // the switch and the menu take these
        return true;
    }
    if ((context != IN_CODE && context != IN_BODY) || indent > NESTING_MAX) return false;
    bool is_menu = e->kind != HGO_KIND_BLOCK;
    if (!is_menu) return block(d, pc, *e, indent);
    if (!plain_entry(*e, *pc, e->kind, true)) return false;
    return menu(d, pc, *e, indent);
}

bool conditional(Structured& d, size_t* pc, size_t to, const std::string& head, int indent, bool elif);

// At pc an if (8) that could be written as an elif: nothing between the
// else and it, and its condition (if any) has a source form.
bool elif_candidate(Structured& d, size_t pc, size_t to, size_t* test, std::string* condition) {
    const Scenario& s = d.s;
    *test = pc;
    condition->clear();
    if (!d.seam_free(pc)) return false;
    if (s.code[pc] == OP_EXPRESSION) {
        size_t n = expression_length(s.code, s.size, static_cast<uint32_t>(pc + 1));
        if (n == 0 || !hgo_decompile_expression(s.code, pc + 1, n, condition)) return false;
        *test = pc + 1 + n;
        if (!d.seam_free(*test)) return false;
    }
    return *test + 3 <= to && s.code[*test] == OP_IF;
}

bool conditional_shape(Structured& d, size_t* pc, size_t to, const std::string& head, int indent, bool elif);

bool conditional(Structured& d, size_t* pc, size_t to, const std::string& head, int indent, bool elif) {
    // next is part of the key because the same code may fit with one entry pending and fail with
    // another.
    auto key = std::make_tuple(*pc, to, d.next);
    if (indent > NESTING_MAX || d.failed->count(key)) return false;
    if (conditional_shape(d, pc, to, head, indent, elif)) return true;
    d.failed->insert(key);
    return false;
}

bool conditional_shape(Structured& d, size_t* pc, size_t to, const std::string& head, int indent, bool elif) {
    const Scenario& s = d.s;
    uint8_t opcode = s.code[*pc];
    if (*pc + 3 > to) return false;
    size_t end = get_u16(s.code + *pc + 1);
    if (end < *pc + 4 || end > to || s.code[end - 1] != OP_END_BLOCK) return false;
    d.line(indent, head);
    size_t body_pc = *pc + 3;
    bool terminated = false;
    if (!sequence(d, &body_pc, end - 1, IN_CODE, indent + 1, &terminated) || body_pc != end - 1) return false;
    *pc = end;
    uint8_t opposite = opcode == OP_IF ? OP_UNLESS : OP_IF;
    if (end + 3 <= to && s.code[end] == opposite && d.seam_free(end)) {
        size_t else_end = get_u16(s.code + end + 1);
        if (else_end >= end + 4 && else_end <= to && s.code[else_end - 1] == OP_END_BLOCK) {
            size_t test = 0;
            std::string condition;
            size_t else_pc = end + 3;
            // An else whose whole part is one if is written as an elif;
            // tried once, in place, so that chains stay linear.
            bool as_elif = false;
            if (elif_candidate(d, else_pc, else_end - 1, &test, &condition)) {
                std::string elif_head = condition.empty() ? "elif" : "elif " + condition;
                as_elif = attempt(d, [&] {
                    size_t at = test;
                    return conditional(d, &at, else_end - 1, elif_head, indent, true) && at == else_end - 1;
                });
            }
            if (as_elif) {
                if (d.anchor_at(else_end - 1)) d.line(indent + 1, anchor_name(else_end - 1));
            } else {
                d.line(indent, "else");
                if (!sequence(d, &else_pc, else_end - 1, IN_CODE, indent + 1, &terminated) ||
                    else_pc != else_end - 1) {
                    return false;
                }
            }
            *pc = else_end;
        }
    }
    if (!elif) d.line(indent, "end");
    return true;
}

bool switch_block(Structured& d, size_t* pc, size_t to, const std::string& head, int indent) {
    const Scenario& s = d.s;
    if (indent > NESTING_MAX) return false;
    const Entry* open = d.entry_at(*pc);
    if (!open || !plain_entry(*open, *pc, KIND_OPEN, false) || *pc + 3 > to) return false;
    size_t end = get_u16(s.code + *pc + 1);
    if (end < *pc + 5 || end > to || s.code[end - 2] != OP_BREAK || s.code[end - 1] != BREAK_CASE)
        return false;
    d.next++;
    d.line(indent, head);
    size_t body_pc = *pc + 3;
    bool terminated = false;
    if (!sequence(d, &body_pc, end - 2, IN_SWITCH, indent + 2, &terminated) || body_pc != end - 2)
        return false;
    const Entry* close = d.entry_at(end - 2);
    if (!close || !plain_entry(*close, end - 2, KIND_CLOSE, false)) return false;
    d.next++;
    d.line(indent, "end");
    *pc = end;
    return true;
}

// One statement at pc: an instruction, or an expression with the
// instruction that uses its result.
bool statement(Structured& d, size_t* pc, size_t to, Context context, int indent, bool* terminator) {
    const Scenario& s = d.s;
    Insn insn;
    if (!decode_insn(s, *pc, &insn)) {
        // The last instruction runs past the end of the code.
        if (to != s.size) return false;
        d.line(indent, hex_bytes(s.code + *pc, to - *pc));
        *pc = to;
        return true;
    }
    if (*pc + insn.length > to) return false;
    *terminator = is_terminator(insn);
    std::string condition;
    size_t next = *pc + insn.length;
    // The instruction that uses the result may carry the switch's own
    // scope entry, never another one.
    const Entry* at_next = d.entry_at(next);
    bool next_free = (!at_next || (at_next->kind == KIND_OPEN && next < to && s.code[next] == OP_SWITCH)) &&
                     !d.anchor_at(next);
    if (insn.opcode == OP_EXPRESSION && next < to && next_free &&
        hgo_decompile_expression(s.code, *pc + 1, insn.length - 1, &condition)) {
        Insn user;
        if (decode_insn(s, next, &user) && next + user.length <= to) {
            if (user.opcode == OP_SET && user.operands[0].length <= 14) {
                std::string name = str(s, user.operands[0]);
                std::string source;
                size_t n = user.operands[0].length;
                if (name.size() >= 1 && (name[0] == '@' || name[0] == '_') &&
                    (name.size() == 1 || hgo_is_plain_name(s.code + user.operands[0].at + 1, n - 2))) {
                    d.line(indent, name + " = " + condition);
                    *pc = next + user.length;
                    return true;
                }
            }
            if (user.opcode == OP_EXTENDED &&
                (user.sub == HGO_SUB_RETURN || user.sub == HGO_SUB_PRINT_NUMBER)) {
                d.line(indent, word(user) + " " + condition);
                *terminator = user.info->facts.ends_level;
                *pc = next + user.length;
                return true;
            }
            if (user.opcode == OP_IF || user.opcode == OP_UNLESS) {
                std::string head = word(user) + " " + condition;
                size_t at = next;
                if (attempt(d, [&] { return conditional(d, &at, to, head, indent, false); })) {
                    *pc = at;
                    return true;
                }
            }
            if (user.opcode == OP_SWITCH && d.entry_at(next)) {
                *pc = next;
                return switch_block(d, pc, to, word(user) + " " + condition, indent);
            }
        }
    }
    if (insn.opcode == OP_IF || insn.opcode == OP_UNLESS) {
        size_t at = *pc;
        std::string head = word(insn);
        if (attempt(d, [&] { return conditional(d, &at, to, head, indent, false); })) {
            *pc = at;
            return true;
        }
    }
    // A switch with its scope entry must have the compiler's shape; other
    // jumps and a lone 7 stand as raw instructions.
    if (insn.opcode == OP_SWITCH && d.entry_at(*pc)) return switch_block(d, pc, to, word(insn), indent);
    std::string source;
    // 13 'S' leaves the innermost block: "break" where that is the switch.
    if (insn.opcode == OP_BREAK && insn.operands[0].value == BREAK_CASE && context == IN_SWITCH) {
        d.line(indent, word(insn));
        *pc = next;
        return true;
    }
    bool ok = d.explicit_table ? insn_source(s, *pc, insn, offset_writer, d.low, &source)
                               : insn_source(s, *pc, insn, plain_word, nullptr, &source);
    if (!ok) source = hex_bytes(s.code + *pc, insn.length);
    d.line(indent, source);
    *pc = next;
    return true;
}

// Writes the code from pc up to to and succeeds when it lands exactly on to; an instruction, text
// or construct that crosses the end fails the range. A body may end earlier, at its first ending
// statement, and terminated is set in that case alone.
bool sequence(Structured& d, size_t* pc, size_t to, Context context, int indent, bool* terminated) {
    *terminated = false;
    while (*pc < to) {
        if (d.entry_before(*pc)) return false;
        if (d.anchor_at(*pc)) d.line(indent, anchor_name(*pc));
        // A text without a terminator gives 0 here and is read as code.
        size_t text = d.low && d.low->texts.count(*pc) ? string_length(d.s, *pc) : 0;
        if (text > 0) {
            if (*pc + text > to) return false;
            d.line(indent, "text " + hgo_quote(d.s.code + *pc, text - 1));
            *pc += text;
            continue;
        }
        bool handled = false;
        if (!entries_at(d, pc, to, context, indent, &handled)) return false;
        if (handled) continue;
        const Entry* e = d.entry_at(*pc);
        // These entries are taken by switch_block and menu themselves; met here, they are out of
        // place.
        if (e && (e->kind == KIND_CLOSE || e->kind == KIND_ITEM)) return false;
        bool terminator = false;
        if (!statement(d, pc, to, context, indent, &terminator)) return false;
        // In other contexts the code behind a return still belongs to the range and has to be
        // written too.
        if (terminator && context == IN_BODY) {
            *terminated = true;
            return true;
        }
    }
    // An anchor at the end of a range stands before the line that closes it.
    if (*pc == to && d.anchor_at(to)) d.line(indent, anchor_name(to));
    return *pc == to;
}

}  // namespace

// Works without any table lines: the entries must all follow from the statements. On false, source
// is left as it was.
bool hgo_decompile_structured(const uint8_t* file, size_t size, std::string* source) {
    Scenario s{nullptr, 0, {}};
    if (!read_scenario(file, size, &s)) return false;
    // Label names that do not stand in a marker at their label.
    LowLevel names{s, {}, {}, {}, {}};
    for (const Entry& e : s.entries) {
        // A name in a marker starts two bytes behind the label's position: 32 for a label at 30.
        // Other names are collected so that the walk writes them as text lines with an anchor.
        bool in_marker = e.text >= 2 && e.text == e.position + 2u;
        if (e.kind == KIND_LABEL && e.text && !in_marker && e.text < s.size) {
            names.texts.insert(e.text);
            names.anchors.insert(e.text);
        }
    }
    std::set<std::tuple<size_t, size_t, size_t>> failed;
    Structured d{s, 0, {}, &failed, &names, false};
    size_t pc = 0;
    bool terminated = false;
    // Entries left over at the end would be missing from the table that the compiler builds, so
    // the walk has to take every one.
    if (!sequence(d, &pc, s.size, IN_CODE, 0, &terminated) || d.next != s.entries.size()) return false;
    source->clear();
    for (const std::string& l : d.lines) *source += l + "\n";
    return true;
}

bool hgo_decompile_low_level(const uint8_t* file, size_t size, std::string* source, bool recover) {
    Scenario s{nullptr, 0, {}};
    if (!read_scenario(file, size, &s)) return false;
    LowLevel l{s, {}, {}};
    // A linear sweep; whatever does not decode runs to the end as bytes.
    // Texts of entries that stand where no instruction begins (a pool after
    // the code) come back as text lines.
    std::set<size_t>& texts = l.texts;
    for (const Entry& e : s.entries) {
        if (e.text) texts.insert(e.text);
    }
    std::vector<Insn> insns;
    size_t pc = 0;
    while (pc < s.size) {
        Insn insn;
        l.starts.push_back(pc);
        size_t text_length = texts.count(pc) ? string_length(s, pc) : 0;
        if (text_length > 0) {
            insn.length = text_length;
            insn.sub = -3;  // a text
        } else if (!decode_insn(s, pc, &insn)) {
            insn = Insn();
            insn.length = s.size - pc;
            insn.info = nullptr;
            insn.opcode = 0xFF;
            insn.sub = -2;  // the rest of the code as bytes
        }
        insns.push_back(insn);
        pc += insn.length;
    }
    l.starts.push_back(s.size);
    for (const Entry& e : s.entries) {
        note_offset(l, e.position);
        note_offset(l, e.target);
        if (e.text) note_offset(l, e.text);
        if (e.condition) note_offset(l, e.condition);
    }
    // Jumps of recovered conditionals need no anchors; the others are
    // added as the walk writes them.
    if (!recover) {
        for (const Insn& insn : insns) {
            for (const Operand& o : insn.operands) {
                if (o.form == OPERAND_OFFSET) note_offset(l, o.value);
            }
        }
    }
    std::string out = "# The label table of this file is written out entry by entry.\ntable explicit\n";
    for (const Entry& e : s.entries) {
        out +=
            "entry " + (e.kind <= 0xFF ? byte_source(static_cast<uint8_t>(e.kind)) : std::to_string(e.kind));
        out += ", " + offset_source(l, e.position) + ", " + offset_source(l, e.target) + ", " +
               std::to_string(e.value) + ", " + (e.text ? offset_source(l, e.text) : "0") + ", " +
               (e.condition ? offset_source(l, e.condition) : "0") + "\n";
    }
    if (recover) {
        // Every anchor added can only undo a merge, so a few walks settle.
        for (int walk = 0; walk < 8; ++walk) {
            std::set<std::tuple<size_t, size_t, size_t>> failed;
            Structured d{s, 0, {}, &failed, &l, true};
            size_t at = 0;
            bool terminated = false;
            l.wanted.clear();
            if (!sequence(d, &at, s.size, IN_CODE, 0, &terminated)) return false;
            if (std::includes(l.anchors.begin(), l.anchors.end(), l.wanted.begin(), l.wanted.end())) {
                for (const std::string& line : d.lines) out += line + "\n";
                *source = out;
                return true;
            }
            l.anchors.insert(l.wanted.begin(), l.wanted.end());
        }
        return false;
    }
    for (size_t i = 0; i < insns.size(); ++i) {
        size_t at = l.starts[i];
        const Insn& insn = insns[i];
        if (l.anchors.count(at)) out += anchor_name(at) + "\n";
        std::string line;
        if (insn.sub == -3) {
            line = "text " + hgo_quote(s.code + at, insn.length - 1);
        } else if (insn.sub == -2 || !insn_source(s, at, insn, offset_writer, &l, &line)) {
            line = hex_bytes(s.code + at, insn.length);
        }
        out += line + "\n";
    }
    if (l.anchors.count(s.size)) out += anchor_name(s.size) + "\n";
    *source = out;
    return true;
}

bool hgo_decompile(const uint8_t* data, size_t size, std::string* source, std::string* error) {
    std::vector<uint8_t> file(data, data + size);
    if (block_kind(data, size) != BLOCK_NONE) {
        uint16_t decoded = block_decoded_size(data, size);
        file.assign(decoded, 0);
        if (decoded && decode_block(file.data(), file.size(), data, size) != decoded) {
            *error = "damaged compressed block";
            return false;
        }
    }
    if (file.size() > HGO_FILE_MAX) {
        *error =
            std::to_string(file.size()) + " bytes; the game reads at most " + std::to_string(HGO_FILE_MAX);
        return false;
    }
    if (file.size() < 2 || 2 + 12 * static_cast<size_t>(get_u16(file.data())) > file.size()) {
        *error = "not a scenario file: the label table runs past the end";
        return false;
    }
    std::vector<uint8_t> again;
    std::vector<std::string> errors;
    auto same = [&](const std::string& text) {
        again.clear();
        errors.clear();
        return hgo_compile("decompiled", text.data(), text.size(), &again, &errors) && again == file;
    };
    if (hgo_decompile_structured(file.data(), file.size(), source) && same(*source)) return true;
    if (hgo_decompile_low_level(file.data(), file.size(), source, true) && same(*source)) return true;
    if (hgo_decompile_low_level(file.data(), file.size(), source, false) && same(*source)) return true;
    *error =
        "cannot write this file back as source" + (errors.empty() ? std::string() : " (" + errors[0] + ")");
    return false;
}
