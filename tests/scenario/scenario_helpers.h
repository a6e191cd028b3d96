// A clean headless machine for scenario tests: the medium in a temporary
// directory, the interpreter and the loader reset, the event log empty.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/bytecode_builder.h"
#include "tests/support/temp_dir.h"

struct ScenarioTest : testing::Test {
    ScenarioTest();
    ~ScenarioTest() override;

    // Writes a file of the medium (the current directory, drive D:).
    void put_file(const std::string& name, const std::vector<uint8_t>& bytes) const;
    // Writes b as name and runs start_scenario(path).
    void run(const ScenarioBuilder& b, const std::string& name = "TEST.HGO",
             const std::string& path = "@b:test.hgo");
    // The event-log lines that contain text.
    std::vector<std::string> log_lines_with(const std::string& text) const;
    // True when an error box was shown whose text contains text.
    bool error_box_with(const std::string& text) const;

    ViewDirs dirs;
};
