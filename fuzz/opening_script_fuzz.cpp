// Opening scripts: the input is the script as the show reads it. The player
// taps Enter every ten ticks from tick 300 on, so every long pause, every
// fade at the script's speed and every click wait ends; a damaged script
// must stop the show, never the program or a buffer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_medium.h"
#include "game/opening.h"
#include "host/headless/headless.h"
#include "resources/system_reset.h"
#include "tools/lib/scenario_stage.h"

namespace {
std::string medium;
std::string input;

// Enter taps every ten ticks from tick 300 on, ten for each byte of the
// script: enough for a click wait at every byte, and to outlast the fades
// that no input ends (at most 75 ticks a command), so that no wait finds
// the taps used up.
const std::string& taps_for(size_t size) {
    static size_t taps = 0;
    if (taps < 10 * (size + 1)) {
        taps = 10 * (size + 1);
        input = "wait 300\n";
        for (size_t i = 0; i < taps; ++i) input += "press Enter\nwait 5\nrelease Enter\nwait 5\n";
    }
    return input;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    medium = fuzz_make_medium();
    // One small picture the scripts may name.
    static const uint8_t none[1] = {0};
    fuzz_write_medium_file(medium, "EMPTY.EDO", none, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > OPENING_BUFFER_SIZE) size = OPENING_BUFFER_SIZE;
    system_reset();
    headless_reset();
    open_scenario_stage("fuzz");  // the tick included
    headless_set_script(taps_for(size).c_str(), "fuzz");
    headless_set_tick_budget(2000000);  // a long show of fades waits for nobody
    int result = play_opening_data(data, size);
    if (result < OPENING_DAMAGED || result > OPENING_ABORTED) __builtin_trap();
    system_reset();
    return 0;
}
