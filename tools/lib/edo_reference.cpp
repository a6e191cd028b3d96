// The bit-at-a-time EDO decoder (see edo_reference.h).
#include "tools/lib/edo_reference.h"

namespace {

struct Bits {
    const uint8_t* data;
    size_t size;
    size_t at = 0;  // bits taken

    // The stream has ended once every bit of the data has been taken; the
    // decoder learns of the end only when it first reads, so a stream of no
    // bytes still gives one code of zero bits.
    bool ended() const { return at > 0 && at >= size * 8; }
    unsigned bit() {
        unsigned b = at < size * 8 ? (data[at / 8] >> (at % 8)) & 1 : 0;
        ++at;
        return b;
    }
    unsigned field(int n) {
        unsigned v = 0;
        for (int i = 0; i < n; ++i) v = v << 1 | bit();
        return v;
    }
    unsigned position() {
        if (!bit()) return field(1);
        if (!bit()) return 2 + field(2);
        return 6 + field(3);
    }
    unsigned colour() {
        if (!bit()) return field(1);
        if (!bit()) return 2 + field(1);
        if (!bit()) return 4 + field(2);
        return 8 + field(3);
    }
    // Ones before a zero, at most 15, and the bit after them; then a field.
    unsigned length() {
        int k = 0;
        while (k < 15 && bit()) ++k;
        if (k == 15) bit();
        return (1u << k) - 1 + field(k);
    }
};

struct Picture {
    EdoCanvas canvas;
    int key;
    int x0, x_end, y_end;
    int x, y;
    uint8_t ring[EDO_RING_UNITS] = {};
    unsigned pos = 0;
    bool done = false;

    void check_end() {
        if (y >= y_end || y >= canvas.height) done = true;
    }
    void put(int px, int py, unsigned colour) {
        if (px < 0 || px >= canvas.width || py < 0 || py >= canvas.height || py >= y_end) return;
        if (static_cast<int>(colour) == key) return;
        canvas.origin[py * canvas.row_step + px] = static_cast<uint8_t>(colour);
    }
    void step() {
        pos = (pos + 1) % EDO_RING_UNITS;
        if (++x == x_end) {
            x = x0;
            y += 2;
            check_end();
        }
    }
    void emit(uint8_t v) {
        ring[pos] = v;
        put(x, y, v >> 4);
        put(x, y + 1, v & 15);
        step();
    }
    void skip() {
        ring[pos] = 0;
        step();
    }
    uint8_t back(unsigned d) const { return ring[(pos - d) % EDO_RING_UNITS]; }
};

}  // namespace

bool edo_decode_bitwise(const uint8_t* header, const uint8_t* stream, size_t stream_size,
                        const EdoCanvas& canvas, int x, int y) {
    int width = edo_width_cols(header) * 8, height = edo_height(header);
    if (width <= 0 || height <= 0) return true;
    EdoColourOrder order;
    edo_build_colour_order(header, &order);
    unsigned distance[EDO_POSITION_CODES];
    for (int code = 0; code < EDO_POSITION_CODES; ++code) distance[code] = edo_position_distance(code, width);
    Picture p{canvas, edo_key_colour(header), x, x + width, y + height, x, y};
    p.check_end();
    Bits bits{stream, stream_size};
    const bool variant_b = edo_uses_skip_runs(header);
    int last = variant_b ? 12 : 13;
    while (!p.done) {
        if (bits.ended()) return false;
        int code = static_cast<int>(bits.position());
        if (variant_b && code == 13) {
            last = 4;
            unsigned n = bits.length();
            for (; n == EDO_LENGTH_CHAIN && !p.done; n = bits.length())
                for (unsigned i = 0; i < EDO_LENGTH_CHAIN && !p.done; ++i) p.skip();
            for (unsigned i = 0; i < n + 2 && !p.done; ++i) p.skip();
        } else if (code == last) {
            last = -1;
            bool more;
            do {
                unsigned above = p.back(distance[0]) & 15;
                unsigned c1 = order.row[above][bits.colour()];
                unsigned c2 = order.row[c1][bits.colour()];
                more = bits.bit();
                p.emit(static_cast<uint8_t>(c1 << 4 | c2));
            } while (!p.done && more);
        } else {
            last = code;
            unsigned d = distance[code];
            unsigned n = bits.length();
            for (; n == EDO_LENGTH_CHAIN && !p.done; n = bits.length())
                for (unsigned i = 0; i < EDO_LENGTH_CHAIN && !p.done; ++i) p.emit(p.back(d));
            unsigned count = n + 1 + (code > 1 ? 1 : 0);
            for (unsigned i = 0; i < count && !p.done; ++i) p.emit(p.back(d));
        }
    }
    return true;
}
