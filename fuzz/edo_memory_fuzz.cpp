// EDO images held in memory: the input is the image, header and stream.
// Header bytes 5 and 6, which the game never reads, choose where it goes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "display/frame_buffer.h"
#include "resources/edo.h"
#include "resources/system_reset.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    system_reset();
    init_frame_buffers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so that any read past the image is caught.
    std::vector<uint8_t> image(data, data + size);
    int column = size > 5 ? int8_t(data[5]) : 0;
    int row = size > 6 ? int8_t(data[6]) * 4 : 0;
    load_picture_image(image.data(), image.size(), column, row);
    return 0;
}
