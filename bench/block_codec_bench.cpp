// decode_block on the kinds of blocks the game reads (a compiled scenario,
// pictures of menus and parts banks), beside LZ4 decompressing the same data
// and memcpy of the same output size. Figures are output bytes per second.
#include <benchmark/benchmark.h>
#include <lz4.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "resources/block_codec.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Random {
    uint32_t state;
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    uint32_t below(uint32_t n) { return next() % n; }
};

// Byte code with Shift-JIS message texts: opcodes with small word operands,
// variable names, and sentences drawn from a vocabulary with a few common
// words, as a written scenario has.
Bytes scenario_like() {
    Random r{12345};
    std::vector<Bytes> words;
    for (int w = 0; w < 300; ++w) {
        Bytes word;
        int chars = 1 + int(r.below(4));
        for (int c = 0; c < chars; ++c) {
            bool kanji = r.below(3) == 0;
            word.push_back(uint8_t(kanji ? 0x88 + r.below(0x18) : 0x82));
            word.push_back(uint8_t(kanji ? 0x40 + r.below(0xBC) : 0x9F + r.below(0x52)));
        }
        words.push_back(word);
    }
    const char* names[] = {"@FLAG", "@SCORE", "_I", "_RAND", "@MET_A", "@END_1"};
    Bytes out;
    while (out.size() < 48 * 1024) {
        uint32_t what = r.below(10);
        if (what < 6) {  // a print instruction: a sentence and a wait code
            out.push_back(0x01);
            int length = 4 + int(r.below(20));
            for (int i = 0; i < length; ++i) {
                uint32_t pick = r.below(4) ? r.below(30) : r.below(300);  // few words are common
                out.insert(out.end(), words[pick].begin(), words[pick].end());
            }
            out.insert(out.end(), {0x81, 0x42, '\\', 'P', 0});
        } else {  // a variable or control instruction
            out.push_back(uint8_t(0x10 + r.below(24)));
            const char* name = names[r.below(6)];
            out.insert(out.end(), name, name + std::strlen(name) + 1);
            out.push_back(uint8_t(r.below(16)));
            out.push_back(0);
        }
    }
    out.resize(48 * 1024);
    return out;
}

constexpr int PICTURE_WIDTH = 320, PICTURE_HEIGHT = 200;  // 64000 pixels of 16 colours

// Large areas of one colour with a few shapes and outlines.
Bytes picture_flat() {
    Random r{777};
    Bytes p(PICTURE_WIDTH * PICTURE_HEIGHT, 0);
    for (int shape = 0; shape < 40; ++shape) {
        int x0 = int(r.below(PICTURE_WIDTH)), y0 = int(r.below(PICTURE_HEIGHT));
        int w = 8 + int(r.below(120)), h = 4 + int(r.below(80));
        uint8_t colour = uint8_t(r.below(16));
        for (int y = y0; y < y0 + h && y < PICTURE_HEIGHT; ++y)
            for (int x = x0; x < x0 + w && x < PICTURE_WIDTH; ++x)
                p[size_t(y * PICTURE_WIDTH + x)] = (x == x0 || y == y0 || x == x0 + w - 1) ? 15 : colour;
    }
    return p;
}

// Every pixel a random colour: next to nothing to copy.
Bytes picture_noisy() {
    Random r{4242};
    Bytes p(PICTURE_WIDTH * PICTURE_HEIGHT);
    for (uint8_t& b : p) b = uint8_t(r.below(16));
    return p;
}

// Bands of two-colour dithers and shaded gradients: copies at short
// distances (2, 4) rather than fills.
Bytes picture_dithered() {
    Random r{99};
    Bytes p(PICTURE_WIDTH * PICTURE_HEIGHT);
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
        int band = y / 25;
        uint8_t a = uint8_t(band * 2), b = uint8_t(band * 2 + 1);
        for (int x = 0; x < PICTURE_WIDTH; ++x) {
            bool lit = band % 2 ? ((x + y) & 1) : ((x >> 1) + y) % 3 == 0;
            p[size_t(y * PICTURE_WIDTH + x)] = lit ? a : b;
        }
        for (int spots = 0; spots < 3; ++spots) p[size_t(y * PICTURE_WIDTH) + r.below(PICTURE_WIDTH)] = 15;
    }
    return p;
}

struct Subject {
    Bytes data;
    Bytes block;
    Bytes lz4;
};

Subject make_subject(const Bytes& data) {
    Subject s{data, Bytes(block_encode_bound(data.size())),
              Bytes(size_t(LZ4_compressBound(int(data.size()))))};
    s.block.resize(encode_block(s.block.data(), s.block.size(), data.data(), data.size(), BLOCK_SHORT,
                                BLOCK_COMPRESSED));
    s.lz4.resize(size_t(LZ4_compress_default(reinterpret_cast<const char*>(data.data()),
                                             reinterpret_cast<char*>(s.lz4.data()), int(data.size()),
                                             int(s.lz4.size()))));
    Bytes check(data.size());
    if (decode_block(check.data(), check.size(), s.block.data(), s.block.size()) != data.size() ||
        check != data) {
        std::fprintf(stderr, "block does not round-trip\n");
        std::abort();
    }
    return s;
}

