// An EDO decoder that takes one bit at a time and produces one unit at a
// time, written straight from the format: the yardstick that the tests and
// the fuzz targets hold edo_decode to.
#pragma once

#include <cstddef>
#include <cstdint>

#include "resources/edo_decoder.h"

// Same contract and result as edo_decode over a stream in memory.
bool edo_decode_bitwise(const uint8_t* header, const uint8_t* stream, size_t stream_size,
                        const EdoCanvas& canvas, int x, int y);
