// A medium's program file as host_create_process reads it: whatever its
// bytes, it names one of the port's programs or nothing, and nothing else
// starts (the headless backend only logs what would start).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_medium.h"
#include "host/common/event_log.h"
#include "host/host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string medium = fuzz_make_medium();
    fuzz_write_medium_file(medium, "WNOVARI.EXE", data, size);
    const char* argv[] = {"WNOVARI.EXE", "--flag"};
    bool started = host_create_process(argv, 2);
    for (const std::string& line : event_log_lines()) {
        if (line.rfind("spawn ", 0) == 0 && line.rfind("spawn wnovari ", 0) != 0 &&
            line.find(" refused") == std::string::npos)
            __builtin_trap();  // something else would have started
    }
    (void)started;
    event_log_clear();
    return 0;
}
