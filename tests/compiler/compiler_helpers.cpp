#include "tests/compiler/compiler_helpers.h"

#include <gtest/gtest.h>

#include "tests/support/run_kit.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/hgo_compiler.h"
#include "tools/lib/hgo_decompiler.h"

std::vector<uint8_t> compile_ok(const std::string& source) {
    std::vector<uint8_t> out;
    std::vector<std::string> errors;
    bool ok = hgo_compile("test.src", source.data(), source.size(), &out, &errors);
    std::string all;
    for (const std::string& e : errors) all += e + "\n";
    EXPECT_TRUE(ok) << all << source;
    return out;
}

std::string compile_errors(const std::string& source) {
    std::vector<uint8_t> out;
    std::vector<std::string> errors;
    bool ok = hgo_compile("test.src", source.data(), source.size(), &out, &errors);
    EXPECT_FALSE(ok) << source;
    // A failed compile must leave the output empty, so that no partial byte code gets used.
    EXPECT_TRUE(out.empty());
    std::string all;
    for (const std::string& e : errors) all += e + "\n";
    return all;
}

ScenarioRun run_source(const std::string& source, const std::string& script) {
    TempDir dir;
    std::vector<uint8_t> file = compile_ok(source);
    dir.write("medium/START.HGO", std::string(file.begin(), file.end()));
    std::vector<std::string> args = {"hgo",
                                     "run",
                                     "@b:start",
                                     "--data",
                                     dir.path("medium"),
                                     "--dump-globals",
                                     "--log",
                                     dir.path("log.txt")};
    // The comma operator writes the script file before the run that reads it.
    KitRun r = script.empty()
                   ? run_kit({args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7]})
                   : (dir.write("script.txt", script),
                      run_kit({args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7],
                               "--script", dir.path("script.txt")}));
    // The log is read into the result while dir is still alive; a run that left no log gives an
    // empty string.
    return {r.exit_code, r.out, dir.exists("log.txt") ? dir.read("log.txt") : ""};
}

std::vector<uint8_t> round_trip(const std::vector<uint8_t>& file, std::string* source) {
    std::string text, error;
    EXPECT_TRUE(hgo_decompile(file.data(), file.size(), &text, &error)) << error;
    if (source) *source = text;
    std::vector<uint8_t> again;
    std::vector<std::string> errors;
    EXPECT_TRUE(hgo_compile("decompiled.src", text.data(), text.size(), &again, &errors))
        << (errors.empty() ? "" : errors[0]) << "\n"
        << text;
    return again;
}
