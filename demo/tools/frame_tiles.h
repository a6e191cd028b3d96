// The tiles of parts bank 0: nine for each of the five frame styles the
// programs configure (first tiles 0, 10, 30, 40 and 50).
#pragma once

#include <cstdint>
#include <vector>

struct FrameTile {
    int id;
    int width, height;
    bool transparent;  // corners and edges leave the key colour out
    std::vector<uint8_t> pixels;
};

std::vector<FrameTile> frame_tiles();
int frame_tile_key();
