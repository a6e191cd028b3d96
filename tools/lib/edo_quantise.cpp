// True colour to 16 colours of 4-bit levels: a median cut over the colours
// counted on the 4-bit grid, refined by a few rounds of k-means, then each
// pixel mapped to its nearest colour, plain, through a 4 × 4 ordered
// threshold, or with Floyd-Steinberg error diffusion.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "tools/lib/edo_encoder.h"

namespace {

// One colour of the 4-bit grid and the number of pixels that fall on it.
struct Bin {
    int level[3];  // red, green, blue levels 0..15
    long count;
};

struct Box {
    std::vector<Bin> bins;
    long weight() const {
        long w = 0;
        for (const Bin& b : bins) w += b.count;
        return w;
    }
    // Gives the channel with the largest range of levels and stores that range in span. Ties go to
    // the earlier channel, red before green before blue. A span of 0 means a single colour, which
    // cannot be split.
    int widest(int* span) const {
        int best = 0;
        *span = -1;
        for (int c = 0; c < 3; ++c) {
            int lo = 15, hi = 0;
            for (const Bin& b : bins) lo = std::min(lo, b.level[c]), hi = std::max(hi, b.level[c]);
            if (hi - lo > *span) *span = hi - lo, best = c;
        }
        return best;
    }
};

// Rounds an 8-bit value to the nearest of the sixteen levels, which lie 17 apart: 8 gives 0, 9
// gives 1, and 255 gives 263 / 17 = 15.
int to_level(int v) { return (v + 8) / 17; }

using Colour = std::array<int, 3>;  // red, green, blue, 0..255

// Packs the three levels into a 12-bit index, red highest, hence 4096 counters. Later steps work
// on these bins, so their cost depends on the number of distinct grid colours and not on the
// picture's size.
std::vector<Bin> count_bins(const uint8_t* rgb, size_t pixels) {
    std::vector<long> counts(4096, 0);
    for (size_t i = 0; i < pixels; ++i)
        ++counts[to_level(rgb[3 * i]) << 8 | to_level(rgb[3 * i + 1]) << 4 | to_level(rgb[3 * i + 2])];
    std::vector<Bin> bins;
    for (int k = 0; k < 4096; ++k)
        if (counts[k]) bins.push_back({{k >> 8, (k >> 4) & 15, k & 15}, counts[k]});
    return bins;
}

// Splits the heaviest box that still spans more than one level, at its weighted median.
std::vector<Box> median_cut(std::vector<Bin> bins) {
    std::vector<Box> boxes{Box{std::move(bins)}};
    while (boxes.size() < 16) {
        int pick = -1, span = 0;
        long heaviest = -1;
        for (size_t b = 0; b < boxes.size(); ++b) {
            int s;
            boxes[b].widest(&s);
            if (s > 0 && boxes[b].weight() > heaviest) heaviest = boxes[b].weight(), pick = int(b);
        }
        // Every box is down to one colour, so a picture with fewer than 16 grid colours gets a
        // shorter palette.
        if (pick < 0) break;
        Box& box = boxes[pick];
        int c = box.widest(&span);
        std::sort(box.bins.begin(), box.bins.end(),
                  [c](const Bin& l, const Bin& r) { return l.level[c] < r.level[c]; });
        long half = box.weight() / 2, run = 0;
        // Starting at 1 keeps the lower part from being empty. With counts 5, 1, 1, 1 half is 4,
        // and the first bin alone reaches it, so the cut stays at 1.
        size_t cut = 1;
        for (; cut < box.bins.size(); ++cut) {
            run += box.bins[cut - 1].count;
            if (run >= half) break;
        }
        // The loop can run off the end when the last bin is the heavy one: counts 1, 1, 8 have
        // half 5, the run reaches just 2, and cut ends at 3. Taking it back to 2 leaves that bin
        // for the upper box.
        cut = std::min(cut, box.bins.size() - 1);
        Box upper{std::vector<Bin>(box.bins.begin() + long(cut), box.bins.end())};
        box.bins.resize(cut);
        // This comes last because box refers into boxes, and growing the vector may move its
        // elements.
        boxes.push_back(std::move(upper));
    }
    return boxes;
}

int distance2(const int* a, const int* b) {
    int d0 = a[0] - b[0], d1 = a[1] - b[1], d2 = a[2] - b[2];
    return 2 * d0 * d0 + 4 * d1 * d1 + d2 * d2;  // the eye weighs green most, blue least
}

// On equal distances the lowest index wins. The largest distance is 7 × 255 × 255 = 455175, well
// below the starting value.
int nearest(const std::vector<Colour>& palette, const int* c) {
    int best = 0, best_d = 1 << 30;
    for (size_t k = 0; k < palette.size(); ++k) {
        int d = distance2(palette[k].data(), c);
        if (d < best_d) best_d = d, best = int(k);
    }
    return best;
}

// A few rounds of k-means over the bins, the centres kept on the 4-bit grid.
void refine(std::vector<Colour>& palette, const std::vector<Bin>& bins) {
    for (int round = 0; round < 6; ++round) {
        std::vector<std::array<long, 4>> sums(palette.size(), {0, 0, 0, 0});
        for (const Bin& b : bins) {
            int c[3] = {b.level[0] * 17, b.level[1] * 17, b.level[2] * 17};
            auto& s = sums[nearest(palette, c)];
            for (int k = 0; k < 3; ++k) s[k] += c[k] * b.count;
            s[3] += b.count;
        }
        for (size_t k = 0; k < palette.size(); ++k) {
            // A centre that attracted no bin keeps its colour, which also avoids dividing by zero.
            // This happens when two centres land on the same grid colour, as the lower index then
            // takes all the bins.
            if (sums[k][3] == 0) continue;
            // The mean is put back on the grid: a mean of 100 becomes level 108 / 17 = 6, which is
            // 102.
            for (int j = 0; j < 3; ++j) palette[k][j] = to_level(int(sums[k][j] / sums[k][3])) * 17;
        }
    }
}

// Starts from the weighted mean of each box and then refines. median_cut works on its own copy of
// the bins, so the full list is still there for refine.
std::vector<Colour> choose_palette(const uint8_t* rgb, size_t pixels) {
    std::vector<Bin> bins = count_bins(rgb, pixels);
    std::vector<Colour> palette;
    for (const Box& box : median_cut(bins)) {
        long w = box.weight(), s[3] = {0, 0, 0};
        for (const Bin& b : box.bins)
            for (int c = 0; c < 3; ++c) s[c] += b.level[c] * 17 * b.count;
        palette.push_back(
            {to_level(int(s[0] / w)) * 17, to_level(int(s[1] / w)) * 17, to_level(int(s[2] / w)) * 17});
    }
    refine(palette, bins);
    return palette;
}

int clamp8(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

const int bayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

void map_plain_or_ordered(const uint8_t* rgb, int width, int height, bool ordered,
                          const std::vector<Colour>& palette, uint8_t* indices) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = rgb + 3 * (size_t(y) * width + x);
            // Matrix entries 0..15 become offsets from -30 to 30 in steps of 4, and the sixteen
            // add up to 0, so a flat area keeps its average apart from clamping.
            int offset = ordered ? (bayer4[y & 3][x & 3] * 2 - 15) * 2 : 0;  // about ±30
            int c[3] = {clamp8(p[0] + offset), clamp8(p[1] + offset), clamp8(p[2] + offset)};
            indices[size_t(y) * width + x] = static_cast<uint8_t>(nearest(palette, c));
        }
    }
}

