// Compressed-block headers and the decoder.
#include "resources/block_codec.h"

#include <cstring>

namespace {

constexpr char LONG_SIGNATURE[] = "CPX One-Pass SD     ";  // 4 + 16 bytes
constexpr size_t LONG_SIGNATURE_SIZE = 20;
static_assert(sizeof LONG_SIGNATURE == LONG_SIGNATURE_SIZE + 1);

// Where the fields of each header sit.
struct HeaderLayout {
    size_t size_offset;
    size_t method_offset;
    size_t escape_offset;
    size_t payload_offset;
};
constexpr HeaderLayout LONG_LAYOUT{24, 28, 29, BLOCK_LONG_HEADER_SIZE};
constexpr HeaderLayout SHORT_LAYOUT{4, 8, 9, BLOCK_SHORT_HEADER_SIZE};

uint16_t read_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

const HeaderLayout* layout_of(int kind) {
    if (kind == BLOCK_LONG) return &LONG_LAYOUT;
    if (kind == BLOCK_SHORT) return &SHORT_LAYOUT;
    return nullptr;
}

// The compressed payload [in, in_end) into [dst, dst + size), exactly as a
// byte-by-byte decode would produce it. Gives false for a damaged payload.
bool decode_tokens(uint8_t* dst, size_t size, const uint8_t* in, const uint8_t* in_end,
                   uint8_t escape) {
    uint8_t* out = dst;
    uint8_t* const out_end = dst + size;
    while (out != out_end) {
        if (in == in_end) return false;
        uint8_t c = *in++;
        if (c != escape) {
            *out++ = c;
            continue;
        }
        if (in == in_end) return false;
        uint8_t distance = *in++;
        if (distance == 0) {
            *out++ = escape;
            continue;
        }
        if (in == in_end) return false;
        size_t length = size_t{*in++} + 3;
        if (length > static_cast<size_t>(out_end - out)) return false;
        if (distance > out - dst) return false;
        const uint8_t* from = out - distance;
        for (size_t i = 0; i < length; ++i) out[i] = from[i];
        out += length;
    }
    return true;
}

}  // namespace

int block_kind(const uint8_t* block, size_t block_size) {
    if (block_size >= BLOCK_SHORT_HEADER_SIZE && block[0] == 'C' && block[1] == 'X' &&
        read_u16(block + 2) == 0)
        return BLOCK_SHORT;
    if (block_size >= BLOCK_LONG_HEADER_SIZE &&
        std::memcmp(block, LONG_SIGNATURE, LONG_SIGNATURE_SIZE) == 0)
        return BLOCK_LONG;
    return BLOCK_NONE;
}

uint16_t block_decoded_size(const uint8_t* block, size_t block_size) {
    const HeaderLayout* layout = layout_of(block_kind(block, block_size));
    return layout ? read_u16(block + layout->size_offset) : 0;
}

uint16_t decode_block(uint8_t* dst, size_t dst_capacity, const uint8_t* block, size_t block_size) {
    const HeaderLayout* layout = layout_of(block_kind(block, block_size));
    if (!layout) return 0;
    uint16_t size = read_u16(block + layout->size_offset);
    if (size == 0 || size > dst_capacity) return 0;
    const uint8_t* payload = block + layout->payload_offset;
    size_t payload_size = block_size - layout->payload_offset;
    if (block[layout->method_offset] == 0) {
        if (payload_size < size) return 0;
        std::memmove(dst, payload, size);  // the block may overlap dst
        return size;
    }
    uint8_t escape = block[layout->escape_offset];
    return decode_tokens(dst, size, payload, payload + payload_size, escape) ? size : 0;
}
