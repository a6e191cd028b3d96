// Building parts banks (.itw) for the tools and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BankPart {
    int id;                       // 0..255
    bool transparent;             // drawn with its key colour left out
    int width, height;            // pixels
    int key;                      // key colour, or -1
    std::vector<uint8_t> pixels;  // width × height, top row first
};

// The PixelBlock bytes of a part: width, height, key, 0 (little-endian
// 16-bit each), then the rows.
std::vector<uint8_t> part_pixel_block(const BankPart& part);

// The whole bank file, or an empty vector with *error set: more than 64
// parts, a part too large for one block, or a data area above 65535 bytes.
std::vector<uint8_t> build_parts_bank(const std::vector<BankPart>& parts, std::string* error);

// The parts of a bank file in table order; false with *error for a file
// whose table, entries or blocks do not hold together.
bool read_parts_bank(const uint8_t* file, size_t size, std::vector<BankPart>* parts, std::string* error);
