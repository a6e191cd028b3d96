// The block writer, for the tools and the tests (the game never writes
// blocks). A compressed block is parsed optimally: every copy costs three
// bytes whatever its length and distance, a literal one byte (two for the
// escape byte), so the cheapest parse follows from the longest match at each
// position by a backward pass.
#include <cstring>
#include <vector>

#include "resources/block_codec.h"
#include "resources/little_endian.h"

namespace {

constexpr size_t MAX_DISTANCE = 255;
constexpr size_t MIN_COPY = 3;
constexpr size_t MAX_COPY = 258;
constexpr size_t COPY_COST = 3;

size_t write_header(uint8_t* out, int kind, size_t size, BlockMethod method, uint8_t escape) {
    uint8_t method_byte = method == BLOCK_STORED ? 0 : 1;
    if (kind == BLOCK_SHORT) {
        std::memset(out, 0, BLOCK_SHORT_HEADER_SIZE);
        out[0] = 'C';
        out[1] = 'X';
        put_u16(out + 4, static_cast<uint16_t>(size));
        out[8] = method_byte;
        out[9] = escape;
        return BLOCK_SHORT_HEADER_SIZE;
    }
    std::memset(out, 0, BLOCK_LONG_HEADER_SIZE);
    std::memcpy(out, "CPX One-Pass SD     ", 20);
    put_u16(out + 24, static_cast<uint16_t>(size));
    out[28] = method_byte;
    out[29] = escape;
    return BLOCK_LONG_HEADER_SIZE;
}

// The least frequent byte value; the lowest such value on a tie.
uint8_t least_frequent_byte(const uint8_t* data, size_t size) {
    size_t counts[256] = {};
    for (size_t i = 0; i < size; ++i) ++counts[data[i]];
    size_t best = 0;
    for (size_t v = 1; v < 256; ++v)
        if (counts[v] < counts[best]) best = v;
    return static_cast<uint8_t>(best);
}

struct Match {
    uint16_t length;  // 0 when no copy of MIN_COPY or more is possible
    uint8_t distance;
};

// Prefers the distances the decoder copies fastest: 1 (a fill), then 16 and
// more (wide chunks), then the short periods.
uint8_t preferred_distance(const uint16_t* run, size_t max_distance, uint16_t length) {
    if (run[1] == length) return 1;
    for (size_t d = max_distance; d >= 16; --d)
        if (run[d] == length) return static_cast<uint8_t>(d);
    for (size_t d = 2; d <= max_distance && d < 16; ++d)
        if (run[d] == length) return static_cast<uint8_t>(d);
    return 0;
}

// The longest copy at every position. run[d] is the length of the match at
// distance d starting at the current position, grown from the end backwards.
std::vector<Match> find_matches(const uint8_t* data, size_t size) {
    std::vector<Match> matches(size);
    uint16_t run[MAX_DISTANCE + 1] = {};
    for (size_t i = size; i-- > 0;) {
        size_t max_distance = i < MAX_DISTANCE ? i : MAX_DISTANCE;
        uint16_t longest = 0;
        for (size_t d = 1; d <= max_distance; ++d) {
            uint16_t grown = static_cast<uint16_t>(run[d] < MAX_COPY ? run[d] + 1 : MAX_COPY);
            run[d] = data[i] == data[i - d] ? grown : 0;
            if (run[d] > longest) longest = run[d];
        }
        if (longest >= MIN_COPY) matches[i] = {longest, preferred_distance(run, max_distance, longest)};
    }
    return matches;
}

// Backward pass: cost[i] is the fewest payload bytes for data[i..size);
// step[i] the length taken at i (1 for a literal).
std::vector<uint16_t> cheapest_steps(const uint8_t* data, size_t size, uint8_t escape,
                                     const std::vector<Match>& matches) {
    std::vector<uint32_t> cost(size + 1, 0);
    std::vector<uint16_t> step(size, 1);
    for (size_t i = size; i-- > 0;) {
        cost[i] = cost[i + 1] + (data[i] == escape ? 2 : 1);
        for (size_t length = MIN_COPY; length <= matches[i].length; ++length) {
            uint32_t c = static_cast<uint32_t>(COPY_COST + cost[i + length]);
            if (c < cost[i]) {  // literals win a tie: they decode fastest
                cost[i] = c;
                step[i] = static_cast<uint16_t>(length);
            }
        }
    }
    return step;
}

size_t write_tokens(uint8_t* out, const uint8_t* data, size_t size, uint8_t escape) {
    std::vector<Match> matches = find_matches(data, size);
    std::vector<uint16_t> step = cheapest_steps(data, size, escape, matches);
    uint8_t* p = out;
    for (size_t i = 0; i < size; i += step[i]) {
        if (step[i] > 1) {
            *p++ = escape;
            *p++ = matches[i].distance;
            *p++ = static_cast<uint8_t>(step[i] - MIN_COPY);
        } else if (data[i] == escape) {
            *p++ = escape;
            *p++ = 0;
        } else {
            *p++ = data[i];
        }
    }
    return static_cast<size_t>(p - out);
}

}  // namespace

size_t block_encode_bound(size_t size) {
    // The escape byte is the least frequent, so at most size / 256 of the
    // bytes are escapes, each written as two.
    return BLOCK_LONG_HEADER_SIZE + size + size / 256;
}

size_t encode_block(uint8_t* out, size_t out_capacity, const uint8_t* data, size_t size, int kind,
                    BlockMethod method) {
    if (size > BLOCK_MAX_DECODED_SIZE) return 0;
    if (kind != BLOCK_LONG && kind != BLOCK_SHORT) return 0;
    if (out_capacity < block_encode_bound(size)) return 0;
    uint8_t escape = method == BLOCK_STORED ? 0 : least_frequent_byte(data, size);
    size_t header = write_header(out, kind, size, method, escape);
    if (method == BLOCK_STORED) {
        if (size) std::memcpy(out + header, data, size);
        return header + size;
    }
    return header + write_tokens(out + header, data, size, escape);
}
