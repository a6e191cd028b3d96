/*
 * Turns the bytes of a compiled scenario into a text listing. The label table is read first,
 * because it tells which code offsets hold texts or item conditions that would otherwise be taken
 * for instructions. One walk over the code area then picks text, condition or instruction at each
 * offset, and the instruction table's signatures decide how operands are read. The reading helpers
 * share a running offset counted from the start of the code area, and each step of the walk moves
 * it forward by at least one byte.
 */
#include "tools/lib/scenario_disasm.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "host/host.h"
#include "scenario/loader.h"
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
bool read_text(const uint8_t* code, size_t size, uint32_t* offset, std::string* text,
               size_t* raw_length) {
    // Tested first because size - *offset is unsigned and would wrap for an offset past the end.
    // On either failure *offset stays where it was.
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
    if (*at >= size) return false;
    uint8_t kind = code[*at];
    std::string text;
    switch (kind) {
        case OPERAND_MENU:
            *at += 1;
            if (!read_text(code, size, at, &text, nullptr)) return false;
            *out += "$" + text;
            return true;
        // Unlike the menu case, the kind byte is not skipped: it is the first character of the
        // name that is read and shown.
        case OPERAND_GLOBAL:
        case OPERAND_LOCAL:
            if (!read_text(code, size, at, &text, nullptr)) return false;
            *out += text;
            return true;
        case OPERAND_NUMBER:
            // The kind byte is followed by a 16-bit value, low byte first: 34 12 reads as 4660.
            if (*at + 3 > size) return false;
            *out += std::to_string(code[*at + 1] | code[*at + 2] << 8);
            *at += 3;
            return true;
        // Since this counts as success and the offset stays put, describe_items goes on and takes
        // the same byte as its next item.
        default:
            *out += "<no operand " + hex_byte(kind) + ">";
            return true;
    }
}

}  // namespace

uint32_t describe_items(const uint8_t* code, size_t size, uint32_t offset, std::string* out) {
    uint32_t at = offset;
    for (;;) {
        if (!out->empty()) *out += ' ';
        if (at >= size) {
            *out += "<truncated>";
            return at;
        }
        uint8_t item = code[at++];
        switch (item) {
            case ITEM_RESET: *out += "reset"; break;
            case ITEM_OPERAND:
                if (!describe_operand(code, size, &at, out)) {
                    *out += "<truncated>";
                    // A failed operand leaves the offset in front of its missing bytes, so the end
                    // of the code is given to show that nothing is left to read.
                    return static_cast<uint32_t>(size);
                }
                break;
            case ITEM_OPERATOR:
                if (at >= size) {
                    *out += "<truncated>";
                    return at;
                }
                // strchr also finds the NUL that ends OPERATORS, so a zero byte needs the second
                // test to be reported as no operator.
                if (std::strchr(OPERATORS, code[at]) && code[at])
                    *out += static_cast<char>(code[at]);
                else
                    *out += "<no operator " + hex_byte(code[at]) + ">";
                at += 1;
                break;
            case ITEM_END: *out += "end"; return at;
            // The offset is already past the invalid byte, so a caller that carries on from the
            // result still moves forward.
            default: *out += "<invalid " + hex_byte(item) + ">"; return at;
        }
    }
}

