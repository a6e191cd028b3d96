// The EDO bit stream decoder. The stream is a sequence of little-endian
// 16-bit words whose bits are taken from bit 0 up, which is the same as
// taking the bytes in order, each from its lowest bit; the decoder keeps up
// to 64 of those bits in an accumulator, next bit lowest.
#include "resources/edo_decoder.h"
#include "resources/little_endian.h"

#include <cstring>

const uint8_t EDO_TAG[EDO_TAG_SIZE] = {0x2E, 0x8D, 0x5D, 0x8C, 0xCB};

namespace {}  // namespace

bool edo_has_tag(const uint8_t* data, size_t size) {
    return size >= EDO_TAG_SIZE && std::memcmp(data, EDO_TAG, EDO_TAG_SIZE) == 0;
}

int edo_width_cols(const uint8_t* header) { return get_i16(header + EDO_WIDTH_OFFSET); }
int edo_height(const uint8_t* header) { return get_i16(header + EDO_HEIGHT_OFFSET); }

int edo_key_colour(const uint8_t* header) {
    uint8_t flags = header[EDO_FLAGS_OFFSET];
    return (flags & EDO_FLAG_KEY) ? flags & 15 : -1;
}

bool edo_uses_skip_runs(const uint8_t* header) {
    return (header[EDO_FLAGS_OFFSET] & EDO_FLAG_SKIP_RUNS) != 0;
}

void edo_unpack_palette(const uint8_t* header, uint8_t levels[48]) {
    const uint8_t* group = header + EDO_PALETTE_OFFSET;
    for (int k = 0; k < 8; ++k, group += 3) {
        for (int c = 0; c < 3; ++c) {
            levels[6 * k + c] = group[c] >> 4;
            levels[6 * k + 3 + c] = group[c] & 15;
        }
    }
}

void edo_build_colour_order(const uint8_t* header, EdoColourOrder* order) {
    for (int c = 0; c < 16; ++c) {
        const uint8_t* group = header + EDO_ORDER_OFFSET + 8 * (c / 2);
        bool listed[16] = {};
        int n = 0;
        for (int k = 0; k < 8; ++k) {
            uint8_t colour = (c & 1) ? group[k] & 15 : group[k] >> 4;
            order->row[c][n++] = colour;
            listed[colour] = true;
        }
        for (int colour = 0; colour < 16 && n < 16; ++colour)
            if (!listed[colour]) order->row[c][n++] = static_cast<uint8_t>(colour);
        for (; n < 16; ++n) order->row[c][n] = 0;  // unreachable: eight listed leave eight more
    }
}

unsigned edo_position_distance(int code, int width_pixels) {
    const unsigned w = static_cast<unsigned>(width_pixels);
    static const struct {
        unsigned rows;  // multiples of W back
        int shift;      // then this many units right (+) or left (-)
    } positions[EDO_POSITION_CODES] = {
        {1, 0}, {0, -1}, {1, 2},  {1, -2},  {0, -2}, {1, 4},  {1, 1},
        {2, 0}, {1, -4}, {1, -1}, {0, -16}, {2, 2},  {2, -2}, {0, -4},
    };
    return positions[code].rows * w - static_cast<unsigned>(positions[code].shift);
}

