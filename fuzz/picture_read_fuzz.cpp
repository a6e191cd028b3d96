// Pictures of any format as edo encode reads them: the first byte chooses
// the name's extension (formats without a signature are told by it).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/common/picture_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const names[] = {"in.png", "in.bmp", "in.gif", "in.jpg", "in.webp", "in.tga", "in"};
    if (size == 0) return 0;
    const char* name = names[data[0] % (sizeof names / sizeof names[0])];
    // An exact-size copy, so that any read past the data is caught.
    std::vector<uint8_t> bytes(data + 1, data + size);
    PngImage image;
    std::string error;
    if (picture_read_memory(bytes.data(), bytes.size(), name, &image, &error)) {
        size_t expected = size_t(image.width) * image.height * (image.indexed ? 1 : 3);
        if (image.pixels.size() != expected) __builtin_trap();
    }
    return 0;
}
