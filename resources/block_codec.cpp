// Compressed-block headers and the decoder.
#include "resources/block_codec.h"
#include "resources/little_endian.h"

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

const HeaderLayout* layout_of(int kind) {
    if (kind == BLOCK_LONG) return &LONG_LAYOUT;
    if (kind == BLOCK_SHORT) return &SHORT_LAYOUT;
    return nullptr;
}

// Decoding gives exactly what a byte-by-byte decode gives, but moves whole
// 16-byte chunks where it can: the input is scanned for escapes a window at
// a time and the literals between them are copied in chunks, a distance-1
// copy is a fill, a copy from 16 bytes back or more goes in chunks, and a
// shorter period is assembled once and stored repeatedly. A chunk may write
// past the token it decodes; the next tokens overwrite those bytes, since
// every read of the output is from before the output position. Chunks are
// used only where the extra bytes stay inside the output and, when the block
// shares memory with the output, before the input not yet read; the rest is
// decoded a byte at a time.
constexpr size_t CHUNK = 16;
// The farthest and the longest copy.
constexpr ptrdiff_t MAX_DISTANCE = 255;
constexpr size_t MAX_COPY = 258;
// Input is scanned for escapes WINDOW bytes at a time.
constexpr size_t WINDOW = 64;

struct Stream {
    uint8_t* const dst;
    uint8_t* const out_end;
    const uint8_t* const in_end;
    const uint8_t escape;
    uint8_t* out;
    const uint8_t* in;
};

// How many bytes may be written at out without touching the end of the
// output or, in shared memory, input that is still to be read.
template <bool SHARED>
size_t room(const uint8_t* out, const uint8_t* out_end, const uint8_t* in, const uint8_t* in_end) {
    size_t to_end = static_cast<size_t>(out_end - out);
    if (!SHARED) return to_end;
    auto o = reinterpret_cast<uintptr_t>(out), i = reinterpret_cast<uintptr_t>(in);
    if (i >= o) return i - o < to_end ? i - o : to_end;
    return o >= reinterpret_cast<uintptr_t>(in_end) ? to_end : 0;
}

// Bit i set where p[i] is the escape, for the WINDOW bytes at p.
uint64_t escape_mask(const uint8_t* p, uint8_t escape) {
#if defined(__SSE2__)
    typedef char Vector __attribute__((vector_size(16)));
    const Vector e = Vector{} + static_cast<char>(escape);
    uint64_t mask = 0;
    for (size_t at = 0; at < WINDOW; at += 16) {
        Vector v;
        std::memcpy(&v, p + at, 16);
        auto bits = static_cast<unsigned>(__builtin_ia32_pmovmskb128(v == e));
        mask |= uint64_t{bits} << at;
    }
    return mask;
#else
    uint64_t mask = 0;
    for (size_t i = 0; i < WINDOW; ++i) mask |= uint64_t{p[i] == escape} << i;
    return mask;
#endif
}

// Runs and copies this short go a byte at a time on the exact path: a call
// to the library would cost more.
constexpr size_t SHORT_RUN = 16;

// out[i] = out[i - distance] for i < length, with no byte written past
// out + length: a short copy byte by byte; a fill, or a copy from a chunk
// back or more, in chunks with the last one ending at length (a fill is the
// same byte everywhere, and such a chunk reads only bytes already final);
// else non-overlapping copies of the pattern that double in length (what
// lies from out - distance on repeats with the period, so a copy may reach
// back a whole multiple of it). Each byte is written after the bytes it is
// made from, as one byte at a time.
void copy_bounded(uint8_t* out, size_t distance, size_t length) {
    if (length <= SHORT_RUN) {
        for (size_t i = 0; i < length; ++i) out[i] = out[i - distance];
        return;
    }
    if (distance == 1 || distance >= CHUNK) {
        size_t i = 0;
        if (distance == 1) {
            uint8_t fill[CHUNK];
            std::memset(fill, out[-1], CHUNK);
            for (; i + 2 * CHUNK <= length; i += 2 * CHUNK) {
                std::memcpy(out + i, fill, CHUNK);
                std::memcpy(out + i + CHUNK, fill, CHUNK);
            }
            if (i + CHUNK <= length) std::memcpy(out + i, fill, CHUNK);
            std::memcpy(out + length - CHUNK, fill, CHUNK);
            return;
        }
        const uint8_t* from = out - distance;
        for (; i + CHUNK <= length; i += CHUNK) std::memcpy(out + i, from + i, CHUNK);
        if (i < length) std::memcpy(out + length - CHUNK, from + length - CHUNK, CHUNK);
        return;
    }
    size_t period = distance;
    while (length > 0) {
        size_t n = length < period ? length : period;
        std::memcpy(out, out - period, n);
        out += n;
        length -= n;
        period *= 2;
    }
}

