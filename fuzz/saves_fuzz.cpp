// Arbitrary slot and system data files through read_save, load_system_data
// and resume_saved_game, with a fuzzed scenario beside them. The input is a
// 16-bit length n, n bytes that lie on disk as a slot file and as
// novacon.sav, and the rest: the scenario that a resumed game runs.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_medium.h"
#include "fuzz/fuzz_player.h"
#include "host/headless/headless.h"
#include "resources/system_reset.h"
#include "saves/save_slots.h"
#include "saves/slot_menus.h"
#include "saves/system_data.h"
#include "scenario/interpreter.h"
#include "tools/lib/edo_encoder.h"
#include "tools/lib/scenario_stage.h"

namespace {

std::string medium, drive_c;
constexpr uint64_t FUZZ_STEPS = 5000;

// A file the game could not open would be asked for again and again (the
// retry box): scenarios that name pictures, music or other scenario files
// are not resumed. An instruction is its bytes side by side, so a file
// without the pair cannot run it.
bool opens_files(const uint8_t* code, size_t size) {
    static const uint8_t opening[] = {0, 1, 2, 3, 8, 13};
    for (size_t i = 0; i + 1 < size; ++i)
        if (code[i] == 11 && std::memchr(opening, code[i + 1], sizeof opening)) return true;
    return false;
}

// The slot bytes as a whole record that names the fuzzed scenario.
std::vector<uint8_t> resumable(const uint8_t* slot, size_t n) {
    std::vector<uint8_t> r(SAVE_RECORD_SIZE, 0);
    std::memcpy(r.data(), slot, n < r.size() ? n : r.size());
    std::memcpy(r.data(), save_signature(), SAVE_SIGNATURE_SIZE);
    std::memset(&r[SAVE_OFFSET_PATH], 0, SAVE_PATH_SIZE);
    std::memcpy(&r[SAVE_OFFSET_PATH], "@b:fuzz.hgo", 11);
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    medium = fuzz_make_medium();
    std::string prefix = medium.substr(0, medium.rfind('/')) + "/prefix";
    drive_c = prefix + "/drive_c";
    if (mkdir(prefix.c_str(), 0700) != 0 || mkdir(drive_c.c_str(), 0700) != 0) std::abort();
    std::vector<uint8_t> pixels(640 * 400, 2);
    std::vector<uint8_t> waku = encode_edo(EdoPicture{640, 400, pixels.data(), {}}, EdoEncodeOptions{});
    fuzz_write_medium_file(medium, "WAKU.EDO", waku.data(), waku.size());
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t n = data[0] | static_cast<size_t>(data[1]) << 8;
    if (n > size - 2) n = size - 2;
    const uint8_t* slot = data + 2;
    fuzz_write_medium_file(drive_c, "data1.sav", slot, n);
    fuzz_write_medium_file(drive_c, "novacon.sav", slot, n);

    system_reset();
    headless_reset();
    if (!open_scenario_stage("fuzz")) std::abort();
    fuzz_start_player();

    SaveRecord record{};
    if (read_save(0, &record) == 0 && record.current_scenario[SAVE_PATH_SIZE - 1] != 0) __builtin_trap();
    load_system_data();
    build_slot_list("T");

    const uint8_t* code = slot + n;
    size_t code_size = size - 2 - n;
    if (opens_files(code, code_size)) return 0;
    fuzz_write_medium_file(medium, "FUZZ.HGO", code, code_size);
    std::vector<uint8_t> r = resumable(slot, n);
    for (const char* name : SLOT_FILE_NAMES) fuzz_write_medium_file(drive_c, name, r.data(), r.size());
    interpreter.step_budget = FUZZ_STEPS;
    resume_saved_game(1);
    if (interpreter.depth < 0 || interpreter.depth >= MAX_DEPTH) __builtin_trap();
    return 0;
}