bool decode_instruction(const uint8_t* code, size_t size, uint32_t offset, DecodedInstruction* d) {
    if (offset >= size) return false;
    *d = DecodedInstruction{};
    d->offset = offset;
    d->sub_opcode = NO_SUB_OPCODE;
    uint32_t at = offset;
    d->opcode = code[at++];
    if (d->opcode == OP_EXTENDED) {
        // An extended opcode as the last byte has no sub-opcode to look up, so info stays null and
        // the length is 1.
        if (at >= size) {
            d->truncated = true;
            d->length = at - offset;
            return true;
        }
        d->sub_opcode = code[at++];
    }
    // A null result is not an error: the length then covers just the opcode bytes, and the listing
    // goes on with the byte after them.
    d->info = find_instruction(d->opcode, d->sub_opcode);
    if (d->info) {
        InstructionOperands& o = d->operands;
        for (const char* form = d->info->signature; *form && !d->truncated; ++form) {
            // An expression or a single item ends the signature; forms after it are not read.
            if (*form == OPERAND_EXPRESSION) {
                at = describe_items(code, size, at, &d->items);
                // describe_items has no failure flag, so a cut-short expression is recognised by
                // the mark in its text.
                d->truncated = d->items.find("<truncated>") != std::string::npos;
                break;
            }
            if (*form == OPERAND_ITEM) {
                if (!describe_operand(code, size, &at, &d->items)) d->truncated = true;
                break;
            }
            // Each fixed operand takes a slot here, strings too, while texts have their own
            // counter. For a word followed by a string the word is value[0], the string starts at
            // offset[1] and its bytes are in text[0].
            int i = o.count++;
            o.offset[i] = at;
            if (*form == OPERAND_WORD || *form == OPERAND_OFFSET) {
                if (at + 2 > size) d->truncated = true;
                else o.value[i] = static_cast<uint16_t>(code[at] | code[at + 1] << 8), at += 2;
            } else if (*form == OPERAND_BYTE) {
                if (at + 1 > size) d->truncated = true;
                else o.value[i] = code[at++];
            } else {
                const void* end = std::memchr(code + at, 0, size - at);
                size_t n = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - (code + at)) : 0;
                // A string without its NUL inside the code and one of STRING_OPERAND_SIZE bytes or
                // more are handled alike; the length leaves out the NUL.
                if (!end || n >= STRING_OPERAND_SIZE) {
                    d->truncated = true;
                } else {
                    std::memcpy(o.text[o.string_count], code + at, n);
                    o.text[o.string_count++][n] = 0;
                    at += static_cast<uint32_t>(n + 1);
                }
            }
        }
        // Dropping the counts keeps half-read operands out of the formatted line.
        if (d->truncated) o.count = 0, o.string_count = 0;
    }
    // A truncated instruction takes all the remaining bytes, which ends the listing: at offset 7
    // of 10 bytes its length is 3.
    d->length = (d->truncated ? static_cast<uint32_t>(size) : at) - offset;
    return true;
}

