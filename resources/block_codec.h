// Compressed blocks: a header ("CPX " + "One-Pass SD     ", or "CX") and a
// payload that is either stored or a stream of literals and short copies
// marked by the block's own escape byte.
//
//   c (not the escape)   literal c
//   escape, 0            the escape byte itself
//   escape, d, n         copy n + 3 bytes from d (1..255) bytes back
//
// The game only decodes; encode_block is for the tools and the tests.
#pragma once

#include <cstddef>
#include <cstdint>

// Results of block_kind.
constexpr int BLOCK_NONE = 0;   // not a block
constexpr int BLOCK_LONG = 1;   // "CPX " "One-Pass SD     ", 30-byte header
constexpr int BLOCK_SHORT = 2;  // "CX" and a zero word, 10-byte header

constexpr size_t BLOCK_LONG_HEADER_SIZE = 30;
constexpr size_t BLOCK_SHORT_HEADER_SIZE = 10;
constexpr size_t BLOCK_MAX_DECODED_SIZE = 65535;

// The kind of the block at the start of the data. The short form is tested
// first. Data too short to hold the whole header of its kind is no block.
int block_kind(const uint8_t* block, size_t block_size);

// The decoded-size field of the recognised header, or 0 for data that is no
// block.
uint16_t block_decoded_size(const uint8_t* block, size_t block_size);

// Decodes the block into dst and gives the decoded size. Gives 0 and writes
// nothing for data that is no block or when dst cannot hold the decoded size.
// Gives 0 for a damaged payload (a copy past the decoded size, a distance
// before the start of the output, input that ends before the output is
// complete); dst may then hold partial output. Never reads outside
// [block, block + block_size) nor writes outside [dst, dst + dst_capacity).
//
// Input is read and output written strictly forward, so the block may sit at
// the end of dst itself (the scenario loader decodes in place); the result is
// then the same as a byte-by-byte decode over that shared memory.
uint16_t decode_block(uint8_t* dst, size_t dst_capacity, const uint8_t* block, size_t block_size);

// The payload forms encode_block can write.
enum BlockMethod { BLOCK_STORED = 0, BLOCK_COMPRESSED = 1 };

// The largest block encode_block writes for size bytes of data.
size_t block_encode_bound(size_t size);

// Writes data as one block of the kind (BLOCK_LONG or BLOCK_SHORT) with the
// method and gives the block's size. A compressed block takes the least
// frequent byte as its escape byte and the cheapest parse the format allows.
// Gives 0 when size exceeds BLOCK_MAX_DECODED_SIZE, the kind is unknown, or
// out is smaller than block_encode_bound(size).
size_t encode_block(uint8_t* out, size_t out_capacity, const uint8_t* data, size_t size, int kind,
                    BlockMethod method);
