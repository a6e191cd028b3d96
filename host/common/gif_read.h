// GIF files (the first image), for picture_read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/common/png_io.h"

bool is_gif(const void* data, size_t size);
// The first image as a palette picture, its own size; larger than
// max_pixels (or PNG_MAX_SIDE a side) is refused. False with *error.
bool gif_read_memory(const void* data, size_t size, uint64_t max_pixels, PngImage* image, std::string* error);
