// Runs the novari-kit built beside the tests, for tests of its subcommands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct KitRun {
    int exit_code;
    std::string out;  // standard output
    std::string err;  // standard error
    uint64_t bytes_read = 0;  // by all its read calls (files, pipes, its own libraries)
};

// Arguments are passed as they are (no shell); the prefix is kept inside
// the build tree so that no test touches the user's own directories.
KitRun run_kit(std::initializer_list<std::string> args);
KitRun run_kit(const std::vector<std::string>& args);
// The same with `input` on standard input (else it is the test's own).
KitRun run_kit_with_input(const std::vector<std::string>& args, const std::string& input);
