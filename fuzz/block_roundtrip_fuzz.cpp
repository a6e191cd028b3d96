// Arbitrary data through encode_block and back, in the form the first byte
// picks.
#include <cstdlib>
#include <vector>

#include "resources/block_codec.h"

// Encodes the bytes after the first, decodes the result and aborts unless length and content both
// match.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The empty input must go first, as size - 1 would wrap around.
    if (size == 0 || size - 1 > BLOCK_MAX_DECODED_SIZE) return 0;
    int kind = data[0] & 1 ? BLOCK_SHORT : BLOCK_LONG;
    BlockMethod method = data[0] & 2 ? BLOCK_STORED : BLOCK_COMPRESSED;
    std::vector<uint8_t> plain(data + 1, data + size);
    std::vector<uint8_t> block(block_encode_bound(plain.size()));
    size_t block_size = encode_block(block.data(), block.size(), plain.data(), plain.size(), kind, method);
    if (block_size == 0 || block_size > block.size()) std::abort();
    // Cut to the encoded length, so the decoder is given no slack.
    block.resize(block_size);
    std::vector<uint8_t> out(plain.size());
    uint16_t got = decode_block(out.data(), out.size(), block.data(), block.size());
    if (got != plain.size() || out != plain) std::abort();
    return 0;
}
