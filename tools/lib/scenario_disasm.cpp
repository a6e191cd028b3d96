#include "tools/lib/scenario_disasm.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "host/common/escape.h"
#include "host/host.h"
#include "scenario/loader.h"
#include "tools/lib/hgo_language.h"
#include "tools/lib/hgo_text.h"

namespace {

// One half-width katakana byte in Shift-JIS becomes three bytes in UTF-8, hence the factor of
// three, plus one for the NUL. The string is then cut to the length really written.
std::string sjis_text(const uint8_t* p, size_t n) {
    std::string raw(reinterpret_cast<const char*>(p), n);
    std::string out(raw.size() * 3 + 1, '\0');
    size_t len = host_sjis_to_utf8(raw.c_str(), out.data(), out.size());
    out.resize(len);
    return out;
}

// A NUL-terminated string at offset; false when the code ends first.
bool read_text(const uint8_t* code, size_t size, uint32_t* offset, std::string* text, size_t* raw_length) {
    if (*offset >= size) return false;
    const void* end = std::memchr(code + *offset, 0, size - *offset);
    if (!end) return false;
    size_t n = static_cast<size_t>(static_cast<const uint8_t*>(end) - (code + *offset));
    *text = sjis_text(code + *offset, n);
    if (raw_length) *raw_length = n;
    *offset += static_cast<uint32_t>(n + 1);
    return true;
}

std::string hex_byte(uint8_t b) {
    char s[8];
    std::snprintf(s, sizeof s, "0x%02X", b);
    return s;
}

// One operand kind and its bytes (as after item 0x01). Gives false when the
// code ends inside it; a kind outside the table is left unread.
bool describe_operand(const uint8_t* code, size_t size, uint32_t* at, std::string* out) {
    DecodedItem operand = decode_operand_item(code, size, *at);
    if (operand.stop != DECODE_COMPLETE) return false;
    std::string name = sjis_text(code + operand.text_offset, operand.text_length);
    switch (operand.kind) {
    case OPERAND_MENU: *out += "$" + name; break;
    case OPERAND_GLOBAL:
    case OPERAND_LOCAL: *out += name; break;
    case OPERAND_NUMBER: *out += std::to_string(operand.value); break;
    default: *out += "<no operand " + hex_byte(code[*at]) + ">"; break;
    }
    *at += operand.length;
    return true;
}

// Writes out expression items from offset up to and including the end item,
// as the interpreter would read them: numbers, variable names, "$menu",
// operator characters, "reset", "end"; an invalid item as "<invalid 0xNN>".
// Gives the offset after the last item read.
uint32_t describe_items(const uint8_t* code, size_t size, uint32_t offset, std::string* out) {
    uint32_t at = offset;
    for (;;) {
        if (!out->empty()) *out += ' ';
        if (at >= size) {
            *out += "<truncated>";
            return at;
        }
        DecodedItem item = decode_item(code, size, at);
        switch (item.item) {
        case ITEM_RESET: *out += "reset"; break;
        case ITEM_OPERAND: {
            uint32_t kind_at = at + 1;
            if (!describe_operand(code, size, &kind_at, out)) {
                *out += "<truncated>";
                return static_cast<uint32_t>(size);
            }
            break;
        }
        case ITEM_OPERATOR:
            if (item.stop != DECODE_COMPLETE) {
                *out += "<truncated>";
                return at + 1;
            }
            if (std::strchr(OPERATORS, item.value) && item.value)
                *out += static_cast<char>(item.value);
            else
                *out += "<no operator " + hex_byte(static_cast<uint8_t>(item.value)) + ">";
            break;
        case ITEM_END: *out += "end"; return at + 1;
        default: *out += "<invalid " + hex_byte(item.item) + ">"; return at + 1;
        }
        at += item.length;
    }
}

// An instruction as the listing shows it.
struct ListedInstruction {
    DecodedInstruction decoded;
    InstructionOperands operands;  // the fixed operands
    std::string items;             // 'e' and 'k' operands written out
    bool truncated;                // the code ended inside the instruction
    uint32_t length;               // bytes the listing steps over
};

ListedInstruction list_instruction(const uint8_t* code, size_t size, uint32_t offset) {
    ListedInstruction l{};
    const DecodedInstruction& d = l.decoded;
    decode_instruction(code, size, offset, &l.decoded);
    l.truncated = d.stop != DECODE_COMPLETE;
    if (d.info) {
        uint32_t start = offset + (d.opcode == OP_EXTENDED ? 2 : 1);
        if (d.info->signature[0] == OPERAND_EXPRESSION) {
            describe_items(code, size, start, &l.items);
        } else if (d.info->signature[0] == OPERAND_ITEM) {
            describe_operand(code, size, &start, &l.items);
        }
        InstructionOperands& o = l.operands;
        for (int i = 0; i < d.operand_count; ++i) {
            const DecodedOperand& operand = d.operands[i];
            if (operand.form == OPERAND_EXPRESSION || operand.form == OPERAND_ITEM) continue;
            // The game reads no string operand over 255 bytes.
            if (operand.form == OPERAND_STRING && operand.length > STRING_OPERAND_SIZE) {
                l.truncated = true;
                break;
            }
            int k = o.count++;
            o.offset[k] = operand.offset;
            o.value[k] = operand.value;
            if (operand.form == OPERAND_STRING)
                std::memcpy(o.text[o.string_count++], code + operand.offset, operand.length);
        }
        if (l.truncated) o.count = 0, o.string_count = 0;
    }
    l.length = l.truncated ? static_cast<uint32_t>(size) - offset : d.length;
    return l;
}

}  // namespace

