// Arbitrary slot and system data files through read_save and
// load_system_data. The input is a 16-bit length n, then n bytes that lie on
// disk both as a slot file and as novacon.sav.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_medium.h"
#include "host/headless/headless.h"
#include "saves/save_slots.h"
#include "saves/system_data.h"

namespace {

std::string drive_c;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string medium = fuzz_make_medium();
    std::string prefix = medium.substr(0, medium.rfind('/')) + "/prefix";
    drive_c = prefix + "/drive_c";
    if (mkdir(prefix.c_str(), 0700) != 0 || mkdir(drive_c.c_str(), 0700) != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t n = data[0] | static_cast<size_t>(data[1]) << 8;
    if (n > size - 2) n = size - 2;
    fuzz_write_medium_file(drive_c, "data1.sav", data + 2, n);
    fuzz_write_medium_file(drive_c, "novacon.sav", data + 2, n);

    headless_reset();
    reset_system_data();
    SaveRecord record{};
    if (read_save(0, &record) == 0 && record.current_scenario[SAVE_PATH_SIZE - 1] != 0)
        __builtin_trap();
    load_system_data();
    build_slot_list("T");
    return 0;
}
