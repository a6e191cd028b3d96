/*
 * Cuts scenario source into lines, sorts each line by its first character and splits statements
 * into tokens. Lines are views into the caller's source buffer, which must outlive them; tokens
 * own copies of their text. hgo_line_kind() trims a line and finds where its content starts, and
 * that position is what hgo_message_start() and hgo_tokenize() expect. Columns count characters
 * from 1, not bytes.
 */
#include "tools/lib/hgo_lexer.h"

#include <cstring>

#include "tools/lib/hgo_text.h"

namespace {

// Bytes from 0x80 up count as word bytes, so a multi-byte UTF-8 character stays whole within a
// word.
bool is_word_byte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c >= 0x80;
}

// A number at s: decimal, 0x hexadecimal or a character in single quotes.
// Gives its length (0: not a number) and the value, capped so that it
// cannot overflow.
size_t scan_number(const char* s, size_t n, long* value, bool* valid) {
    *value = 0;
    *valid = true;
    if (s[0] == '\'') {
        // The value is the character's code, so 'A' gives 65. Only printable ASCII is accepted,
        // and there are no escapes.
        if (n >= 3 && s[2] == '\'' && s[1] >= 0x20 && s[1] < 0x7F) {
            *value = static_cast<unsigned char>(s[1]);
            return 3;
        }
        *valid = false;
        return 1;
    }
    size_t i = 0;
    int base = 10;
    if (n >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        i = 2;
    }
    size_t digits_start = i;
    // Runs over the whole word even after a bad digit, so that 12ab is reported in full and not
    // split into 12 and ab.
    for (; i < n && is_word_byte(static_cast<unsigned char>(s[i])); ++i) {
        char c = s[i];
        int d = c >= '0' && c <= '9'                 ? c - '0'
                : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
        if (d < 0)
            *valid = false;
        else if (*value < 0x10000000)
            *value = *value * base + d;
    }
    // Catches a bare 0x, which has a prefix but no digits.
    if (i == digits_start) *valid = false;
    return i;
}

const char* const two_char_symbols[] = {"==", "!=", "<=", ">=", "&&", "||"};

}  // namespace

std::vector<HgoLine> hgo_split_lines(const char* source, size_t size) {
    std::vector<HgoLine> lines;
    size_t start = 0;
    int number = 1;
    // Goes one step past the last byte to close a final line that lacks a newline. "a\nb" gives
    // two lines, and "a\n" gives one, as the empty rest is dropped. Blank lines in between are
    // kept.
    for (size_t i = 0; i <= size; ++i) {
        if (i < size && source[i] != '\n') continue;
        size_t end = i;
        if (end > start && source[end - 1] == '\r') --end;
        if (i < size || end > start) lines.push_back({source + start, end - start, number});
        start = i + 1;
        ++number;
    }
    return lines;
}

// Counts characters by their lead bytes, starting from 0; the tokenizer adds 1.
int hgo_column_of(const char* text, size_t n) {
    int column = 0;
    for (size_t i = 0; i < n; i += hgo_utf8_length(static_cast<unsigned char>(text[i]))) ++column;
    return column;
}

// Shortens the line in place by its trailing blanks. Text that starts with an ASCII letter is a
// statement, so such a message needs a leading '>'.
HgoLineKind hgo_line_kind(HgoLine* line, size_t* start) {
    while (line->length > 0 && (line->text[line->length - 1] == ' ' || line->text[line->length - 1] == '\t'))
        --line->length;
    size_t at = 0;
    while (at < line->length && (line->text[at] == ' ' || line->text[at] == '\t')) ++at;
    *start = at;
    if (at >= line->length || line->text[at] == '#') return HGO_LINE_EMPTY;
    auto first = static_cast<unsigned char>(line->text[at]);
    if (first == '*') return HGO_LINE_LABEL;
    if (first == '&') return HGO_LINE_ANCHOR;
    if (first == '>' || first == '\\' || first >= 0x80) return HGO_LINE_MESSAGE;
    return HGO_LINE_STATEMENT;
}

// Drops the '>' and at most one space, so further spaces belong to the message. The line must not
// be empty at start.
size_t hgo_message_start(const HgoLine& line, size_t start) {
    size_t i = start;
    if (line.text[i] == '>') {
        ++i;
        if (i < line.length && line.text[i] == ' ') ++i;
    }
    return i;
}

// Appends tokens and closes the list with TOKEN_END, which the expression parser relies on to
// stop. On failure the tokens read so far remain, without that end token.
bool hgo_tokenize(const HgoLine& line, size_t start, std::vector<HgoToken>* tokens, std::string* message,
                  int* column) {
    const char* s = line.text;
    size_t n = line.length;
    size_t i = start;
    for (;;) {
        while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
        int col = hgo_column_of(s, i) + 1;
        if (i >= n || s[i] == '#') {
            tokens->push_back({TOKEN_END, "", 0, col});
            return true;
        }
        auto c = static_cast<unsigned char>(s[i]);
        HgoToken token{TOKEN_SYMBOL, "", 0, col};
        if (c == '"') {
            size_t j = i + 1;
            while (j < n && s[j] != '"') j += s[j] == '\\' && j + 1 < n ? 2 : 1;
            if (j >= n) {
                *message = "string without its closing quote";
                *column = col;
                return false;
            }
            token.type = TOKEN_STRING;
            // The text is kept raw, with its backslashes. The scan above skips the byte after a
            // backslash, so an escaped quote does not end the string.
            token.text.assign(s + i + 1, j - i - 1);
            i = j + 1;
        } else if ((c >= '0' && c <= '9') || c == '\'') {
            bool valid = false;
            size_t length = scan_number(s + i, n - i, &token.number, &valid);
            if (!valid) {
                *message = "malformed number '" + std::string(s + i, length) + "'";
                *column = col;
                return false;
            }
            token.type = TOKEN_NUMBER;
            token.text.assign(s + i, length);
            i += length;
        } else if (c == '@' || c == '_' || is_word_byte(c) ||
                   (c == '&' && i + 1 < n && is_word_byte(static_cast<unsigned char>(s[i + 1])))) {
            // '@' and '&' are not word bytes and must be stepped over first. A variable keeps its
            // prefix in the text, while an anchor loses its '&'. In a&&b the first '&' is not
            // followed by a word byte, so it falls through to the symbols.
            size_t j = i + (c == '@' || c == '&' ? 1 : 0);
            while (j < n && is_word_byte(static_cast<unsigned char>(s[j]))) ++j;
            token.type = c == '&' ? TOKEN_ANCHOR : c == '@' || c == '_' ? TOKEN_VARIABLE : TOKEN_WORD;
            token.text.assign(s + i + (c == '&' ? 1 : 0), j - i - (c == '&' ? 1 : 0));
            i = j;
        } else {
            size_t length = 1;
            // Pairs win over single characters, so <= is one token. A lone '|' is no symbol and is
            // reported below.
            for (const char* two : two_char_symbols) {
                if (i + 1 < n && s[i] == two[0] && s[i + 1] == two[1]) length = 2;
            }
            if (length == 1 && !std::strchr("+-*/<>!(),=", c)) {
                *message = "unexpected character '" +
                           std::string(s + i, hgo_utf8_length(c) > n - i ? 1 : hgo_utf8_length(c)) + "'" +
                           (c == '$' ? "; variables begin with @ (global) or _ (local)" : "");
                *column = col;
                return false;
            }
            token.text.assign(s + i, length);
            i += length;
        }
        tokens->push_back(token);
    }
}
