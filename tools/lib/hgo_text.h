// Texts of the scenario language: UTF-8 source text to the code page 932
// bytes of the byte code and back, with the escapes of quoted strings and of
// message lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Control-code operands are stored as value + 0x101 so that neither byte is
// zero; these values fit.
constexpr int HGO_CODE_VALUE_MAX = 0xFEFE;

// Why a text could not be converted, and where: column is counted in
// characters from the start of the converted text (0-based).
struct HgoTextError {
    std::string message;
    int column = 0;
};

// Encodes one UTF-8 character (1..4 bytes at s) as code page 932 and appends
// it. False when it has no form there; a character that would only become
// an ASCII byte (¥ to 0x5C) counts as having none, since 0x5C starts a
// control code.
bool hgo_encode_char(const char* s, size_t length, std::string* out);
// Length of the UTF-8 sequence that starts with byte c (1 for a stray byte).
size_t hgo_utf8_length(unsigned char c);

// The contents of a quoted string (between the quotes): \" \\ and \#HH
// escapes. False with the error.
bool hgo_encode_quoted(const char* s, size_t n, std::string* out, HgoTextError* error);
// A message line: control codes \P \N \W \F \G \\ and \C(n) \K(n) \S(n)
// \V(n) \Y(n) \Z(n); \#HH is one raw byte.
bool hgo_encode_message(const char* s, size_t n, std::string* out, HgoTextError* error);

// For the decompiler: code page 932 bytes as source text. The results
// compile back to exactly these bytes.
std::string hgo_quote(const uint8_t* s, size_t n);
// The message line for a print text (with its leading '>' when needed).
std::string hgo_message_line(const uint8_t* s, size_t n);
// True when the bytes are a plain name that may stand without quotes.
bool hgo_is_plain_name(const uint8_t* s, size_t n);
