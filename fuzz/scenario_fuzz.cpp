// Arbitrary scenario files through the loader, the interpreter (a bounded
// number of instructions) and the disassembler. The input is the file as it
// lies on the medium: plain or a compressed block.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_medium.h"
#include "fuzz/fuzz_player.h"
#include "host/common/file_view.h"
#include "host/headless/headless.h"
#include "resources/system_reset.h"
#include "scenario/interpreter.h"
#include "scenario/loader.h"
#include "tools/lib/edo_encoder.h"
#include "tools/lib/scenario_disasm.h"
#include "tools/lib/scenario_stage.h"

namespace {

std::string medium;
std::string drive_c;  // where the saves go
constexpr uint64_t FUZZ_STEPS = 20000;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    medium = fuzz_make_medium();
    drive_c = medium.substr(0, medium.size() - std::strlen("medium")) + "prefix/drive_c";
    // The picture the seeds show. A missing file would ask the player to
    // retry, which a fuzz run cannot answer (the run would end there as
    // stuck): every file a scenario names and the medium lacks is read as
    // this picture.
    std::vector<uint8_t> pixels(64 * 40, 3);
    EdoPicture picture{64, 40, pixels.data(), {}};
    std::vector<uint8_t> edo = encode_edo(picture, EdoEncodeOptions{});
    fuzz_write_medium_file(medium, "BG01.EDO", edo.data(), edo.size());
    file_view_set_stand_in((medium + "/BG01.EDO").c_str());
    // "Internal Error!" lines would flood the fuzzer's output.
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_write_medium_file(medium, "FUZZ.HGO", data, size);
    // Saves an earlier input wrote would be loaded by this one: each input
    // starts with none.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(drive_c, ignored)) {
        std::string name = entry.path().filename().string();
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".sav") == 0)
            std::filesystem::remove(entry.path(), ignored);
    }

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
