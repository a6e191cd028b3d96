// Generated 16-colour pictures for the tests, the benchmarks and the demo:
// flat areas with hard edges like a cartoon, and a smooth scene reduced with
// ordered dither or error diffusion.
#pragma once

#include <cstdint>
#include <vector>

enum SamplePictureKind { SAMPLE_FLAT, SAMPLE_ORDERED, SAMPLE_DIFFUSED };

// width × height colour indices, top row first; levels gets the palette
// (blue, red, green per colour, 0..15).
std::vector<uint8_t> make_sample_picture(SamplePictureKind kind, int width, int height, uint8_t levels[48]);

// The smooth scene itself: width × height red, green, blue triples.
std::vector<uint8_t> make_sample_scene(int width, int height);

struct BankPart;
// The nine tiles of a frame style (ids first_tile + 0..8, corners and
// edges keyed with key_colour outside a border line of border_colour, the
// fill opaque in fill_colour), sized for the style's margins.
std::vector<BankPart> sample_frame_parts(int first_tile, int margin_columns, int margin_pixels,
                                         int key_colour, int border_colour, int fill_colour);
