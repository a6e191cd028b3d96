#include "host/common/picture_convert.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every pixel through the colour table, rows turned top-down, in rows of
// the given pitch; values past the colour count and past 15 included.
TEST(PictureConvert, EveryPixelThroughItsColour) {
    std::vector<uint8_t> pixels(640 * 400);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 7 + i / 640) % 18);
    pixels[5] = 200;  // a group with a value the 16-colour path cannot take
    uint8_t colours[1024] = {};
    for (int c = 0; c < 17; ++c) {
        colours[4 * c] = static_cast<uint8_t>(c);            // blue
        colours[4 * c + 1] = static_cast<uint8_t>(c * 3);    // green
        colours[4 * c + 2] = static_cast<uint8_t>(255 - c);  // red
        colours[4 * c + 3] = 0x5A;                           // reserved, never shown
    }
    colours[4 * 200 + 2] = 7;
    const int counts[] = {16, 17, 256};
    for (int count : counts) {
        HostPicture picture{pixels.data(), colours, count};
        const size_t pitch_words = 700;
        std::vector<uint32_t> out(pitch_words * 400, 0xDEADBEEF);
        convert_picture(&picture, out.data(), pitch_words * 4);
        for (int y = 0; y < 400; ++y) {
            for (int x = 0; x < 640; ++x) {
                uint8_t index = pixels[(399 - y) * 640 + x];
                const uint8_t* c = colours + 4 * index;
                uint32_t expected = index < count
                                        ? 0xFF000000u | uint32_t{c[2]} << 16 | uint32_t{c[1]} << 8 | c[0]
                                        : 0xFF000000u;
                ASSERT_EQ(out[y * pitch_words + x], expected) << count << ": " << x << "," << y;
            }
            ASSERT_EQ(out[y * pitch_words + 640], 0xDEADBEEF);  // nothing past the row
        }
    }
}

}  // namespace