namespace {

// Prefix codes read bit by bit, first bit lowest in the accumulator; a
// field after the prefix is read first bit most significant.
struct PrefixEntry {
    uint8_t value;
    uint8_t bits;
};

unsigned field_at(unsigned bits, int from, int n) {
    unsigned v = 0;
    for (int i = 0; i < n; ++i) v = v << 1 | ((bits >> (from + i)) & 1);
    return v;
}

PrefixEntry position_of(unsigned bits) {
    if (!(bits & 1)) return {static_cast<uint8_t>(field_at(bits, 1, 1)), 2};
    if (!(bits & 2)) return {static_cast<uint8_t>(2 + field_at(bits, 2, 2)), 4};
    return {static_cast<uint8_t>(6 + field_at(bits, 2, 3)), 5};
}

PrefixEntry colour_of(unsigned bits) {
    if (!(bits & 1)) return {static_cast<uint8_t>(field_at(bits, 1, 1)), 2};
    if (!(bits & 2)) return {static_cast<uint8_t>(2 + field_at(bits, 2, 1)), 3};
    if (!(bits & 4)) return {static_cast<uint8_t>(4 + field_at(bits, 3, 2)), 5};
    return {static_cast<uint8_t>(8 + field_at(bits, 3, 3)), 6};
}

// Both colour choices of a literal unit at once: they are read back to
// back, and only their meaning depends on the colours. The shift takes the
// bit after them as well, which says whether another literal follows.
struct PairEntry {
    uint8_t first, second;
    uint8_t bits;
    uint8_t shift;  // bits + 1
};

// A length whose code fits in the table's bits: ones, a zero, a field.
struct LengthEntry {
    uint16_t value;
    uint8_t bits;  // 0: longer than LENGTH_TABLE_BITS, read it in steps
};
constexpr int LENGTH_TABLE_BITS = 11;  // up to five ones and a five-bit field

LengthEntry length_of(unsigned bits) {
    int k = 0;
    while (k < 15 && ((bits >> k) & 1)) ++k;
    if (2 * k + 1 > LENGTH_TABLE_BITS) return {0, 0};
    return {static_cast<uint16_t>((1u << k) - 1 + field_at(bits, k + 1, k)), static_cast<uint8_t>(2 * k + 1)};
}

struct Tables {
    PrefixEntry position[32];
    PrefixEntry colour[64];
    PairEntry pair[4096];  // indexed by the next 12 bits
    LengthEntry length[1 << LENGTH_TABLE_BITS];
    uint8_t reverse8[256];
    Tables() {
        for (unsigned i = 0; i < 32; ++i) position[i] = position_of(i);
        for (unsigned i = 0; i < 64; ++i) colour[i] = colour_of(i);
        for (unsigned i = 0; i < 4096; ++i) {
            PrefixEntry a = colour_of(i & 63), b = colour_of(i >> a.bits);
            uint8_t bits = static_cast<uint8_t>(a.bits + b.bits);
            pair[i] = {a.value, b.value, bits, static_cast<uint8_t>(bits + 1)};
        }
        for (unsigned i = 0; i < (1u << LENGTH_TABLE_BITS); ++i) length[i] = length_of(i);
        for (unsigned i = 0; i < 256; ++i) reverse8[i] = static_cast<uint8_t>(field_at(i, 0, 8));
    }
};
const Tables tables;

struct BitReader {
    const uint8_t* next;
    const uint8_t* end;
    FILE* file;
    uint8_t* buffer;
    size_t buffer_size;
    uint64_t acc = 0;
    int count = 0;    // bits in acc
    int padding = 0;  // of those, zero bits added past the end of the data (the top ones)
    bool dry = false;

    bool refill_from_file() {
        if (!file || !buffer) return false;
        size_t n = std::fread(buffer, 1, buffer_size, file);
        next = buffer;
        end = buffer + n;
        return n > 0;
    }

    // With eight bytes at hand, fills the bits (the accumulator or a
    // caller's copy of it, count below 32) from one word; the bits above
    // the count are then those of the next byte, which the next fill puts
    // at the same place again. False with fewer bytes.
    bool fill_word(uint64_t& bits, int& bit_count) {
        if (static_cast<size_t>(end - next) < 8) return false;
        bits |= get_u64(next) << bit_count;
        next += (63 - bit_count) >> 3;
        bit_count |= 56;
        return true;
    }

    // Keeps at least 32 bits in the accumulator.
    void fill() {
        if (fill_word(acc, count)) return;
        while (count <= 56) {
            if (next == end && (dry || !refill_from_file())) {
                dry = true;
                padding += 64 - count;
                count = 64;
                return;
            }
            acc |= uint64_t{*next++} << count;
            count += 8;
        }
    }

    void skip(int n) {
        acc >>= n;
        count -= n;
        if (padding > count) padding = count;
    }

    // Takes back the state a caller kept in locals.
    void resume(uint64_t bits, int bit_count) {
        acc = bits;
        count = bit_count;
        if (padding > count) padding = count;
    }

    bool ended() const { return dry && count <= padding; }

    unsigned bit() {
        if (count < 32) fill();
        unsigned b = static_cast<unsigned>(acc & 1);
        skip(1);
        return b;
    }

    unsigned prefix(const PrefixEntry* table, unsigned mask) {
        if (count < 32) fill();
        PrefixEntry e = table[acc & mask];
        skip(e.bits);
        return e.value;
    }

    // Ones before the first zero (k, at most 15, the zero consumed), then a
    // k-bit field: 2^k - 1 + field.
    unsigned length() {
        if (count < 32) fill();
        const LengthEntry e = tables.length[acc & ((1u << LENGTH_TABLE_BITS) - 1)];
        if (e.bits) {
            skip(e.bits);
            return e.value;
        }
        int ones = __builtin_ctzll(~acc | (uint64_t{1} << 63));
        int k = ones < 15 ? ones : 15;
        skip(k + 1);
        unsigned raw = static_cast<unsigned>(acc & ((1u << k) - 1));
        skip(k);
        unsigned reversed =
            static_cast<unsigned>(tables.reverse8[raw & 255]) << 8 | tables.reverse8[raw >> 8];
        return (1u << k) - 1 + (reversed >> (16 - k));
    }
};

struct Decoder {
    uint8_t ring[EDO_RING_UNITS] = {};
    unsigned pos = 0;
    EdoColourOrder order;
    unsigned distance[EDO_POSITION_CODES];
    unsigned above;  // distance to the unit one pair-row up
    int key;
    EdoCanvas canvas;
    int x0, x_end, x, y, y_end;
    int visible_from, visible_to;  // canvas columns the picture may write
    uint8_t* upper = nullptr;      // the current pair's rows, null when not drawn
    uint8_t* lower = nullptr;
    bool whole_row = false;  // both rows drawn in full, no key: no test per pixel
    bool done = false;
    bool ran_dry = false;  // the data ran out before the end of the picture

