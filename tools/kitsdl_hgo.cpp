// novari-kit hgo play NAME [--data DIR] [--prefix DIR]: the scenario in a real window, as
// the main menu would start it, so that an author can read and click
// through it before the game program exists. Esc in a click wait is the
// game's cancel; closing the window quits. The run ends when the scenario
// does.
#include <cstring>
#include <string>

#include "host/host.h"
#include "resources/program.h"
#include "scenario/interpreter.h"
#include "scenario/loader.h"
#include "tools/kit.h"
#include "tools/lib/scenario_stage.h"

namespace {

constexpr const char* PLAY_USAGE = "usage: hgo play NAME [--data DIR] [--prefix DIR]";

}  // namespace

int kitsdl_hgo(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "play") != 0) return kit_fail("%s", PLAY_USAGE);
    const char* name = nullptr;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--data") && i + 1 < argc) {
            if (!use_medium_directory(argv[++i])) return kit_fail("no directory %s", argv[i]);
        } else if (argv[i][0] == '-' || name) {
            return kit_fail("%s", PLAY_USAGE);
        } else {
            name = argv[i];
        }
    }
    if (!name) return kit_fail("%s", PLAY_USAGE);
    std::string caption = std::string("novari-kit hgo play - ") + name;
    char sjis[512];
    host_utf8_to_sjis(caption.c_str(), sjis, sizeof sjis);
    if (!open_scenario_stage(sjis)) return kit_fail("no display to open a window on");
    start_scenario(name);
    if (interpreter.faulted) {
        kit_fail("%s: scenario stopped: %s", scenario.current_scenario, interpreter.fault_reason);
        exit_program(1);
    }
    exit_program(0);
}
