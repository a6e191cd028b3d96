// EDO pictures on the frame buffer: the header of a named picture (with a
// one-entry cache), its size and palette, and decoding it into the draw
// buffer. The format itself is in resources/edo_decoder.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "display/palette.h"
#include "resources/edo_decoder.h"

// The 102-byte header of the named picture (a virtual path), or the image
// itself when the name begins with the tag (it must then hold a whole header).
const uint8_t* picture_header(const char* name);
int picture_width_cols(const char* name);
int picture_height(const char* name);
// Static; the next call overwrites it.
const PaletteLevels* picture_palette(const char* name);

// Decodes the named picture into the draw buffer with its top-left corner at
// pixel (column × 8, y), then marks that rectangle dirty. Pixels of the key
// colour and under skip runs keep what the buffer held; what falls outside
// the buffer is dropped.
void load_picture(const char* name, int column, int y);
// The same for an image in memory (header and stream, size bytes in all).
void load_picture_image(const uint8_t* image, size_t size, int column, int y);

// Forgets the cached header (tests).
void reset_picture_cache();