constexpr int KINDS = 4;
const char* const SUBJECT_NAMES[KINDS] = {"scenario", "picture_flat", "picture_noisy", "picture_dithered"};
// The sizes measured besides the whole data: small blocks decode mostly on
// the path for the end of the output.
constexpr int64_t SIZES[] = {256, 1024, 4096, 16384, 0};  // 0: the whole (48 KiB, 62.5 KiB)

// Kind, and the first SIZE bytes of its data (0: all of it).
const Subject& subject(int kind, int64_t size) {
    static const Bytes whole[KINDS] = {scenario_like(), picture_flat(), picture_noisy(), picture_dithered()};
    static std::vector<Subject> made[KINDS];
    int index = 0;
    while (SIZES[index] != size) ++index;
    if (made[kind].empty()) {
        for (int64_t n : SIZES) {
            const Bytes& all = whole[kind];
            made[kind].push_back(make_subject(n ? Bytes(all.begin(), all.begin() + n) : all));
        }
    }
    return made[kind][size_t(index)];
}

const Subject& subject(const benchmark::State& state) { return subject(int(state.range(0)), state.range(1)); }

void report(benchmark::State& state, const Subject& s, size_t compressed) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.data.size()));
    state.counters["ratio"] = double(compressed) / double(s.data.size());
    state.SetLabel(std::string(SUBJECT_NAMES[state.range(0)]) + "/" + std::to_string(s.data.size()));
}

void BM_decode_block(benchmark::State& state) {
    const Subject& s = subject(state);
    Bytes out(s.data.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(decode_block(out.data(), out.size(), s.block.data(), s.block.size()));
        benchmark::ClobberMemory();
    }
    report(state, s, s.block.size());
}

// The scenario loader's way: the block at the end of the output buffer.
void BM_decode_block_in_place(benchmark::State& state) {
    const Subject& s = subject(state);
    Bytes buffer(s.data.size() > s.block.size() ? s.data.size() : s.block.size());
    for (auto _ : state) {
        uint8_t* at = buffer.data() + buffer.size() - s.block.size();
        std::memcpy(at, s.block.data(), s.block.size());
        benchmark::DoNotOptimize(decode_block(buffer.data(), buffer.size(), at, s.block.size()));
        benchmark::ClobberMemory();
    }
    report(state, s, s.block.size());
}

// What the in-place figure spends on putting the block back each time.
void BM_restore_block(benchmark::State& state) {
    const Subject& s = subject(state);
    Bytes buffer(s.data.size() > s.block.size() ? s.data.size() : s.block.size());
    for (auto _ : state) {
        std::memcpy(buffer.data() + buffer.size() - s.block.size(), s.block.data(), s.block.size());
        benchmark::ClobberMemory();
    }
    report(state, s, s.block.size());
}

void BM_lz4_decompress(benchmark::State& state) {
    const Subject& s = subject(state);
    Bytes out(s.data.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(LZ4_decompress_safe(reinterpret_cast<const char*>(s.lz4.data()),
                                                     reinterpret_cast<char*>(out.data()), int(s.lz4.size()),
                                                     int(out.size())));
        benchmark::ClobberMemory();
    }
    report(state, s, s.lz4.size());
}

void BM_memcpy(benchmark::State& state) {
    const Subject& s = subject(state);
    Bytes out(s.data.size());
    for (auto _ : state) {
        std::memcpy(out.data(), s.data.data(), s.data.size());
        benchmark::ClobberMemory();
    }
    report(state, s, s.data.size());
}

const std::vector<std::vector<int64_t>> EVERY_SUBJECT = {{0, 1, 2, 3}, {256, 1024, 4096, 16384, 0}};
BENCHMARK(BM_decode_block)->ArgsProduct(EVERY_SUBJECT);
BENCHMARK(BM_decode_block_in_place)->ArgsProduct(EVERY_SUBJECT);
BENCHMARK(BM_restore_block)->ArgsProduct(EVERY_SUBJECT);
BENCHMARK(BM_lz4_decompress)->ArgsProduct(EVERY_SUBJECT);
BENCHMARK(BM_memcpy)->ArgsProduct({{0, 1, 2, 3}, {0}});

// Encoding is for the tools; its speed matters only so far as a whole
// medium builds in seconds.
void BM_encode_block(benchmark::State& state) {
    const Subject& s = subject(state);
    Bytes out(block_encode_bound(s.data.size()));
    for (auto _ : state)
        benchmark::DoNotOptimize(encode_block(out.data(), out.size(), s.data.data(), s.data.size(),
                                              BLOCK_SHORT, BLOCK_COMPRESSED));
    report(state, s, s.block.size());
}
BENCHMARK(BM_encode_block)->ArgsProduct({{0, 1}, {0}});

}  // namespace

BENCHMARK_MAIN();
