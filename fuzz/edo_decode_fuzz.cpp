// Arbitrary headers and streams through edo_decode against the
// bit-at-a-time decoder: from memory and from a file read in small pieces,
// placed anywhere on a small canvas (header bytes 5, 6 and 100, which the
// game never reads, choose where and how large the file's pieces are).
// Every pixel and the result must match.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "resources/edo_decoder.h"
#include "tools/lib/edo_reference.h"

namespace {

constexpr int CANVAS_W = 96, CANVAS_H = 64;

struct Canvas {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(CANVAS_W * CANVAS_H, 0xEE);
    // Bottom-up as the frame buffer.
    EdoCanvas view() { return {pixels.data() + (CANVAS_H - 1) * CANVAS_W, -CANVAS_W, CANVAS_W, CANVAS_H}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < EDO_HEADER_SIZE) return 0;
    const uint8_t* header = data;
    long width = edo_width_cols(header) * 8L, height = edo_height(header);
    if (width > 0 && height > 0 && width * height > (1L << 20)) return 0;  // time, not coverage
    int x = int8_t(data[5]) / 2, y = int8_t(data[6]) / 2;
    std::vector<uint8_t> stream(data + EDO_HEADER_SIZE, data + size);  // reads past it are caught

    Canvas want, fast;
    bool want_done = edo_decode_bitwise(header, stream.data(), stream.size(), want.view(), x, y);
    EdoStream memory{stream.data(), stream.size(), nullptr, nullptr, 0};
    bool done = edo_decode(header, memory, fast.view(), x, y);
    if (done != want_done || fast.pixels != want.pixels) std::abort();

    size_t piece = 1 + data[100] % 40;
    std::vector<uint8_t> buffer(piece);
    FILE* file =
        stream.empty() ? std::fopen("/dev/null", "rb") : fmemopen(stream.data(), stream.size(), "rb");
    if (!file) return 0;
    Canvas from_file;
    EdoStream pieces{nullptr, 0, file, buffer.data(), buffer.size()};
    done = edo_decode(header, pieces, from_file.view(), x, y);
    std::fclose(file);
    if (done != want_done || from_file.pixels != want.pixels) std::abort();
    return 0;
}
