/*
 * Sets up the machine the save tests run on and builds the bytes they compare with. The fixture's
 * constructor resets everything, opens the scenario stage and fixes the clock; a test then queues
 * its key presses, runs a save, load or scenario, and reads the notices back from the event log.
 * The byte builders share no code with the saves, so they state the file format independently.
 */
#include "tests/saves/saves_helpers.h"

#include <cstdio>

#include "host/common/event_log.h"
#include "host/headless/headless.h"
#include "platform/message_pump.h"
#include "resources/system_reset.h"
#include "scenario/loader.h"
#include "tools/lib/scenario_stage.h"

// The lengths are given because each literal ends in a NUL that belongs to the file; a string made
// from the bare literal would stop before it.
const std::string SIGNATURE_BYTES("\x83\x6C\x83\x8A\x83\x4A\x83\x84SAV\0", 12);
const std::string TAG_BYTES(".\x83\x4A\x83\x8C\x83\x80\0", 8);

SavesTest::SavesTest() {
    system_reset();
    headless_reset();
    // A notice or menu left waiting: show what happened before the run ends.
    headless_on_stuck([](const char* why) {
        for (const std::string& line : event_log_lines()) std::fprintf(stderr, "%s\n", line.c_str());
        std::fprintf(stderr, "stuck: %s\n", why);
    });
    EXPECT_TRUE(open_scenario_stage("test"));
    // Must agree with FIXED_DATE and FIXED_TIME; the day is the fourth value, 18, not the 5 before
    // it.
    HostDateTime fixed{2026, 12, 5, 18, 15, 4, 5, 0};
    headless_set_local_time(&fixed);
}

SavesTest::~SavesTest() {
    headless_set_local_time(nullptr);
    system_reset();
    headless_reset();
}

// A count of 0 only plays out the old script and leaves an empty one.
void SavesTest::answer_notices(int count) const {
    // The releases after the input that ended the last notice run first, so
    // that the next one starts with nothing held.
    while (!headless_script_done()) {
        pump_messages();
        host_idle();
    }
    // The loop ends on a host_idle call, so this handles messages that call may have left.
    pump_messages();
    std::string script;
    for (int i = 0; i < count; ++i) script += "idle\npress Space\nwait 1\nrelease Space\n";
    EXPECT_TRUE(headless_set_script(script.c_str(), "notices"));
}

std::vector<std::string> SavesTest::notices() const {
    std::vector<std::string> found;
    for (const std::string& line : event_log_lines()) {
        for (const char* head : {"prompt: \""}) {
            std::string h = head;
            // The head is 9 characters with its opening quote, and the final 1 drops the closing
            // one: a 13-character line yields 3 characters of text.
            if (line.rfind(h, 0) == 0 && line.size() > h.size())
                found.push_back(line.substr(h.size(), line.size() - h.size() - 1));
        }
    }
    return found;
}

std::string u16_bytes(uint16_t value) {
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

// The result is 16 bytes for any name, longer ones being cut at 14, so replacing 16 bytes of a
// table never shifts what follows.
std::string entry_bytes(const std::string& name, uint16_t value) {
    std::string e = name;
    e.resize(14, '\0');
    return e + u16_bytes(value);
}

void SavesTest::run(const ScenarioBuilder& b) const {
    std::vector<uint8_t> file = b.build();
    dirs.dir.write("medium/TEST.HGO", std::string(file.begin(), file.end()));
    start_scenario("@b:test.hgo");
}

// The stamps are not padded: each must have 8 characters, or every later offset moves. With them
// the window starts at 30, the globals at 46, the locals at 2094, pc at 3118, the path at 3120 and
// the mark at 3140.
std::string HandMadeRecord::bytes() const {
    std::string r = SIGNATURE_BYTES + date + '\0' + time + '\0';
    for (int16_t w : window) r += u16_bytes(static_cast<uint16_t>(w));
    std::string globals(2048, '\0');
    if (!global_name.empty()) globals.replace(16 * global_index, 16, entry_bytes(global_name, global_value));
    std::string locals(1024, '\0');
    if (!local_name.empty()) locals.replace(63 * 16, 16, entry_bytes(local_name, local_value));
    r += globals + locals + u16_bytes(pc);
    std::string path = scenario;
    path.resize(20, '\0');
    return r + path + u16_bytes(mark);
}

HandMadeRecord sample_record(uint16_t pc, const std::string& scenario, uint16_t mark) {
    HandMadeRecord r;
    r.window[5] = 7;
    r.window[6] = 8;
    r.window[7] = 2;
    r.global_index = 1;
    r.global_name = "@FLAG";
    r.global_value = 0x1234;
    r.local_name = "_L";
    r.local_value = 5;
    r.pc = pc;
    r.scenario = scenario;
    r.mark = mark;
    return r;
}
