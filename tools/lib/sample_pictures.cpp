// Sample pictures drawn from a few shapes, deterministic for every size.
#include "tools/lib/sample_pictures.h"

#include <cmath>

#include "tools/lib/edo_encoder.h"
#include "tools/lib/parts_bank_builder.h"

namespace {

// Three levels per colour: colour k takes entries 3k to 3k + 2. The numbers cartoon_colour returns
// are indices into this palette.
const uint8_t flat_levels[48] = {
    0,  0, 0, 2, 4, 3, 15, 15, 15, 4, 12, 9, 10, 4, 6, 3, 13, 12, 12, 8,  10, 6, 14, 14,
    14, 6, 9, 8, 3, 5, 9,  9,  9,  1, 8,  4, 13, 2, 3, 5, 15, 9,  11, 11, 14, 7, 7,  7,
};

// Which flat colour a point of the cartoon has: sky, hills, a sun, a house.
uint8_t cartoon_colour(double u, double v) {
    // u and v run from 0 to 1, rightwards and downwards. The first test that matches wins, so
    // shapes are tested from front to back, and moving a test changes what covers what. The sun is
    // compared by squared distance: 0.006 is a radius of about 0.077, and the rim reaches about
    // 0.087.
    double sun = (u - 0.75) * (u - 0.75) + (v - 0.2) * (v - 0.2);
    if (sun < 0.006) return 3;
    if (sun < 0.0075) return 2;
    if (u > 0.2 && u < 0.45 && v > 0.45 && v < 0.8) {
        if (u > 0.28 && u < 0.34 && v > 0.6) return 9;  // the door
        return (u > 0.38 && u < 0.43 && v > 0.5 && v < 0.58) ? 2 : 4;
    }
    // The roof widens downwards from its tip at v = 0.3. At 0.45 it reaches 0.165 to each side of
    // the house's middle, 0.04 beyond the walls.
    if (v > 0.3 && v < 0.45 && std::fabs(u - 0.325) < (v - 0.3) * 1.1) return 12;  // the roof
    // The near crest swings between v = 0.54 and 0.70; the far one, tested after it, shows only
    // above it.
    double hill = 0.62 + 0.08 * std::sin(u * 9.0);
    if (v > hill) return v > hill + 0.2 ? 13 : 5;
    if (v > 0.55 + 0.05 * std::sin(u * 5.0 + 1.0)) return 11;
    return v < 0.25 ? 6 : 7;
}

}  // namespace

std::vector<uint8_t> make_sample_scene(int width, int height) {
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Colours depend on the position as a fraction, so every size shows the same scene.
            double u = double(x) / width, v = double(y) / height;
            double r = 60 + 150 * v + 30 * std::sin(u * 7.0 + v * 3.0);
            double g = 90 + 100 * (1 - v) + 40 * std::cos(u * 4.0 - v * 5.0);
            double b = 200 - 120 * v + 30 * std::sin((u + v) * 11.0);
            double d = (u - 0.3) * (u - 0.3) + (v - 0.4) * (v - 0.4);
            // A bright spot of radius about 0.17 that fades to nothing at its edge, leaving no
            // hard step.
            if (d < 0.03) r += 80 * (1 - d / 0.03), g += 40 * (1 - d / 0.03);
            uint8_t* p = &rgb[3 * (size_t(y) * width + x)];
            // Clamped because casting a double outside the range of uint8_t is undefined; this
            // matters when the terms above are changed.
            p[0] = uint8_t(std::fmin(255, std::fmax(0, r)));
            p[1] = uint8_t(std::fmin(255, std::fmax(0, g)));
            p[2] = uint8_t(std::fmin(255, std::fmax(0, b)));
        }
    }
    return rgb;
}

// The flat picture is drawn directly in palette indices, so its edges stay exact. The other kinds
// reduce the smooth scene, and quantise_to_16 fills both pixels and levels.
std::vector<uint8_t> make_sample_picture(SamplePictureKind kind, int width, int height, uint8_t levels[48]) {
    std::vector<uint8_t> pixels(size_t(width) * height);
    if (kind == SAMPLE_FLAT) {
        for (int k = 0; k < 48; ++k) levels[k] = flat_levels[k];
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[size_t(y) * width + x] = cartoon_colour(double(x) / width, double(y) / height);
        return pixels;
    }
    std::vector<uint8_t> rgb = make_sample_scene(width, height);
    quantise_to_16(rgb.data(), width, height,
                   kind == SAMPLE_ORDERED ? EDO_DITHER_ORDERED : EDO_DITHER_DIFFUSION, pixels.data(), levels);
    return pixels;
}

std::vector<BankPart> sample_frame_parts(int first_tile, int margin_columns, int margin_pixels,
                                         int key_colour, int border_colour, int fill_colour) {
    std::vector<BankPart> parts;
    for (int i = 0; i < 9; ++i) {
        // Tiles run row by row, so i = 4 is the middle one: the only opaque tile, with no key
        // colour.
        int row = i / 3, col = i % 3;
        int w = col == 1 ? 16 : margin_columns * 8, h = row == 1 ? 10 : margin_pixels;
        BankPart part{first_tile + i, i != 4, w, h, i == 4 ? -1 : key_colour, {}};
        part.pixels.resize(size_t(w) * h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Distance to the frame's outer edge.
                int dx = col == 0 ? x : col == 2 ? w - 1 - x : 99;
                // 99 takes an axis out of the comparison for tiles that don't touch that outer
                // edge. The middle tile has 99 on both and so gets only the fill colour.
                int dy = row == 0 ? y : row == 2 ? h - 1 - y : 99;
                int d = dx < dy ? dx : dy;
                // Going inwards, two pixels of key colour, two of border, then fill. In the top
                // left corner, x = 5, y = 1 gives d = 1, the key colour; x = 5, y = 3 gives 3, the
                // border.
                int colour = d < 2 ? key_colour : d < 4 ? border_colour : fill_colour;
                part.pixels[size_t(y) * w + x] = uint8_t(colour);
            }
        }
        parts.push_back(std::move(part));
    }
    return parts;
}
