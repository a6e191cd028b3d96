/*
 * Copies a text byte by byte and spells out control bytes in hex, so a line feed becomes \x0A.
 */
#include "host/common/escape.h"

#include <cstdio>

std::string escape_control_bytes(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b != 0x7F) {
            out += c;
            continue;
        }
        // Four characters and the null.
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
        out += escaped;
    }
    return out;
}