// The same result in chunks; needs length + COPY_AHEAD bytes of room. Most
// copies are short, so their first chunks are written without a test: a
// mispredicted loop exit costs more than the spare stores.
constexpr size_t FILL_AHEAD = 4 * CHUNK, FAR_AHEAD = 2 * CHUNK;
// A fill past its first chunks goes two chunks a step.
constexpr size_t COPY_AHEAD = FILL_AHEAD > FAR_AHEAD + CHUNK ? FILL_AHEAD : FAR_AHEAD + CHUNK;
// For a period below CHUNK: the largest multiple of it that fits in a chunk.
constexpr uint8_t PERIOD_STRIDE[CHUNK] = {0, 16, 16, 15, 16, 15, 12, 14, 16, 9, 10, 11, 12, 13, 14, 15};

[[gnu::always_inline]] inline void copy_chunks(uint8_t* out, size_t distance, size_t length) {
    if (distance == 1) {
        uint8_t fill[CHUNK];
        std::memset(fill, out[-1], CHUNK);
        for (size_t i = 0; i < FILL_AHEAD; i += CHUNK) std::memcpy(out + i, fill, CHUNK);
        for (size_t i = FILL_AHEAD; i < length; i += 2 * CHUNK) {
            std::memcpy(out + i, fill, CHUNK);
            std::memcpy(out + i + CHUNK, fill, CHUNK);
        }
        return;
    }
    if (distance >= 8 && length <= CHUNK) {
        // Most copies are this short: in halves, each of which reads bytes
        // already final, and which more often lie within one earlier store
        // that can hand them on than a whole chunk does.
        const uint8_t* from = out - distance;
        std::memcpy(out, from, 8);
        std::memcpy(out + 8, from + 8, 8);
        return;
    }
    if (distance >= CHUNK) {
        const uint8_t* from = out - distance;
        for (size_t i = 0; i < FAR_AHEAD; i += CHUNK) std::memcpy(out + i, from + i, CHUNK);
        for (size_t i = FAR_AHEAD; i < length; i += CHUNK) std::memcpy(out + i, from + i, CHUNK);
        return;
    }
    // A short period: assemble one chunk of the repeating pattern, then
    // store it at the largest multiple of the period that fits in a chunk.
    // Stores only, so no store waits on the one before.
    uint8_t pattern[2 * CHUNK];
    for (size_t at = 0; at < CHUNK; at += distance) std::memcpy(pattern + at, out - distance, CHUNK);
    size_t stride = PERIOD_STRIDE[distance];
    for (size_t i = 0; i < length; i += stride) std::memcpy(out + i, pattern, CHUNK);
}

// The same, called where a window is checked token by token: inlined there
// it measured slower, inlined in the unchecked loop faster.
[[gnu::noinline]] void copy_wide(uint8_t* out, size_t distance, size_t length) {
    copy_chunks(out, distance, length);
}

