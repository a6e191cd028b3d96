// Compressed-block headers and the decoder.
#include "resources/block_codec.h"

#include <bit>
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

// Decoding is exact to a byte-by-byte decode, but moves whole 16-byte chunks
// where it can: a literal run is copied 16 bytes at a time while scanning for
// the escape byte, a distance-1 copy is a fill, and longer distances copy in
// chunks no wider than the distance. A chunk may write up to 15 bytes past
// the token it decodes; the next tokens overwrite them. Chunks are used only
// where that overshoot stays inside the output and, when the block shares
// memory with the output, before the input not yet read.
constexpr size_t CHUNK = 16;

struct Stream {
    uint8_t* const dst;
    uint8_t* const out_end;
    const uint8_t* const in_end;
    const bool shared;  // the block lies in the destination's memory
    const uint8_t escape;
    uint8_t* out;
    const uint8_t* in;
};

// How many bytes may be written at the output position without touching the
// end of the output or input that is still to be read.
size_t room(const Stream& s) {
    size_t to_end = static_cast<size_t>(s.out_end - s.out);
    if (!s.shared) return to_end;
    auto out = reinterpret_cast<uintptr_t>(s.out), in = reinterpret_cast<uintptr_t>(s.in);
    if (in >= out) return in - out < to_end ? in - out : to_end;
    return out >= reinterpret_cast<uintptr_t>(s.in_end) ? to_end : 0;
}

uint64_t load_u64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Index of the first byte of the 16 at p that equals the escape (broadcast
// into every byte of `pattern`), or 16 when there is none.
unsigned find_escape(const uint8_t* p, uint64_t pattern) {
    constexpr uint64_t LOW = 0x0101010101010101u, HIGH = 0x8080808080808080u;
    if constexpr (std::endian::native == std::endian::little) {
        uint64_t a = load_u64(p) ^ pattern, b = load_u64(p + 8) ^ pattern;
        // The lowest flagged byte is the first zero byte; flags above it
        // may be false, which does not matter.
        uint64_t za = (a - LOW) & ~a & HIGH, zb = (b - LOW) & ~b & HIGH;
        if (za) return static_cast<unsigned>(std::countr_zero(za)) >> 3;
        if (zb) return 8 + (static_cast<unsigned>(std::countr_zero(zb)) >> 3);
        return 16;
    } else {
        auto escape = static_cast<uint8_t>(pattern);
        unsigned i = 0;
        while (i < 16 && p[i] != escape) ++i;
        return i;
    }
}

// out[i] = out[i - distance] for i < length, one byte at a time.
void copy_bytes(uint8_t* out, size_t distance, size_t length) {
    const uint8_t* from = out - distance;
    for (size_t i = 0; i < length; ++i) out[i] = from[i];
}

// The same result in chunks; needs length + 2 * CHUNK bytes of room. Most
// copies are short, so the first two chunks are written without a test.
void copy_wide(uint8_t* out, size_t distance, size_t length) {
    if (distance == 1) {
        uint8_t fill[CHUNK];
        std::memset(fill, out[-1], CHUNK);
        std::memcpy(out, fill, CHUNK);
        std::memcpy(out + CHUNK, fill, CHUNK);
        for (size_t i = 2 * CHUNK; i < length; i += CHUNK) std::memcpy(out + i, fill, CHUNK);
        return;
    }
    if (distance >= CHUNK) {
        const uint8_t* from = out - distance;
        std::memcpy(out, from, CHUNK);
        std::memcpy(out + CHUNK, from + CHUNK, CHUNK);
        for (size_t i = 2 * CHUNK; i < length; i += CHUNK) std::memcpy(out + i, from + i, CHUNK);
        return;
    }
    // A short period: assemble one chunk of the repeating pattern, then
    // store it at the largest multiple of the period that fits in a chunk.
    // Stores only, so no store waits on the one before.
    uint8_t pattern[2 * CHUNK];
    for (size_t at = 0; at < CHUNK; at += distance) std::memcpy(pattern + at, out - distance, CHUNK);
    size_t stride = CHUNK - CHUNK % distance;
    for (size_t i = 0; i < length; i += stride) std::memcpy(out + i, pattern, CHUNK);
}

// The next token, one byte at a time with every check.
// Gives false for a damaged payload.
bool decode_token_exact(Stream& s) {
    if (s.in == s.in_end) return false;
    uint8_t c = *s.in++;
    if (c != s.escape) {
        *s.out++ = c;
        return true;
    }
    if (s.in == s.in_end) return false;
    uint8_t distance = *s.in++;
    if (distance == 0) {
        *s.out++ = s.escape;
        return true;
    }
    if (s.in == s.in_end) return false;
    size_t length = size_t{*s.in++} + 3;
    if (length > static_cast<size_t>(s.out_end - s.out)) return false;
    if (distance > s.out - s.dst) return false;
    copy_bytes(s.out, distance, length);
    s.out += length;
    return true;
}

// Tokens in chunks while there is input for a 16-byte look and room for a
// 16-byte store. Gives false for a damaged payload; stops early, with the
// stream at a token boundary, where the exact path must take over.
bool decode_tokens_wide(Stream& s) {
    const uint64_t pattern = 0x0101010101010101u * s.escape;
    while (static_cast<size_t>(s.in_end - s.in) >= CHUNK && room(s) >= CHUNK) {
        std::memcpy(s.out, s.in, CHUNK);
        unsigned literals = find_escape(s.in, pattern);
        s.in += literals;
        s.out += literals;
        if (literals == CHUNK) continue;
        if (s.in_end - s.in < 3) return true;
        uint8_t distance = s.in[1];
        if (distance == 0) {
            *s.out++ = s.escape;
            s.in += 2;
            continue;
        }
        size_t length = size_t{s.in[2]} + 3;
        s.in += 3;
        if (length > static_cast<size_t>(s.out_end - s.out)) return false;
        if (distance > s.out - s.dst) return false;
        if (room(s) >= length + 2 * CHUNK)
            copy_wide(s.out, distance, length);
        else
            copy_bytes(s.out, distance, length);
        s.out += length;
    }
    return true;
}

// The compressed payload [in, in_end) into [dst, dst + size).
// Gives false for a damaged payload.
bool decode_tokens(uint8_t* dst, size_t size, const uint8_t* in, const uint8_t* in_end,
                   uint8_t escape, bool shared) {
    Stream s{dst, dst + size, in_end, shared, escape, dst, in};
    while (s.out != s.out_end) {
        if (!decode_tokens_wide(s)) return false;
        if (s.out != s.out_end && !decode_token_exact(s)) return false;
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
    auto dst_at = reinterpret_cast<uintptr_t>(dst), block_at = reinterpret_cast<uintptr_t>(block);
    bool shared = block_at < dst_at + dst_capacity && dst_at < block_at + block_size;
    return decode_tokens(dst, size, payload, payload + payload_size, escape, shared) ? size : 0;
}