    void start_rows() {
        if (y >= y_end || y >= canvas.height) {
            done = true;
            return;
        }
        upper = y >= 0 ? canvas.origin + y * canvas.row_step : nullptr;
        int below = y + 1;
        lower = below >= 0 && below < canvas.height && below < y_end ? canvas.origin + below * canvas.row_step
                                                                     : nullptr;
        whole_row = upper && lower && key < 0 && visible_from == x0 && visible_to == x_end;
    }

    void advance() {
        pos = (pos + 1) & (EDO_RING_UNITS - 1);
        if (++x == x_end) {
            x = x0;
            y += 2;
            start_rows();
        }
    }

    void emit(uint8_t v) {
        ring[pos] = v;
        if (whole_row) {
            upper[x] = v >> 4;
            lower[x] = v & 15;
        } else if (x >= visible_from && x < visible_to) {
            uint8_t hi = v >> 4, lo = v & 15;
            if (upper && hi != key) upper[x] = hi;
            if (lower && lo != key) lower[x] = lo;
        }
        advance();
    }

    void skip_unit() {
        ring[pos] = 0;
        advance();
    }

    // Copies span units that stay within the current pair-row, both rows
    // drawn in full: the ring in pieces that neither wrap nor overlap their
    // source, then the pixels from the ring.
    void copy_whole_row(unsigned back, unsigned span) {
        constexpr unsigned mask = EDO_RING_UNITS - 1;
        unsigned reach = ((back - 1) & mask) + 1;  // 1..2048 units back in the ring
        while (span > 0) {
            unsigned from = (pos - reach) & mask;
            unsigned n = span;
            if (n > EDO_RING_UNITS - pos) n = EDO_RING_UNITS - pos;
            if (n > EDO_RING_UNITS - from) n = EDO_RING_UNITS - from;
            if (reach == 1) {
                std::memset(ring + pos, ring[from], n);
            } else {
                if (n > reach) n = reach;
                std::memmove(ring + pos, ring + from, n);
            }
            const uint8_t* units = ring + pos;
            uint8_t* up = upper + x;
            uint8_t* low = lower + x;
            for (unsigned k = 0; k < n; ++k) {
                up[k] = units[k] >> 4;
                low[k] = units[k] & 15;
            }
            pos = (pos + n) & mask;
            x += static_cast<int>(n);
            span -= n;
        }
    }

    // The part of a run within one pair-row goes without the row test.
    void copy(unsigned back, unsigned n) {
        constexpr unsigned mask = EDO_RING_UNITS - 1;
        while (n > 0 && !done) {
            unsigned span = static_cast<unsigned>(x_end - x);
            if (span > n) span = n;
            n -= span;
            if (whole_row && span < 32) {
                // Short runs unit by unit: cheaper than setting up block
                // copies. Locals, because every byte stored might otherwise
                // be taken to change the decoder's fields.
                unsigned p = pos;
                int at = x;
                uint8_t* const up = upper;
                uint8_t* const low = lower;
                for (unsigned k = 0; k < span; ++k, ++at) {
                    uint8_t v = ring[(p - back) & mask];
                    ring[p] = v;
                    p = (p + 1) & mask;
                    up[at] = v >> 4;
                    low[at] = v & 15;
                }
                pos = p;
                x = at;
                if (x == x_end) {
                    x = x0;
                    y += 2;
                    start_rows();
                }
            } else if (whole_row) {
                copy_whole_row(back, span);
                if (x == x_end) {
                    x = x0;
                    y += 2;
                    start_rows();
                }
            } else {
                for (; span > 0; --span) emit(ring[(pos - back) & mask]);
            }
        }
    }

    void skip_units(unsigned n) {
        for (; n > 0 && !done; --n) skip_unit();
    }

    // At least 32 bits in acc and count, the caller's copy of the reader's
    // bits.
    [[gnu::always_inline]] static void refill(BitReader& bits, uint64_t& acc, int& count) {
        if (count < 32 && !bits.fill_word(acc, count)) {
            bits.resume(acc, count);
            bits.fill();
            acc = bits.acc;
            count = bits.count;
        }
    }

