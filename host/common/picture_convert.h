// The shown picture as 32-bit pixels: 640 x 400 palette indices, stored
// bottom row first, through their colour table into top-down 0xAARRGGBB
// words (SDL's ARGB8888), for the window and the frame captures.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/host.h"

constexpr int HOST_PICTURE_WIDTH = 640;
constexpr int HOST_PICTURE_HEIGHT = 400;

// The 256 colours of a picture as ARGB words (opaque; entries past the
// colour count black).
void picture_colour_words(const HostPicture* picture, uint32_t words[256]);

// Converts the whole picture into rows of pitch bytes (at least 2560).
void convert_picture(const HostPicture* picture, uint32_t* out, size_t pitch);
