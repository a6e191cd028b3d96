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
#include "fuzz/fuzz_player.h"
#include "host/headless/headless.h"
#include "resources/system_reset.h"
#include "scenario/interpreter.h"
#include "scenario/loader.h"
#include "tools/lib/edo_encoder.h"
#include "tools/lib/scenario_disasm.h"
#include "tools/lib/scenario_stage.h"

namespace {

std::string medium;
constexpr uint64_t FUZZ_STEPS = 20000;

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
    fuzz_start_player();
    interpreter.step_budget = FUZZ_STEPS;
    start_scenario("@b:fuzz.hgo");
    if (interpreter.depth < 0 || interpreter.depth >= MAX_DEPTH) __builtin_trap();

    std::string listing;
    disassemble_scenario(data, size, &listing);
    return 0;
}
