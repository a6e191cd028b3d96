// The scenario compiler: source text of the scenario language (UTF-8) to a
// scenario file (label table and code area). docs/scenario-language.md
// describes the language.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The most a scenario file may hold: the scenario buffer of the game.
constexpr size_t HGO_FILE_MAX = 49152;

// Compiles source into out. On errors out is left empty and every error is
// one line "file:line:column: message" in errors (in source order, at most
// HGO_ERROR_MAX of them); the result is then false.
//
// places, when given, gets where each statement of the source went: its line
// and column and the file offset of its first byte, in file order
// (statements that write no bytes are left out).
struct HgoPlace {
    int line, column;
    uint32_t offset;
};
bool hgo_compile(const char* file_name, const char* source, size_t size, std::vector<uint8_t>* out,
                 std::vector<std::string>* errors, std::vector<HgoPlace>* places = nullptr);

constexpr size_t HGO_ERROR_MAX = 100;
