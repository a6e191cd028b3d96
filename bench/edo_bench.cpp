// Picture decoding beside libpng decoding the same picture as a 4-bit PNG to
// one byte a pixel, and beside a plain copy of a frame buffer's pixels: the
// generated pictures (flat areas, ordered dither, error diffusion) and
// noise, every pixel a random colour, at 160 × 100 to 1280 × 800. The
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

// The order is shared by KIND_NAMES, the benchmark arguments and the cast to SamplePictureKind in
// sample(), so noise has to stay after the library's own kinds.
constexpr int KINDS = 4;  // the three sample kinds, then noise
constexpr int NOISE = 3;
const char* const KIND_NAMES[KINDS] = {"flat", "ordered", "diffused", "noise"};
constexpr int SIZES = 4;
constexpr int WIDTHS[SIZES] = {160, 320, 640, 1280};  // and height 5/8 of that

struct Sample {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    // Three levels of 0..15 for each of the 16 colours.
    uint8_t levels[48];
    std::vector<uint8_t> png;
    std::vector<uint8_t> edo[2];  // variants A and B
};

std::vector<uint8_t> noise_picture(int width, int height, uint8_t levels[48]) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height));
    // A fixed, nonzero seed: the noise is the same in every run, and a xorshift state of 0 would
    // stay 0 for ever.
    uint32_t state = 4242;
    for (uint8_t& p : pixels) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        // The top four bits are a colour by themselves: a state of 0xB0000000 gives 11.
        p = uint8_t(state >> 28);
    }
    // Three equal levels make colour c a grey of brightness c.
    for (int c = 0; c < 16; ++c) levels[3 * c] = levels[3 * c + 1] = levels[3 * c + 2] = uint8_t(c);
    return pixels;
}

const Sample& sample(int kind, int size) {
    // Each picture and its encoded files are made at first use and kept; empty pixels mark an
    // entry not yet made. The benchmarks fetch their sample before the loop, so this work is not
    // timed.
    static Sample samples[KINDS][SIZES];
    Sample& s = samples[kind][size];
    if (s.pixels.empty()) {
        s.width = WIDTHS[size];
        s.height = WIDTHS[size] * 5 / 8;
        s.pixels = kind == NOISE ? noise_picture(s.width, s.height, s.levels)
                                 : make_sample_picture(SamplePictureKind(kind), s.width, s.height, s.levels);
        PngColour palette[16];
        // The triple is reordered to 1, 2, 0 for the PNG, and times 17 widens four bits to eight:
        // 8 becomes 136, 15 becomes 255.
        for (int c = 0; c < 16; ++c)
            palette[c] = {uint8_t(s.levels[3 * c + 1] * 17), uint8_t(s.levels[3 * c + 2] * 17),
                          uint8_t(s.levels[3 * c] * 17)};
        png_encode_indexed(s.width, s.height, s.pixels.data(), s.width, palette, 16, 4, &s.png, nullptr);
        // The comparison serves as the index: A goes to 0 and B to 1, the numbers that range(2)
        // selects by.
        for (EdoVariant v : {EDO_VARIANT_A, EDO_VARIANT_B})
            s.edo[v == EDO_VARIANT_B] = encode_edo({s.width, s.height, s.pixels.data(), {}}, {v, -1});
    }
    return s;
}

// Call it after the timed loop, when state.iterations() is the number of passes done. Counting
// pixels rather than file bytes lets the formats be compared directly.
void label(benchmark::State& state, const Sample& s, const char* what) {
    state.SetLabel(std::string(what) + " " + KIND_NAMES[state.range(0)] + " " + std::to_string(s.width) +
                   "x" + std::to_string(s.height));
    state.SetItemsProcessed(int64_t(state.iterations()) * s.width * s.height);  // pixels
    state.counters["png4_bytes"] = double(s.png.size());
}

// range(2): 0 variant A, 1 variant B.
void BM_edo_decode(benchmark::State& state) {
    const Sample& s = sample(int(state.range(0)), int(state.range(1)));
    const std::vector<uint8_t>& file = s.edo[state.range(2)];
    std::vector<uint8_t> frame(size_t(s.width) * size_t(s.height));
    // Bottom-up, as the frame buffer.
    EdoCanvas canvas{frame.data() + size_t(s.height - 1) * size_t(s.width), -s.width, s.width, s.height};
    // The stream begins behind the header, which edo_decode gets through its first argument.
    EdoStream stream{file.data() + EDO_HEADER_SIZE, file.size() - EDO_HEADER_SIZE, nullptr, nullptr, 0};
    for (auto _ : state) {
        edo_decode(file.data(), stream, canvas, 0, 0);
        benchmark::DoNotOptimize(frame.data());
    }
    label(state, s, state.range(2) ? "edo B" : "edo A");
    state.counters["edo_bytes"] = double(file.size());
}

void BM_png_decode(benchmark::State& state) {
    const Sample& s = sample(int(state.range(0)), int(state.range(1)));
    PngImage image;
    for (auto _ : state) {
        png_read_memory(s.png.data(), s.png.size(), &image, nullptr);
        benchmark::DoNotOptimize(image.pixels.data());
    }
    label(state, s, "png");
}

void BM_edo_encode(benchmark::State& state) {
    // The size is fixed at index 2, 640 × 400; the argument chooses only the kind.
    const Sample& s = sample(int(state.range(0)), 2);
    for (auto _ : state) benchmark::DoNotOptimize(encode_edo({s.width, s.height, s.pixels.data(), {}}, {}));
}

void BM_copy_frame_pixels(benchmark::State& state) {
    // 256000 bytes are 640 × 400 pixels, so this compares with the decoders at size index 2.
    std::vector<uint8_t> from(256000, 5), to(256000);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

}  // namespace

// Kind, size index, variant: 4 * 4 * 2 = 32 runs.
BENCHMARK(BM_edo_decode)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1}});
BENCHMARK(BM_png_decode)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2, 3}});
BENCHMARK(BM_copy_frame_pixels);
// Kinds 0 and 2, flat and diffused.
BENCHMARK(BM_edo_encode)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
