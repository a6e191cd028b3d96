/*
 * Converts scenario text both ways between UTF-8 source and the code page 932 bytes of a compiled
 * file. Encoding for quoted strings and message lines shares one walk, encode_text, which appends
 * to the caller's buffer and stops at the first error, so a failed call can leave part of the text
 * there. Decoding copies plain ASCII and writes other characters as UTF-8 only if they encode back
 * to the same bytes; the rest become \#HH escapes, which the encoder turns back into raw bytes.
 * Operands of control codes are stored as value + 0x101, and both directions must agree on that.
 */
#include "tools/lib/hgo_text.h"

#include <cstring>

#include "host/host.h"

namespace {

// 0xA1 to 0xDF are left out because in code page 932 they are half-width katakana, one byte each.
bool is_lead_byte(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// \#HH at s (s[0] is the backslash): the byte, or -1.
int raw_byte_escape(const char* s, size_t n) {
    // A short or malformed escape also gives -1, so encode_text goes on to report it as an unknown
    // code or escape.
    if (n < 4 || s[1] != '#') return -1;
    int hi = hex_digit(s[2]), lo = hex_digit(s[3]);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

void append_hex_escape(std::string* out, uint8_t c) {
    static const char digits[] = "0123456789ABCDEF";
    *out += "\\#";
    *out += digits[c >> 4];
    *out += digits[c & 15];
}

// Appends one non-ASCII character of code page 932 (1 or 2 bytes) as UTF-8
// when it comes back to the same bytes; false otherwise.
bool append_sjis_char(const uint8_t* s, size_t length, std::string* out) {
    char sjis[3] = {static_cast<char>(s[0]), length > 1 ? static_cast<char>(s[1]) : '\0', '\0'};
    char utf8[16];
    host_sjis_to_utf8(sjis, utf8, sizeof utf8);
    std::string back;
    if (!hgo_encode_char(utf8, std::strlen(utf8), &back)) return false;
    // Code page 932 has several codes for some characters, so a successful conversion may still
    // come back as other bytes. Encoding into a local string leaves out untouched when the check
    // fails.
    if (back.size() != length || std::memcmp(back.data(), s, length) != 0) return false;
    *out += utf8;
    return true;
}

// Length of the character at s as the message printer counts it.
size_t sjis_char_length(const uint8_t* s, size_t n) { return is_lead_byte(s[0]) && n >= 2 ? 2 : 1; }

// Appends the character at s; escapes what would not come back.
void append_text_char(const uint8_t* s, size_t length, std::string* out) {
    // Control characters and 0x7F fail this test and are escaped: a line feed becomes \#0A.
    if (length == 1 && s[0] >= 0x20 && s[0] < 0x7F) {
        *out += static_cast<char>(s[0]);
    } else if (s[0] < 0x80 || !append_sjis_char(s, length, out)) {
        for (size_t i = 0; i < length; ++i) append_hex_escape(out, s[i]);
    }
}

// The test of c comes first because strchr also finds the terminating zero, which would make '\0'
// count as a code letter.
bool is_code_with_operand(char c) { return c && std::strchr("CKSVYZ", c); }
bool is_code_without_operand(char c) { return c && std::strchr("PNWFG", c); }

// \C(n): the operand at s (after the letter); advances *used.
bool encode_code_operand(const char* s, size_t n, char letter, size_t* used, std::string* out,
                         HgoTextError* error) {
    size_t i = 0;
    if (i >= n || s[i] != '(') {
        error->message = std::string("control code \\") + letter + " needs a value, as \\" + letter + "(12)";
        return false;
    }
    ++i;
    long value = 0;
    size_t digits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
        // The value stops growing once it passes 0xFFFFF, so a long run of digits cannot overflow;
        // the remaining digits are still consumed to reach the ')'.
        if (value <= 0xFFFFF) value = value * 10 + (s[i] - '0');
        ++i;
        ++digits;
    }
    if (digits == 0 || i >= n || s[i] != ')') {
        error->message = std::string("control code \\") + letter + " needs a value, as \\" + letter + "(12)";
        return false;
    }
    if (value > HGO_CODE_VALUE_MAX) {
        error->message = std::string("value ") + std::to_string(value) + " of \\" + letter +
                         " cannot be stored (at most " + std::to_string(HGO_CODE_VALUE_MAX) + ")";
        return false;
    }
    if ((value & 0xFF) == 0xFF) {
        error->message = std::string("value ") + std::to_string(value) + " of \\" + letter +
                         " cannot be stored: its low byte 255 would put a zero byte into the text";
        return false;
    }
    // Adding 0x101 keeps zero bytes out of the text for small values: 0 is stored as 01 01, and 12
    // becomes 0x10D, stored low byte first as 0D 01. A low byte of 255 would carry to 00, hence
    // the check above.
    unsigned stored = static_cast<unsigned>(value) + 0x101;
    *out += static_cast<char>(stored & 0xFF);
    *out += static_cast<char>(stored >> 8);
    *used = i + 1;
    return true;
}

// Shared walk of both text forms. In a message, backslash codes are the
// printer's; in a quoted string they are the usual escapes.
bool encode_text(const char* s, size_t n, bool message, std::string* out, HgoTextError* error) {
    int column = 0;
    // The loop adds one column per pass, even after continue, so each escape branch adds only its
    // length less one. The column is a 0-based count of characters, not bytes.
    for (size_t i = 0; i < n; ++column) {
        error->column = column;
        if (s[i] != '\\') {
            size_t length = hgo_utf8_length(static_cast<unsigned char>(s[i]));
            if (length > n - i || !hgo_encode_char(s + i, length, out)) {
                error->message = "character '" + std::string(s + i, length > n - i ? n - i : length) +
                                 "' cannot be written in code page 932";
                return false;
            }
            i += length;
            continue;
        }
        // Tested before the codes of either form, so \#HH works in both. The byte is copied
        // without conversion and may be half of a two-byte character.
        int raw = raw_byte_escape(s + i, n - i);
        if (raw == 0) {
            error->message = "\\#00 cannot stand in a text: the zero byte would end it";
            return false;
        }
        if (raw > 0) {
            *out += static_cast<char>(raw);
            i += 4;
            column += 3;
            continue;
        }
        char next = i + 1 < n ? s[i + 1] : '\0';
        // A message keeps the backslash with its letter, since the printer reads the pair; the
        // quoted form below stores only the escaped character.
        if (message && (next == '\\' || is_code_without_operand(next))) {
            *out += '\\';
            *out += next;
            i += 2;
            column += 1;
        } else if (message && is_code_with_operand(next)) {
            *out += '\\';
            *out += next;
            size_t used = 0;
            if (!encode_code_operand(s + i + 2, n - i - 2, next, &used, out, error)) return false;
            // For \C(12) the operand "(12)" uses 4 characters: 5 are added here and 1 by the loop,
            // 6 in all.
            column += static_cast<int>(used) + 1;
            i += 2 + used;
        } else if (!message && (next == '\\' || next == '"')) {
            *out += next;
            i += 2;
            column += 1;
        } else {
            error->message = message
                                 ? std::string("unknown control code \\") + next
                                 : std::string("unknown escape \\") + next + " (a backslash is written \\\\)";
            return false;
        }
    }
    return true;
}

}  // namespace

// Continuation bytes and values from 0xF8 up give 1; hgo_encode_char then refuses them, because a
// single byte must be ASCII.
size_t hgo_utf8_length(unsigned char c) {
    if (c >= 0xF0 && c < 0xF8) return 4;
    if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;
}

bool hgo_encode_char(const char* s, size_t length, std::string* out) {
    auto c = static_cast<unsigned char>(s[0]);
    if (length == 1 && c < 0x80) {
        *out += static_cast<char>(c);
        return true;
    }
    if (length < 2 || length > 4) return false;
    char utf8[5] = {};
    std::memcpy(utf8, s, length);
    char sjis[8] = {};
    if (!host_utf8_to_sjis(utf8, sjis, sizeof sjis)) return false;
    size_t n = std::strlen(sjis);
    // One byte is a valid result, as for half-width katakana (U+FF71 gives B1). A result that
    // starts with an ASCII byte is refused, so a substitute such as '?' does not pass for the
    // character.
    if (n == 0 || n > 2 || static_cast<unsigned char>(sjis[0]) < 0x80) return false;
    out->append(sjis, n);
    return true;
}

bool hgo_encode_quoted(const char* s, size_t n, std::string* out, HgoTextError* error) {
    return encode_text(s, n, false, out, error);
}

bool hgo_encode_message(const char* s, size_t n, std::string* out, HgoTextError* error) {
    return encode_text(s, n, true, out, error);
}

std::string hgo_quote(const uint8_t* s, size_t n) {
    std::string out = "\"";
    for (size_t i = 0; i < n;) {
        size_t length = sjis_char_length(s + i, n - i);
        // The length matters because the second byte of a two-byte character can be 0x5C, the
        // backslash, as in 95 5C; escaping it would split the character.
        if (length == 1 && (s[i] == '"' || s[i] == '\\')) {
            out += '\\';
            out += static_cast<char>(s[i]);
        } else {
            append_text_char(s + i, length, &out);
        }
        i += length;
    }
    return out + "\"";
}

std::string hgo_message_line(const uint8_t* s, size_t n) {
    std::string out;
    // Text that starts with a non-ASCII byte or a backslash is recognised as a message without
    // '>'. Other text gets "> ", and since the reader drops just one space, a leading blank of the
    // text itself survives.
    bool bare = n > 0 && (s[0] >= 0x80 || s[0] == '\\');
    if (!bare) out = n ? "> " : ">";
    // Blanks at the end of a line are dropped by the compiler (and by
    // editors), so the trailing ones are written as escapes.
    size_t end = n;
    while (end > 0 && (s[end - 1] == ' ' || s[end - 1] == '\t')) --end;
    for (size_t i = 0; i < n;) {
        // The text "ab " is written as "> ab\#20".
        if (i >= end) {
            append_hex_escape(&out, s[i++]);
            continue;
        }
        if (s[i] == '\\') {
            char letter = i + 1 < n ? static_cast<char>(s[i + 1]) : '\0';
            if (letter == '\\' || is_code_without_operand(letter)) {
                out += '\\';
                out += letter;
                i += 2;
                continue;
            }
            // The bound is n, not end: the operand's high byte may be 0x20 or 0x09 and so have
            // been counted as a trailing blank, yet it belongs to the code.
            if (is_code_with_operand(letter) && i + 3 < n) {
                unsigned stored = s[i + 2] | (s[i + 3] << 8);
                out += '\\';
                out += letter;
                // Undoes the stored form: 0D 01 reads as 0x10D and is written as (12).
                out.append("(").append(std::to_string(stored - 0x101)).append(")");
                i += 4;
                continue;
            }
            // A backslash that starts no complete code is written as \#5C, so that it does not
            // join with the character after it when read again.
            append_hex_escape(&out, '\\');
            ++i;
            continue;
        }
        size_t length = sjis_char_length(s + i, end - i);
        append_text_char(s + i, length, &out);
        i += length;
    }
    return out;
}

// Accepts ASCII letters, digits and '_' only, with a digit allowed first; an empty name is not
// plain.
bool hgo_is_plain_name(const uint8_t* s, size_t n) {
    if (n == 0) return false;
    for (size_t i = 0; i < n; ++i) {
        uint8_t c = s[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}
