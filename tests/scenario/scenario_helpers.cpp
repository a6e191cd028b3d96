/*
 * Resets the whole system before and after each test, and reads results back out of the event log.
 * A scenario has to be on the medium before it is started, so run writes the file first; its name
 * and path must therefore mean the same file.
 */
#include "tests/scenario/scenario_helpers.h"
#include "resources/system_reset.h"

#include "host/common/event_log.h"
#include "host/headless/headless.h"
#include "resources/resource.h"
#include "saves/save_record.h"
#include "scenario/interpreter.h"
#include "scenario/loader.h"
#include "scenario/message_window.h"

ScenarioTest::ScenarioTest() {
    system_reset();
    headless_reset();
}

ScenarioTest::~ScenarioTest() { system_reset(); }

void ScenarioTest::put_file(const std::string& name, const std::vector<uint8_t>& bytes) const {
    dirs.dir.write("medium/" + name, std::string(bytes.begin(), bytes.end()));
}

void ScenarioTest::run(const ScenarioBuilder& b, const std::string& name, const std::string& path) {
    put_file(name, b.build());
    start_scenario(path.c_str());
}

std::vector<std::string> ScenarioTest::log_lines_with(const std::string& text) const {
    std::vector<std::string> found;
    for (const std::string& line : event_log_lines())
        if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
}

bool ScenarioTest::error_box_with(const std::string& text) const {
    // The first test pins "box [" to the start of the line, so the same text logged by anything
    // else does not count.
    for (const std::string& line : event_log_lines())
        if (line.rfind("box [", 0) == 0 && line.find(text) != std::string::npos) return true;
    return false;
}
