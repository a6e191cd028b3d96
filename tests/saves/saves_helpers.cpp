#include "tests/saves/saves_helpers.h"

#include "host/common/event_log.h"
#include "host/headless/headless.h"
#include "resources/system_reset.h"
#include "scenario/loader.h"

const std::string SIGNATURE_BYTES("\x83\x6C\x83\x8A\x83\x4A\x83\x84SAV\0", 12);
const std::string TAG_BYTES(".\x83\x4A\x83\x8C\x83\x80\0", 8);

SavesTest::SavesTest() {
    system_reset();
    headless_reset();
    HostDateTime fixed{2026, 12, 5, 18, 15, 4, 5, 0};
    headless_set_local_time(&fixed);
}

SavesTest::~SavesTest() {
    headless_set_local_time(nullptr);
    system_reset();
    headless_reset();
}

std::vector<std::string> SavesTest::notices() const {
    std::vector<std::string> found;
    for (const std::string& line : event_log_lines()) {
        for (const char* head : {"notice \"", "prompt: \""}) {
            std::string h = head;
            if (line.rfind(h, 0) == 0 && line.size() > h.size())
                found.push_back(line.substr(h.size(), line.size() - h.size() - 1));
        }
    }
    return found;
}

std::string u16_bytes(uint16_t value) {
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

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