// The next token with every check, writing nothing past it: the path for
// the end of the output and for blocks too small for windows. A run of
// literals is found with memchr and moved whole; that reads the run before
// writing it, which gives what one byte at a time gives while the output
// has not overtaken the input still to be read (the output of an in-place
// decode starts before its block). Once it has, which only a damaged block
// can do, literals go one at a time. Gives false for a damaged payload.
bool decode_token_exact(Stream& s, bool shared) {
    if (s.in == s.in_end) return false;
    uint8_t c = *s.in;
    if (c != s.escape) {
        size_t most = static_cast<size_t>(s.in_end - s.in);
        size_t room_out = static_cast<size_t>(s.out_end - s.out);
        if (room_out < most) most = room_out;
        bool overtaken = shared && s.out > s.in && s.out < s.in_end;
        size_t run = 1;
        if (!overtaken) {
            size_t near = most < SHORT_RUN ? most : SHORT_RUN;
            while (run < near && s.in[run] != s.escape) ++run;
            if (run == SHORT_RUN && most > SHORT_RUN) {
                const void* next = std::memchr(s.in + run, s.escape, most - run);
                run = next ? static_cast<size_t>(static_cast<const uint8_t*>(next) - s.in) : most;
            }
        }
        // Forward, as memmove: the output lies before the input or apart from it.
        if (run <= SHORT_RUN) {
            for (size_t i = 0; i < run; ++i) s.out[i] = s.in[i];
        } else {
            std::memmove(s.out, s.in, run);
        }
        s.out += run;
        s.in += run;
        return true;
    }
    ++s.in;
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
    copy_bounded(s.out, distance, length);
    s.out += length;
    return true;
}

// The most output the tokens that start in one window can give (a copy of
// the longest length for every three bytes of input), and the spare chunk
// stores after it.
constexpr size_t WINDOW_OUTPUT_MAX = (WINDOW + 2) / 3 * MAX_COPY + CHUNK + COPY_AHEAD;

// The tokens that start in one window, where no check can fail: the caller
// has made sure that the output is past the longest distance and has room,
// before its end and before the input not yet read, for the most the window
// can give. Gives the input offset reached (a token may end past the
// window).
size_t decode_window_unchecked(uint8_t*& out_ref, const uint8_t* window, uint64_t mask, uint8_t escape) {
    uint8_t* out = out_ref;
    size_t at = 0;
    while (at < WINDOW) {
        uint64_t ahead = mask >> at;
        size_t literals = ahead ? static_cast<size_t>(std::countr_zero(ahead)) : WINDOW - at;
        std::memcpy(out, window + at, CHUNK);
        for (size_t i = CHUNK; i < literals; i += CHUNK) std::memcpy(out + i, window + at + i, CHUNK);
        out += literals;
        at += literals;
        if (at == WINDOW) break;
        uint8_t distance = window[at + 1];
        if (distance == 0) {
            *out++ = escape;
            at += 2;
            continue;
        }
        size_t length = size_t{window[at + 2]} + 3;
        at += 3;
        copy_chunks(out, distance, length);
        out += length;
    }
    out_ref = out;
    return at;
}

