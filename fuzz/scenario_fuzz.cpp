// Arbitrary scenario files through the loader, the interpreter (a bounded
// number of instructions) and the disassembler. The input is the file as it
// lies on the medium: plain or a compressed block.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_medium.h"
#include "host/headless/headless.h"
#include "host/host.h"
#include "platform/timer.h"
#include "resources/program.h"
#include "resources/system_reset.h"
#include "scenario/interpreter.h"
#include "scenario/loader.h"
#include "tools/lib/edo_encoder.h"
#include "tools/lib/scenario_disasm.h"
#include "tools/lib/scenario_stage.h"

namespace {

std::string medium;
constexpr uint64_t FUZZ_STEPS = 20000;
// A script that only lets virtual time pass (as long as a script may wait),
// so that the game's waits for the player are answered by feed_keys.
constexpr const char* FUZZ_SCRIPT = "wait 10000000";

// The player: Enter every eight ticks, and between two of them Down or Esc,
// so that menus are chosen from, moved in and cancelled, and every wait for
// an input or its release ends.
void feed_keys() {
    static uint32_t tick = 0;
    int phase = static_cast<int>(tick++ % 16);
    int key = phase < 4 ? VK_RETURN : phase < 8 ? VK_DOWN : phase < 12 ? VK_RETURN : VK_ESCAPE;
    if (phase % 4 == 0) host_post_message(main_window(), WM_KEYDOWN, key, 1);
    if (phase % 4 == 2) host_post_message(main_window(), WM_KEYUP, key, static_cast<intptr_t>(0xC0000001u));
}

// feed_keys on the tick, as the player.
void start_player() {
    add_tick_handler(feed_keys);
    if (!headless_set_script(FUZZ_SCRIPT, "fuzz")) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    medium = fuzz_make_medium();
    // The picture the seeds show. A missing one asks the player to retry,
    // which a fuzz run cannot answer: the run ends there as stuck.
    std::vector<uint8_t> pixels(64 * 40, 3);
    EdoPicture picture{64, 40, pixels.data(), {}};
    std::vector<uint8_t> edo = encode_edo(picture, EdoEncodeOptions{});
    fuzz_write_medium_file(medium, "BG01.EDO", edo.data(), edo.size());
    // "Internal Error!" lines would flood the fuzzer's output.
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_write_medium_file(medium, "FUZZ.HGO", data, size);

    system_reset();
    headless_reset();
    // The window and the services the game's start-up brings up: messages
    // draw text and frames.
    if (!open_scenario_stage("fuzz")) std::abort();
    start_player();
    interpreter.step_budget = FUZZ_STEPS;
    start_scenario("@b:fuzz.hgo");
    if (interpreter.depth < 0 || interpreter.depth >= MAX_DEPTH) __builtin_trap();

    std::string listing;
    disassemble_scenario(data, size, &listing);
    return 0;
}