    // A literal unit at ring position p, and the bit after it that says
    // whether another one comes.
    [[gnu::always_inline]] uint8_t literal_unit(BitReader& bits, uint64_t& acc, int& count, unsigned p,
                                                bool& more) const {
        refill(bits, acc, count);
        return literal_unit_filled(acc, count, p, more);
    }

    // The same with at least 13 bits at hand, what a unit and its bit take
    // at most.
    [[gnu::always_inline]] uint8_t literal_unit_filled(uint64_t& acc, int& count, unsigned p,
                                                       bool& more) const {
        const PairEntry e = tables.pair[acc & 4095];
        more = (acc >> e.bits) & 1;
        acc >>= e.shift;
        count -= e.shift;
        unsigned a = ring[(p - above) & (EDO_RING_UNITS - 1)] & 15;
        unsigned c1 = order.row[a][e.first];
        return static_cast<uint8_t>(c1 << 4 | order.row[c1][e.second]);
    }

    // Literal units for as long as the bit after each says so. On a
    // pair-row drawn in full they go without emit, in locals: every pixel
    // stored might otherwise be taken to change the decoder's fields.
    void literals(BitReader& bits) {
        uint64_t acc = bits.acc;
        int count = bits.count;
        bool more = true;
        while (more && !done) {
            if (!whole_row) {
                emit(literal_unit(bits, acc, count, pos, more));
                continue;
            }
            uint8_t* const units = ring;
            uint8_t* const up = upper;
            uint8_t* const low = lower;
            const int end = x_end;
            unsigned p = pos;
            int at = x;
            auto put = [&](uint8_t v) {
                units[p] = v;
                p = (p + 1) & (EDO_RING_UNITS - 1);
                up[at] = v >> 4;
                low[at] = v & 15;
                ++at;
            };
            // A refill leaves enough bits for two units: one test a pair.
            do {
                refill(bits, acc, count);
                put(literal_unit_filled(acc, count, p, more));
                if (at == end || !more) break;
                put(literal_unit_filled(acc, count, p, more));
            } while (more && at != end);
            pos = p;
            x = at;
            if (x == x_end) {
                x = x0;
                y += 2;
                start_rows();
            }
        }
        bits.resume(acc, count);
    }

    void copy_run(BitReader& bits, int code) {
        unsigned back = distance[code];
        unsigned n = bits.length();
        while (n == EDO_LENGTH_CHAIN) {
            copy(back, EDO_LENGTH_CHAIN);
            if (done) return;
            n = bits.length();
        }
        copy(back, n + 1 + (code > 1 ? 1 : 0));
    }

    void skip_run(BitReader& bits) {
        unsigned n = bits.length();
        while (n == EDO_LENGTH_CHAIN) {
            skip_units(EDO_LENGTH_CHAIN);
            if (done) return;
            n = bits.length();
        }
        skip_units(n + 2);
    }

    unsigned next_code(BitReader& bits) {
        if (bits.ended()) done = ran_dry = true;
        return bits.prefix(tables.position, 31);
    }

    void run_variant_a(BitReader& bits) {
        int last = 13;
        while (!done) {
            int p = static_cast<int>(next_code(bits));
            if (done) break;
            if (p == last) {
                last = -1;
                literals(bits);
            } else {
                last = p;
                copy_run(bits, p);
            }
        }
    }

    void run_variant_b(BitReader& bits) {
        int last = 12;
        while (!done) {
            int p = static_cast<int>(next_code(bits));
            if (done) break;
            if (p == 13) {
                last = 4;
                skip_run(bits);
            } else if (p == last) {
                last = -1;
                literals(bits);
            } else {
                last = p;
                copy_run(bits, p);
            }
        }
    }
};

}  // namespace

bool edo_decode(const uint8_t* header, const EdoStream& stream, const EdoCanvas& canvas, int x, int y) {
    int width = edo_width_cols(header) * 8, height = edo_height(header);
    if (width <= 0 || height <= 0) return true;
    Decoder d;
    edo_build_colour_order(header, &d.order);
    for (int code = 0; code < EDO_POSITION_CODES; ++code)
        d.distance[code] = edo_position_distance(code, width);
    d.above = d.distance[0];
    d.key = edo_key_colour(header);
    d.canvas = canvas;
    d.x0 = d.x = x;
    d.x_end = x + width;
    d.y = y;
    d.y_end = y + height;
    d.visible_from = x > 0 ? x : 0;
    d.visible_to = d.x_end < canvas.width ? d.x_end : canvas.width;
    d.start_rows();
    BitReader bits{stream.data, stream.data + stream.size, stream.file, stream.file_buffer,
                   stream.file_buffer_size};
    if (edo_uses_skip_runs(header))
        d.run_variant_b(bits);
    else
        d.run_variant_a(bits);
    return !d.ran_dry;
}