// Tokens in chunks, window by window: one scan finds every escape in the
// window, so finding the next token does not wait on loading the input.
// A false mark on a distance or length byte that equals the escape is
// skipped with its token. Gives false for a damaged payload; stops early,
// with the stream at a token boundary, where the exact path must take over.
// Works on local copies of the positions: a byte store could otherwise
// alias them.
template <bool SHARED>
bool decode_tokens_wide(Stream& s) {
    uint8_t* out = s.out;
    const uint8_t* in = s.in;
    uint8_t* const dst = s.dst;
    uint8_t* const out_end = s.out_end;
    const uint8_t* const in_end = s.in_end;
    const uint8_t escape = s.escape;
    bool ok = true, stop = false;
    // A window's last token and literal chunk may read up to CHUNK bytes
    // past it; near the end of the output the exact path is left to finish.
    while (!stop && static_cast<size_t>(in_end - in) >= WINDOW + CHUNK &&
           room<SHARED>(out, out_end, in, in_end) >= WINDOW + CHUNK) {
        const uint8_t* const window = in;
        const uint64_t mask = escape_mask(window, escape);
        if (mask == 0 && !(SHARED && out > in && out < in_end)) {
            // Literals past the window: the run's end found and moved at
            // once (memmove reads the run before writing it, as a decode
            // whose output has not overtaken its input does).
            size_t most = static_cast<size_t>(in_end - in);
            if (static_cast<size_t>(out_end - out) < most) most = static_cast<size_t>(out_end - out);
            const void* next = std::memchr(in + WINDOW, escape, most - WINDOW);
            size_t run = next ? static_cast<size_t>(static_cast<const uint8_t*>(next) - in) : most;
            std::memmove(out, in, run);
            out += run;
            in += run;
            continue;
        }
        if (out - dst >= MAX_DISTANCE && room<SHARED>(out, out_end, in, in_end) >= WINDOW_OUTPUT_MAX) {
            in = window + decode_window_unchecked(out, window, mask, escape);
            continue;
        }
        size_t at = 0;
        while (at < WINDOW) {
            uint64_t ahead = mask >> at;
            size_t literals = ahead ? static_cast<size_t>(std::countr_zero(ahead)) : WINDOW - at;
            if (room<SHARED>(out, out_end, window + at, in_end) < literals + CHUNK) {
                stop = true;
                break;
            }
            std::memcpy(out, window + at, CHUNK);
            for (size_t i = CHUNK; i < literals; i += CHUNK) std::memcpy(out + i, window + at + i, CHUNK);
            out += literals;
            at += literals;
            if (at == WINDOW) break;
            uint8_t distance = window[at + 1];
            if (distance == 0) {
                *out++ = escape;
                at += 2;
                continue;
            }
            size_t length = size_t{window[at + 2]} + 3;
            if (length > static_cast<size_t>(out_end - out) || distance > out - dst) {
                ok = false;
                stop = true;
                break;
            }
            at += 3;
            if (room<SHARED>(out, out_end, window + at, in_end) < length + COPY_AHEAD) {
                // Byte by byte this copy may run over input not yet read,
                // and so over the escapes found: leave it to the exact path.
                at -= 3;
                stop = true;
                break;
            }
            copy_wide(out, distance, length);
            out += length;
        }
        in = window + at;
    }
    s.out = out;
    s.in = in;
    return ok;
}

// The compressed payload [in, in_end) into [dst, dst + size).
// Gives false for a damaged payload.
bool decode_tokens(uint8_t* dst, size_t size, const uint8_t* in, const uint8_t* in_end, uint8_t escape,
                   bool shared) {
    Stream s{dst, dst + size, in_end, escape, dst, in};
    while (s.out != s.out_end) {
        // Windows need room to write ahead and input to read ahead; most
        // tokens near the end, and in place those of a small block, have
        // neither, and go the exact way without a call that would only
        // find so.
        bool wide = static_cast<size_t>(s.in_end - s.in) >= WINDOW + CHUNK &&
                    (shared ? room<true>(s.out, s.out_end, s.in, s.in_end)
                            : room<false>(s.out, s.out_end, s.in, s.in_end)) >= WINDOW + CHUNK;
        if (wide && !(shared ? decode_tokens_wide<true>(s) : decode_tokens_wide<false>(s))) return false;
        if (s.out != s.out_end && !decode_token_exact(s, shared)) return false;
    }
    return true;
}

}  // namespace

int block_kind(const uint8_t* block, size_t block_size) {
    if (block_size >= BLOCK_SHORT_HEADER_SIZE && block[0] == 'C' && block[1] == 'X' &&
        get_u16(block + 2) == 0)
        return BLOCK_SHORT;
    if (block_size >= BLOCK_LONG_HEADER_SIZE && std::memcmp(block, LONG_SIGNATURE, LONG_SIGNATURE_SIZE) == 0)
        return BLOCK_LONG;
    return BLOCK_NONE;
}

uint16_t block_decoded_size(const uint8_t* block, size_t block_size) {
    const HeaderLayout* layout = layout_of(block_kind(block, block_size));
    return layout ? get_u16(block + layout->size_offset) : 0;
}

uint16_t decode_block(uint8_t* dst, size_t dst_capacity, const uint8_t* block, size_t block_size) {
    const HeaderLayout* layout = layout_of(block_kind(block, block_size));
    if (!layout) return 0;
    uint16_t size = get_u16(block + layout->size_offset);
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
