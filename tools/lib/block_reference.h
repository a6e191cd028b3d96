// A byte-at-a-time block decoder with the same checks as decode_block: the
// yardstick that the tests and the fuzz targets hold the fast one to.
#pragma once

#include <cstddef>
#include <cstdint>

// Same contract and result as decode_block, including a block that shares
// memory with dst: every input byte is read from memory when its turn comes.
uint16_t decode_block_bytewise(uint8_t* dst, size_t dst_capacity, const uint8_t* block, size_t block_size);
