// PNG files for the host and the tools: 8-bit palette pictures (the frame
// buffers and the 16-colour pictures) and true-colour pictures, read and
// written with libpng. Host code: the system's own code never includes this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PngColour {
    uint8_t red, green, blue;
};

// A decoded picture. A palette file comes out with one palette index a byte
// (whatever its bit depth); any other file as 8-bit red, green, blue
// (grey is widened, 16-bit samples are reduced, alpha is dropped).
struct PngImage {
    int width = 0;
    int height = 0;
    bool indexed = false;
    int palette_count = 0;  // indexed only
    PngColour palette[256] = {};
    std::vector<uint8_t> pixels;  // width × height bytes, or × 3 when not indexed; top row first
};

// Pictures larger than this on either side are refused when reading.
constexpr int PNG_MAX_SIDE = 16384;

// Read a PNG file or an image in memory. On failure the image is left empty
// and *error (when given) says why in one line.
bool png_read_file(const char* host_path, PngImage* image, std::string* error);
bool png_read_memory(const void* data, size_t size, PngImage* image, std::string* error);

// Encode a palette picture: pixels one index a byte (stride bytes a row, top
// row first), palette_count entries (1..256), written with the given bit
// depth (1, 2, 4 or 8; every index must fit in it).
bool png_encode_indexed(int width, int height, const uint8_t* pixels, size_t stride, const PngColour* palette,
                        int palette_count, int bit_depth, std::vector<uint8_t>* out, std::string* error);
// Encode a true-colour picture of 8-bit red, green, blue triples.
bool png_encode_rgb(int width, int height, const uint8_t* rgb, size_t stride, std::vector<uint8_t>* out,
                    std::string* error);

// The same, written to a host file.
bool png_write_indexed(const char* host_path, int width, int height, const uint8_t* pixels, size_t stride,
                       const PngColour* palette, int palette_count, int bit_depth, std::string* error);
bool png_write_rgb(const char* host_path, int width, int height, const uint8_t* rgb, size_t stride,
                   std::string* error);
