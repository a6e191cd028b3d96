/*
 * Decodes a block one byte at a time, giving the decoded size or 0 for any block it rejects. The
 * header is checked first, then the payload is either copied as it stands or expanded by
 * decode_payload, which mixes literal bytes with copies of earlier output. A rejected payload may
 * already have written part of dst.
 */
#include "tools/lib/block_reference.h"

#include "resources/block_codec.h"

namespace {

bool decode_payload(uint8_t* dst, size_t size, const uint8_t* in, const uint8_t* in_end, uint8_t escape) {
    size_t out = 0;
    while (out < size) {
        if (in == in_end) return false;
        uint8_t c = *in++;
        if (c != escape) {
            dst[out++] = c;
            continue;
        }
        if (in == in_end) return false;
        uint8_t distance = *in++;
        // Distance 0 cannot name earlier output, so it stands for the escape byte itself as a
        // literal.
        if (distance == 0) {
            dst[out++] = escape;
            continue;
        }
        if (in == in_end) return false;
        // Lengths are stored less 3: byte 0 means 3 and byte 255 means 258.
        size_t length = size_t{*in++} + 3;
        if (length > size - out || distance > out) return false;
        // The copy must run forward bytewise, as it may read what it has just written: distance 1
        // with length 5 repeats the last byte five times.
        for (size_t i = 0; i < length; ++i, ++out) dst[out] = dst[out - distance];
    }
    return true;
}

}  // namespace

uint16_t decode_block_bytewise(uint8_t* dst, size_t dst_capacity, const uint8_t* block, size_t block_size) {
    int kind = block_kind(block, block_size);
    if (kind == BLOCK_NONE) return 0;
    size_t header = kind == BLOCK_LONG ? BLOCK_LONG_HEADER_SIZE : BLOCK_SHORT_HEADER_SIZE;
    uint16_t size = block_decoded_size(block, block_size);
    if (size == 0 || size > dst_capacity) return 0;
    // Both header forms end with the method and the escape byte, so these are found from the
    // header's end.
    uint8_t method = block[header - 2], escape = block[header - 1];
    const uint8_t* payload = block + header;
    const uint8_t* end = block + block_size;
    if (method == 0) {
        if (static_cast<size_t>(end - payload) < size) return 0;
        // Forward or backward so that overlapping bytes move as a whole.
        if (reinterpret_cast<uintptr_t>(dst) <= reinterpret_cast<uintptr_t>(payload))
            for (size_t i = 0; i < size; ++i) dst[i] = payload[i];
        else
            for (size_t i = size; i-- > 0;) dst[i] = payload[i];
        return size;
    }
    return decode_payload(dst, size, payload, end, escape) ? size : 0;
}
