// Parts banks: the input is the whole .itw file; every id is drawn at a few
// places, inside and across the edges of the picture.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/frame_buffer.h"
#include "fuzz/fuzz_medium.h"
#include "host/headless/headless.h"
#include "resources/parts_bank.h"
#include "resources/system_reset.h"

namespace {
std::string medium;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    system_reset();
    medium = fuzz_make_medium();
    init_frame_buffers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_write_medium_file(medium, "BANK.ITW", data, size);
    load_parts_bank(0, "@a:bank.itw");
    static const int places[][2] = {{0, 0}, {78, 395}, {-3, -7}, {40, 200}};
    for (int id = 0; id < 256; ++id)
        for (const auto& p : places) draw_part(p[0], p[1], 0, id);
    free_parts_bank(0);
    return 0;
}
