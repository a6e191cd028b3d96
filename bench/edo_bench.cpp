// Picture decoding beside libpng decoding the same picture as a 4-bit PNG to
// one byte a pixel, and beside a plain copy of a frame buffer's pixels. The
// counters give each file's size.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/common/png_io.h"
#include "resources/edo_decoder.h"
#include "tools/lib/edo_encoder.h"
#include "tools/lib/sample_pictures.h"

namespace {

// One byte a pixel gives 256000 bytes, the size copy_frame_pixels copies for comparison.
constexpr int W = 640, H = 400;

// The raw pixels, three levels for each of the 16 colours, and the same picture as a PNG file.
struct Sample {
    std::vector<uint8_t> pixels;
    uint8_t levels[48];
    std::vector<uint8_t> png;
};

// Makes each picture once and keeps it; empty pixels mark one not made yet. The kind is used
// directly as an index, so its values have to stay within 0..2. The benchmarks call this before
// their timed loops, which keeps the making out of the figures.
const Sample& sample(SamplePictureKind kind) {
    static Sample samples[3];
    Sample& s = samples[kind];
    if (s.pixels.empty()) {
        // Fills s.levels as well, so it has to run before the palette is built from them.
        s.pixels = make_sample_picture(kind, W, H, s.levels);
        PngColour palette[16];
        // A factor of 17 widens a four-bit level to a byte: 0 stays 0, 15 becomes 255. The levels
        // are stored in another order than PngColour takes them, hence the indices +1, +2, +0.
        for (int c = 0; c < 16; ++c)
            palette[c] = {uint8_t(s.levels[3 * c + 1] * 17), uint8_t(s.levels[3 * c + 2] * 17),
                          uint8_t(s.levels[3 * c] * 17)};
        png_encode_indexed(W, H, s.pixels.data(), W, palette, 16, 4, &s.png, nullptr);
    }
    return s;
}

void edo_decode_picture(benchmark::State& state, SamplePictureKind kind, EdoVariant variant) {
    const Sample& s = sample(kind);
    std::vector<uint8_t> file = encode_edo({W, H, s.pixels.data(), {}}, {variant, -1});
    std::vector<uint8_t> frame(W * H);
    // The canvas starts at the last row in memory and steps backwards: picture row 0 lands at
    // offset 255360, row 399 at offset 0.
    EdoCanvas canvas{frame.data() + (H - 1) * W, -W, W, H};  // bottom-up, as the frame buffer
    // The stream covers only the data behind the header; edo_decode gets the header through its
    // first argument.
    EdoStream stream{file.data() + EDO_HEADER_SIZE, file.size() - EDO_HEADER_SIZE, nullptr,
                     nullptr, 0};
    for (auto _ : state) {
        edo_decode(file.data(), stream, canvas, 0, 0);
        benchmark::DoNotOptimize(frame.data());
    }
    // Sizes of the two encodings of the same picture, to be read beside the times.
    state.counters["edo_bytes"] = double(file.size());
    state.counters["png4_bytes"] = double(s.png.size());
}

void png_decode_picture(benchmark::State& state, SamplePictureKind kind) {
    const Sample& s = sample(kind);
    PngImage image;
    for (auto _ : state) {
        png_read_memory(s.png.data(), s.png.size(), &image, nullptr);
        benchmark::DoNotOptimize(image.pixels.data());
    }
    state.counters["png4_bytes"] = double(s.png.size());
}

void edo_encode_picture(benchmark::State& state, SamplePictureKind kind) {
    const Sample& s = sample(kind);
    // The encoded file is made and released in each pass, so its allocation is part of the time.
    for (auto _ : state) benchmark::DoNotOptimize(encode_edo({W, H, s.pixels.data(), {}}, {}));
}

void copy_frame_pixels(benchmark::State& state) {
    std::vector<uint8_t> from(256000, 5), to(256000);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

}  // namespace

// The arguments after the name are handed to the function behind state. Each picture is decoded in
// both variants and then as a PNG, so neighbouring results belong together.
BENCHMARK_CAPTURE(edo_decode_picture, flat_A, SAMPLE_FLAT, EDO_VARIANT_A);
BENCHMARK_CAPTURE(edo_decode_picture, flat_B, SAMPLE_FLAT, EDO_VARIANT_B);
BENCHMARK_CAPTURE(png_decode_picture, flat, SAMPLE_FLAT);
BENCHMARK_CAPTURE(edo_decode_picture, ordered_A, SAMPLE_ORDERED, EDO_VARIANT_A);
BENCHMARK_CAPTURE(edo_decode_picture, ordered_B, SAMPLE_ORDERED, EDO_VARIANT_B);
BENCHMARK_CAPTURE(png_decode_picture, ordered, SAMPLE_ORDERED);
BENCHMARK_CAPTURE(edo_decode_picture, diffused_A, SAMPLE_DIFFUSED, EDO_VARIANT_A);
BENCHMARK_CAPTURE(edo_decode_picture, diffused_B, SAMPLE_DIFFUSED, EDO_VARIANT_B);
BENCHMARK_CAPTURE(png_decode_picture, diffused, SAMPLE_DIFFUSED);
BENCHMARK(copy_frame_pixels);
BENCHMARK_CAPTURE(edo_encode_picture, flat, SAMPLE_FLAT)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(edo_encode_picture, diffused, SAMPLE_DIFFUSED)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
