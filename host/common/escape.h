// Texts from data shown in messages and logs.
#pragma once

#include <string>

// The text with its control bytes (below 0x20, and 0x7F) written as \xNN:
// a name from data can then neither break a line of a message or a log nor
// send a control sequence to the terminal. Every other byte is kept.
std::string escape_control_bytes(const std::string& text);
