// The scenario linter: what compiles but will not play as its author meant.
// Files that the game would not find, labels it never reaches, statements
// after an unconditional jump, menus longer than the game offers and texts
// wider than the message window they are printed in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The game's data, asked for with the names as the game forms them (code
// page 932, extension included: "@a:room.edo", "@a:music02.mid",
// "@b:next.hgo"). Empty functions: files are not checked.
struct HgoLintData {
    std::function<bool(const std::string& name)> picture_exists;  // archive or loose
    std::function<bool(const std::string& name)> tune_exists;     // loose files only
    std::function<bool(const std::string& name)> scenario_exists;
    // A found picture's width in 8-pixel columns (for the message window
    // a picture sets); -1 when unknown.
    std::function<int(const std::string& name)> picture_columns;
};

struct HgoLintWarning {
    int line, column;  // in the source (1-based)
    uint32_t offset;   // of the statement in the compiled file
    std::string message;
};

// Lints a source. False when it does not compile: the compiler's errors are
// then in errors and there are no warnings. Warnings come in source order.
bool hgo_lint(const char* file_name, const char* source, size_t size, const HgoLintData& data,
              std::vector<HgoLintWarning>* warnings, std::vector<std::string>* errors);
