// EDO pictures from a file: the input is the whole .edo file. Header bytes
// 5 and 6, which the game never reads, choose where the picture goes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/frame_buffer.h"
#include "fuzz/fuzz_medium.h"
#include "host/headless/headless.h"
#include "resources/edo.h"
#include "resources/system_reset.h"

namespace {
std::string medium;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    medium = fuzz_make_medium();
    init_frame_buffers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_write_medium_file(medium, "PIC.EDO", data, size);
    system_reset();
    int column = size > 5 ? int8_t(data[5]) : 0;
    int row = size > 6 ? int8_t(data[6]) * 4 : 0;
    picture_palette("@a:pic.edo");
    load_picture("@a:pic.edo", column, row);
    return picture_width_cols("@a:pic.edo") == 12345;
}
