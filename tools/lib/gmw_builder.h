// Graphical menu files made from their parts and taken apart again, for
// novari-kit gmw and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "menus/gmw_file.h"

struct GmwPicture {
    bool present = false;
    int width = 0, height = 0;  // pixels
    int key = -1;
    std::vector<uint8_t> pixels;  // width × height, top row first
};

struct GmwCaptionText {
    int16_t id = 0;
    std::string text;  // Shift-JIS
};

struct GmwMenu {
    GmwHeader header{};                    // the sizes and caption offsets are filled in by build_gmw_file
    std::vector<GmwCaptionText> captions;  // caption entries in order, at most 16
    GmwPicture pictures[GMW_PICTURES];
};

// Buttons and the header's fields as given; a header whose button list is
// shorter than 16 records should end it with GMW_END_ID. Equal caption texts
// share one place in the caption block. Gives an empty file with a sentence
// in error when a part does not fit the format.
std::vector<uint8_t> build_gmw_file(const GmwMenu& menu, std::string* error);

// The parts of a file that check_gmw_file accepts.
bool read_gmw_file(const uint8_t* data, size_t size, GmwMenu* menu, std::string* error);