// Errors are carried in sixteenths: the weights 7, 3, 5 and 1 add up to 16, and the division waits
// until a pixel collects its sum, so small shares are not rounded away one by one.
void map_diffused(const uint8_t* rgb, int width, int height, const std::vector<Colour>& palette,
                  uint8_t* indices) {
    // Pixel x has its slot at x + 1. The margins take the shares that fall outside the picture, at
    // slot 0 for the first pixel and slot width + 1 for the last, so the edges need no tests.
    std::vector<int> error(size_t(width + 2) * 2 * 3, 0);  // this row and the next, 1 pixel margin
    for (int y = 0; y < height; ++y) {
        int* here = error.data() + size_t(y & 1) * (width + 2) * 3;
        int* next = error.data() + size_t((y + 1) & 1) * (width + 2) * 3;
        // The two rows swap roles by the parity of y, so this one still holds the errors used for
        // the row before and must be cleared before new ones are added.
        std::fill(next, next + (width + 2) * 3, 0);
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = rgb + 3 * (size_t(y) * width + x);
            int c[3];
            for (int k = 0; k < 3; ++k) c[k] = clamp8(p[k] + here[3 * (x + 1) + k] / 16);
            int chosen = nearest(palette, c);
            indices[size_t(y) * width + x] = static_cast<uint8_t>(chosen);
            for (int k = 0; k < 3; ++k) {
                // The error is measured from the clamped value, so whatever went beyond 0..255 is
                // dropped and cannot build up across the picture.
                int e = c[k] - palette[chosen][k];
                here[3 * (x + 2) + k] += e * 7;
                next[3 * x + k] += e * 3;
                next[3 * (x + 1) + k] += e * 5;
                next[3 * (x + 2) + k] += e;
            }
        }
    }
}

}  // namespace

void quantise_to_16(const uint8_t* rgb, int width, int height, EdoDither dither, uint8_t* indices,
                    uint8_t levels[48]) {
    std::vector<Colour> palette = choose_palette(rgb, size_t(width) * height);
    // Clears all sixteen colours first, so those a short palette leaves unused are black.
    std::memset(levels, 0, 48);
    for (size_t k = 0; k < palette.size(); ++k) {
        // Palette values are multiples of 17, so the division is exact: 102 gives level 6. The
        // order changes here from red, green, blue to the blue, red, green of the file's palette.
        levels[3 * k] = static_cast<uint8_t>(palette[k][2] / 17);      // blue
        levels[3 * k + 1] = static_cast<uint8_t>(palette[k][0] / 17);  // red
        levels[3 * k + 2] = static_cast<uint8_t>(palette[k][1] / 17);  // green
    }
    if (dither == EDO_DITHER_DIFFUSION)
        map_diffused(rgb, width, height, palette, indices);
    else
        map_plain_or_ordered(rgb, width, height, dither == EDO_DITHER_ORDERED, palette, indices);
}
