#include "tests/saves/saves_helpers.h"

#include "host/common/event_log.h"
#include "host/headless/headless.h"
#include "resources/system_reset.h"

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