namespace {

struct Listing {
    std::string out;
    void line(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        char buffer[2048];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        // Names from the file (labels, pictures, variables) may hold control
        // bytes: they never reach the terminal raw or break a line.
        out += escape_control_bytes(buffer);
        out += '\n';
    }
};

const char* kind_name(uint16_t kind) {
    switch (kind & 0xFF) {
    case KIND_LABEL: return "label";
    case KIND_CASE: return "case";
    case KIND_OPEN: return "open";
    case KIND_CLOSE: return "close";
    case KIND_ITEM: return "item";
    default: return "other";
    }
}

// The scenario language's word for the instruction, as the decompiler
// writes it; the table's name where the language has none.
const char* listed_name(const ListedInstruction& l) {
    const InstructionInfo& info = *l.decoded.info;
    // A 13 cut off before its byte keeps the name of the case's end.
    uint16_t first = l.operands.count > 0 ? l.operands.value[0] : BREAK_CASE;
    const char* word = hgo_instruction_word(info, first);
    return word ? word : info.name;
}

std::string instruction_text(const ListedInstruction& l) {
    const DecodedInstruction& d = l.decoded;
    char text[2048];
    if (!d.info) {
        if (d.opcode == OP_EXTENDED)
            std::snprintf(text, sizeof text, "ext %d%s", d.sub_opcode, l.truncated ? "" : "  ; no effect");
        else
            std::snprintf(text, sizeof text, "op %u  ; no effect", d.opcode);
    } else if (d.info->opcode == OP_PRINT && l.operands.string_count == 1) {
        // A message reads as the scenario language writes it: control codes
        // with their values, not the raw value bytes.
        const char* message = l.operands.text[0];
        std::string line = hgo_message_line(reinterpret_cast<const uint8_t*>(message), std::strlen(message));
        std::snprintf(text, sizeof text, "%s %s", listed_name(l), line.c_str());
    } else {
        format_instruction(*d.info, l.operands, text, sizeof text, listed_name(l));
    }
    std::string s = text;
    if (!l.items.empty()) s += " " + l.items;
    if (l.truncated) s += " <truncated>";
    return s;
}

}  // namespace

bool disassemble_scenario(const uint8_t* file, size_t size, std::string* listing) {
    uint16_t count;
    size_t code_start;
    if (!read_label_table(file, size, &count, &code_start)) {
        *listing = "label table (" + std::to_string(count) + " entries) runs past the end of the data";
        return false;
    }
    const uint8_t* code = file + code_start;
    size_t code_size = size - code_start;
    Listing l;
    l.line("; %u label entries, code area of %zu bytes at file offset %zu", count, code_size, code_start);
    std::map<uint32_t, std::string> texts;       // label texts, by code offset
    std::map<uint32_t, bool> conditions;         // item conditions
    std::multimap<uint32_t, std::string> heads;  // what starts at a code offset
    l.line("labels:");
    for (int i = 0; i < count; ++i) {
        LabelEntry e = read_label_entry(file, i);
        const uint16_t w[6] = {e.kind, e.position, e.target, e.value, e.text, e.condition};
        std::string text;
        if (w[4]) {
            uint32_t at = w[4];
            if (read_text(code, code_size, &at, &text, nullptr))
                texts[w[4]] = text;
            else
                text = "<outside the file>";
        }
        char value[16];
        if (w[3] == CASE_DEFAULT)
            std::snprintf(value, sizeof value, "default");
        else
            std::snprintf(value, sizeof value, "%u", w[3]);
        l.line("  %3d %-5s '%c' position %04X target %04X value %-7s text %04X \"%s\" condition %04X", i,
               kind_name(w[0]), (w[0] & 0xFF) >= 0x20 && (w[0] & 0xFF) < 0x7F ? w[0] & 0xFF : '?', w[1], w[2],
               value, w[4], text.c_str(), w[5]);
        if (w[5]) conditions[w[5]] = true;
        std::string head;
        switch (w[0] & 0xFF) {
        case KIND_LABEL: head = "[" + text + "]"; break;
        case KIND_CASE: head = std::string("case ") + value; break;
        case KIND_ITEM: head = "item \"" + text + "\""; break;
        case KIND_OPEN:
        case KIND_CLOSE: continue;
        default: head = "\"" + text + "\""; break;
        }
        heads.emplace(w[2], head + ":");
    }
    l.line("code:");
    uint32_t at = 0;
    while (at < code_size) {
        for (auto [it, end] = heads.equal_range(at); it != end; ++it) l.line("%s", it->second.c_str());
        if (auto t = texts.find(at); t != texts.end() && at != 0) {
            l.line("%04X  text \"%s\"", at, t->second.c_str());
            at += 1;
            while (at < code_size && code[at - 1] != 0) at += 1;
            continue;
        }
        if (conditions.count(at)) {
            std::string items;
            uint32_t next = describe_items(code, code_size, at, &items);
            l.line("%04X  condition %s", at, items.c_str());
            at = next;
            continue;
        }
        ListedInstruction listed = list_instruction(code, code_size, at);
        l.line("%04X  %s", at, instruction_text(listed).c_str());
        at += listed.length;
    }
    *listing = l.out;
    return true;
}
