// Compiling and running scenario source in the tests of the compiler.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The compiled file; fails the test when the source has errors.
std::vector<uint8_t> compile_ok(const std::string& source);
// The errors of source that must not compile, one per line.
std::string compile_errors(const std::string& source);

struct ScenarioRun {
    int status;
    std::string globals;  // "NAME=value" lines of hgo run --dump-globals
    std::string log;      // the event log
};

// Compiles source as @b:start.hgo and runs it with novari-kit hgo run.
ScenarioRun run_source(const std::string& source, const std::string& script = "");

// Decompiles file and compiles the result again.
std::vector<uint8_t> round_trip(const std::vector<uint8_t>& file, std::string* source = nullptr);
