// Arbitrary bytes as a block: into a destination of its own, at the end of a
// scenario-sized buffer as the loader decodes, and overlapping its
// destination at an offset the input picks. Every result must match the
// byte-at-a-time decoder.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "resources/block_codec.h"
#include "tools/lib/block_reference.h"

namespace {

using Bytes = std::vector<uint8_t>;

void check_same(const Bytes& fast, uint16_t got, const Bytes& slow, uint16_t want) {
    if (got != want) std::abort();
    if (want && fast != slow) std::abort();
}

// dst at dst_at, the block at block_at, both inside one buffer.
void decode_shared(const uint8_t* data, size_t size, size_t dst_at, size_t block_at, size_t buffer_size) {
    Bytes fast(buffer_size, 0);
    std::memcpy(fast.data() + block_at, data, size);
    Bytes slow = fast;
    size_t capacity = buffer_size - dst_at;
    uint16_t got = decode_block(fast.data() + dst_at, capacity, fast.data() + block_at, size);
    uint16_t want = decode_block_bytewise(slow.data() + dst_at, capacity, slow.data() + block_at, size);
    check_same(fast, got, slow, want);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes block(data, data + size);  // exact size: reads past it are caught
    uint16_t decoded = block_decoded_size(block.data(), block.size());
    // A destination of exactly the decoded size, and one a little short.
    for (size_t capacity : {size_t{decoded}, size_t{decoded} / 2}) {
        Bytes fast(capacity), slow(capacity);
        uint16_t got = decode_block(fast.data(), capacity, block.data(), block.size());
        uint16_t want = decode_block_bytewise(slow.data(), capacity, block.data(), block.size());
        check_same(fast, got, slow, want);
    }
    if (size > 0 && size <= 49152) decode_shared(data, size, 0, 49152 - size, 49152);
    if (size > 0) {
        // The last byte picks how far the block sits from dst's start.
        long gap = long(data[size - 1]) - 128;
        size_t dst_at = gap < 0 ? size_t(-gap) : 0, block_at = gap > 0 ? size_t(gap) : 0;
        size_t buffer_size = std::max(dst_at + decoded, block_at + size);
        decode_shared(data, size, dst_at, block_at, buffer_size);
    }
    return 0;
}
