// Pictures of the common formats for the tools: PNG through libpng (as
// png_io reads it), GIF by gif_read, and JPEG, BMP, WebP, TGA, QOI and PCX
// through SDL_image, each after its declared size is checked (the formats
// whose size is not read here first are refused). Needs no display: SDL_image
// decodes without SDL's video.
// Host code: the system's own code never includes this.
#pragma once

#include <cstddef>
#include <string>

#include "host/common/png_io.h"

// The picture in memory, in the form png_read_memory gives: a picture with
// a palette of at most 256 colours keeps its indices, any other comes out
// as red, green, blue (alpha dropped). False with a one-line *error.
// The name's extension tells formats that have no signature (TGA).
bool picture_read_memory(const void* data, size_t size, const char* name, PngImage* image,
                         std::string* error);

// True when this build reads formats other than PNG.
bool picture_reads_other_formats();
