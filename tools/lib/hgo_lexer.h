// Lines and tokens of the scenario language. The language is line-oriented:
// every line is one statement, one label, one message or a comment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum HgoTokenType {
    TOKEN_WORD,      // a keyword or a name: letters, digits, '_' and non-ASCII characters
    TOKEN_VARIABLE,  // @NAME or _NAME
    TOKEN_NUMBER,    // 12, 0x1F or 'S'
    TOKEN_STRING,    // "…" (text holds what stands between the quotes)
    TOKEN_ANCHOR,    // &NAME
    TOKEN_SYMBOL,    // + - * / == != < > <= >= && || ! ( ) , =
    TOKEN_END,       // end of the line
};

struct HgoToken {
    HgoTokenType type;
    std::string text;
    long number;  // TOKEN_NUMBER
    int column;   // 1-based, in characters
};

// One source line, split off the file.
struct HgoLine {
    const char* text;  // the line without its line end
    size_t length;
    int number;  // 1-based
};

std::vector<HgoLine> hgo_split_lines(const char* source, size_t size);

// Number of characters of UTF-8 text in the first n bytes.
int hgo_column_of(const char* text, size_t n);

// What a line holds, told by its first character after the indent.
enum HgoLineKind : uint8_t {
    HGO_LINE_EMPTY,    // blank, or a comment
    HGO_LINE_LABEL,    // *NAME
    HGO_LINE_ANCHOR,   // &NAME
    HGO_LINE_MESSAGE,  // a story line: '>', a control code or a Shift-JIS character first
    HGO_LINE_STATEMENT,
};
// Cuts the line's trailing blanks and gives where its text starts.
HgoLineKind hgo_line_kind(HgoLine* line, size_t* start);
// Where the text of a message line that starts at start begins: after a
// leading '>' and one space.
size_t hgo_message_start(const HgoLine& line, size_t start);

// Splits a statement line (from byte offset start) into tokens; the last is
// TOKEN_END. A '#' outside a string starts a comment. False with a message
// and its 1-based column for a malformed token.
bool hgo_tokenize(const HgoLine& line, size_t start, std::vector<HgoToken>* tokens, std::string* message,
                  int* column);