namespace {

struct Listing {
    std::string out;
    // The attribute counts the hidden this as argument 1, so the format is 2 and the values start
    // at 3. Lines longer than the buffer are cut.
    void line(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        char buffer[2048];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        out += buffer;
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

std::string instruction_text(const DecodedInstruction& d) {
    char text[2048];
    if (!d.info) {
        if (d.opcode == OP_EXTENDED)
            std::snprintf(text, sizeof text, "ext %d%s", d.sub_opcode, d.truncated ? "" : "  ; no effect");
        else
            std::snprintf(text, sizeof text, "op %u  ; no effect", d.opcode);
    } else if (d.info->opcode == OP_PRINT && d.operands.string_count == 1) {
        // A message reads as the scenario language writes it: control codes
        // with their values, not the raw value bytes.
        const char* message = d.operands.text[0];
        // The string is complete here, because decode_instruction sets string_count to 0 for a
        // truncated instruction.
        std::string line = hgo_message_line(reinterpret_cast<const uint8_t*>(message),
                                            std::strlen(message));
        std::snprintf(text, sizeof text, "%s %s", d.info->name, line.c_str());
    } else {
        format_instruction(*d.info, d.operands, text, sizeof text);
    }
    std::string s = text;
    if (!d.items.empty()) s += " " + d.items;
    if (d.truncated) s += " <truncated>";
    return s;
}

}  // namespace

bool disassemble_scenario(const uint8_t* file, size_t size, std::string* listing) {
    // With fewer than two bytes the count is taken as 0, so the message below can still be built.
    uint16_t count = size >= 2 ? static_cast<uint16_t>(file[0] | file[1] << 8) : 0;
    size_t code_start = 2 + LABEL_ENTRY_SIZE * count;
    if (size < 2 || code_start > size) {
        *listing = "label table (" + std::to_string(count) + " entries) runs past the end of the data";
        return false;
    }
    const uint8_t* code = file + code_start;
    size_t code_size = size - code_start;
    Listing l;
    l.line("; %u label entries, code area of %zu bytes at file offset %zu", count, code_size,
           code_start);
    std::map<uint32_t, std::string> texts;       // label texts, by code offset
    std::map<uint32_t, bool> conditions;         // item conditions
    // A multimap, because several labels may point at the same offset and each one gets its own
    // line.
    std::multimap<uint32_t, std::string> heads;  // what starts at a code offset
    l.line("labels:");
    for (int i = 0; i < count; ++i) {
        const uint8_t* p = file + 2 + LABEL_ENTRY_SIZE * i;
        uint16_t w[6];
        for (int k = 0; k < 6; ++k) w[k] = static_cast<uint16_t>(p[2 * k] | p[2 * k + 1] << 8);
        std::string text;
        // A text offset of 0 means the entry has no text; the condition word below follows the
        // same rule.
        if (w[4]) {
            uint32_t at = w[4];
            // read_text moves its offset past the NUL, so a copy is passed and the text is filed
            // under its start.
            if (read_text(code, code_size, &at, &text, nullptr)) texts[w[4]] = text;
            else text = "<outside the file>";
        }
        char value[16];
        if (w[3] == CASE_DEFAULT) std::snprintf(value, sizeof value, "default");
        else std::snprintf(value, sizeof value, "%u", w[3]);
        l.line("  %3d %-5s '%c' position %04X target %04X value %-7s text %04X \"%s\" condition %04X",
               i, kind_name(w[0]), (w[0] & 0xFF) >= 0x20 && (w[0] & 0xFF) < 0x7F ? w[0] & 0xFF : '?',
               w[1], w[2], value, w[4], text.c_str(), w[5]);
        if (w[5]) conditions[w[5]] = true;
        std::string head;
        switch (w[0] & 0xFF) {
            case KIND_LABEL: head = "[" + text + "]"; break;
            case KIND_CASE: head = std::string("case ") + value; break;
            case KIND_ITEM: head = "item \"" + text + "\""; break;
            // Open and close entries appear in the table but get no heading in the code; continue
            // goes on with the next label.
            case KIND_OPEN: case KIND_CLOSE: continue;
            default: head = "\"" + text + "\""; break;
        }
        heads.emplace(w[2], head + ":");
    }
    l.line("code:");
    uint32_t at = 0;
    while (at < code_size) {
        // Headings come before the choice of how to read the bytes, so they also stand above texts
        // and conditions. A target in the middle of an instruction is not matched and shows no
        // heading.
        for (auto [it, end] = heads.equal_range(at); it != end; ++it) l.line("%s", it->second.c_str());
        if (auto t = texts.find(at); t != texts.end() && at != 0) {
            l.line("%04X  text \"%s\"", at, t->second.c_str());
            // Steps over the text together with its NUL: AB and a NUL at 0010 continue at 0013,
            // and an empty text takes one byte.
            at += 1;
            while (at < code_size && code[at - 1] != 0) at += 1;
            continue;
        }
        // Texts are looked up first, so an offset listed as both is shown as text.
        if (conditions.count(at)) {
            std::string items;
            uint32_t next = describe_items(code, code_size, at, &items);
            l.line("%04X  condition %s", at, items.c_str());
            at = next;
            continue;
        }
        DecodedInstruction d;
        // The result needs no test, since the loop condition keeps the offset inside the code. The
        // length is then at least 1, so the walk comes to an end.
        decode_instruction(code, code_size, at, &d);
        l.line("%04X  %s", at, instruction_text(d).c_str());
        at += d.length;
    }
    *listing = l.out;
    return true;
}
