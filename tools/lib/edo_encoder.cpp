// The EDO stream encoder: a greedy parse that weighs each copy run against
// coding its units as literal colours, over an exact model of the decoder's
// ring (skipped units read back as 0), with the colour order table chosen
// from the picture's own vertical colour pairs.
#include "tools/lib/edo_encoder.h"

#include <algorithm>
#include <cstring>

#include "resources/edo_decoder.h"

void EdoBitWriter::bit(unsigned b) {
    if (used == 8) {
        bytes.push_back(0);
        used = 0;
    }
    if (b & 1) bytes.back() |= static_cast<uint8_t>(1u << used);
    ++used;
}

void EdoBitWriter::field(unsigned value, int n) {
    for (int i = n - 1; i >= 0; --i) bit(value >> i);
}

void EdoBitWriter::position_code(int code) {
    if (code < 2) {
        bit(0);
        bit(code);
    } else if (code < 6) {
        bit(1), bit(0);
        field(code - 2, 2);
    } else {
        bit(1), bit(1);
        field(code - 6, 3);
    }
}

void EdoBitWriter::colour_choice(int index) {
    if (index < 2) {
        bit(0), bit(index);
    } else if (index < 4) {
        bit(1), bit(0), bit(index - 2);
    } else if (index < 8) {
        bit(1), bit(1), bit(0);
        field(index - 4, 2);
    } else {
        bit(1), bit(1), bit(1);
        field(index - 8, 3);
    }
}

void EdoBitWriter::length(unsigned n) {
    int k = 0;
    while ((2u << k) - 1 <= n) ++k;  // 2^k - 1 <= n < 2^(k+1) - 1
    for (int i = 0; i < k; ++i) bit(1);
    bit(0);
    field(n - ((1u << k) - 1), k);
}

void EdoBitWriter::pad_to_word() {
    used = 8;
    if (bytes.size() % 2) bytes.push_back(0);
}

namespace {

int position_bits(int code) { return code < 2 ? 2 : code < 6 ? 4 : 5; }
int colour_bits(int rank) { return rank < 2 ? 2 : rank < 4 ? 3 : rank < 8 ? 5 : 6; }

// k ones, a zero, then k bits, where 2^k - 1 <= n < 2^(k+1) - 1.
int single_length_bits(unsigned n) {
    int k = 31 - __builtin_clz(n + 1);
    return 2 * k + 1;
}

// A run length as the stream writes it: a length of 30000 is followed by
// another, so runs of exactly 30000 are chained, and so are runs of 32767
// and more: their prefix would be fifteen ones, where a reader may either
// take the next bit as the prefix's end or begin the field with it.
constexpr unsigned LONGEST_SINGLE_LENGTH = 32766;  // fourteen ones at most

template <typename Write>
void chain_lengths(unsigned n, Write write) {
    while (n > LONGEST_SINGLE_LENGTH || n == EDO_LENGTH_CHAIN) {
        write(EDO_LENGTH_CHAIN);
        n -= EDO_LENGTH_CHAIN;
    }
    write(n);
}

int length_bits(unsigned n) {
    if (n <= LONGEST_SINGLE_LENGTH && n != EDO_LENGTH_CHAIN) return single_length_bits(n);
    int bits = 0;
    chain_lengths(n, [&](unsigned part) { bits += single_length_bits(part); });
    return bits;
}

// What the ring gives for a distance: the ring holds 2048 units, so a
// distance is taken modulo 2048, and a multiple of 2048 reads the unit about
// to be replaced.
unsigned ring_distance(unsigned d) {
    unsigned m = d % EDO_RING_UNITS;
    return m == 0 ? EDO_RING_UNITS : m;
}

struct Encoder {
    int width;
    int units;  // width × pair-rows
    EdoVariant variant;
    int key;
    std::vector<uint8_t> target;          // the unit each position must produce
    std::vector<uint8_t> produced;        // what the ring holds (0 for skipped units)
    std::vector<uint32_t> skippable_run;  // units from here that may be skipped
    unsigned distance[EDO_POSITION_CODES];
    uint8_t order[16][16];
    uint8_t rank[16][16];
    std::vector<uint32_t> pair_counts;  // literal (above, below) pairs seen, for the next table

    uint8_t ring_at(int i, unsigned back) const {
        long j = static_cast<long>(i) - static_cast<long>(ring_distance(back));
        return j < 0 ? 0 : produced[j];
    }

    // Units of the run a copy with this distance gives from position i, at most limit.
    int match_length(int i, unsigned back, int limit) const {
        long d = static_cast<long>(ring_distance(back));
        int n = 0;
        while (n < limit) {
            long j = static_cast<long>(i) + n - d;
            uint8_t v = j < 0 ? 0 : j < i ? produced[j] : target[j];
            if (v != target[i + n]) break;
            ++n;
        }
        return n;
    }

    int literal_bits(uint8_t above, uint8_t unit) const {
        return colour_bits(rank[above & 15][unit >> 4]) + colour_bits(rank[unit >> 4][unit & 15]) + 1;
    }

    void set_order(const uint32_t counts[16][16]) {
        for (int a = 0; a < 16; ++a) {
            uint8_t colours[16];
            for (int c = 0; c < 16; ++c) colours[c] = static_cast<uint8_t>(c);
            std::stable_sort(colours, colours + 16,
                             [&](uint8_t l, uint8_t r) { return counts[a][l] > counts[a][r]; });
            std::sort(colours + 8, colours + 16);  // the rest follow in increasing order
            for (int k = 0; k < 16; ++k) {
                order[a][k] = colours[k];
                rank[a][colours[k]] = static_cast<uint8_t>(k);
            }
        }
    }

    void write_run(EdoBitWriter& out, int code, int n) {
        out.position_code(code);
        bool skip = variant == EDO_VARIANT_B && code == 13;
        unsigned extra = skip || code > 1 ? 2 : 1;
        chain_lengths(static_cast<unsigned>(n) - extra, [&](unsigned part) { out.length(part); });
    }

    void write_literal(EdoBitWriter& out, int i) {
        uint8_t above = ring_at(i, distance[0]) & 15;
        uint8_t unit = target[i];
        out.colour_choice(rank[above][unit >> 4]);
        out.colour_choice(rank[unit >> 4][unit & 15]);
        ++pair_counts[above * 16 + (unit >> 4)];
        ++pair_counts[(unit >> 4) * 16 + (unit & 15)];
    }

    // The cheapest parse, by dynamic programming over (position, state):
    // states 0..13 follow a copy run with that code (the code that would
    // now signal literals), state 14 is inside a literal sequence. Runs of
    // two or more units whose pixels are all the key colour are skipped in
    // variant B, so the ring's content is fixed before the parse.
    static constexpr int LITERAL_STATE = 14;
    static constexpr int STATES = 15;
    static constexpr uint32_t UNREACHED = 0xFFFFFFFFu;
    static constexpr int SHORT_RUNS = 32;  // every run length up to this is tried, then the longest

    enum Step : uint8_t { STEP_LITERAL, STEP_COPY, STEP_SKIP };
    struct Back {
        uint32_t units;
        uint8_t state;
        uint8_t step;
    };

    std::vector<uint8_t> forced_skip;                      // 1: the unit lies in a skip run
    std::vector<uint32_t> run_length[EDO_POSITION_CODES];  // matching units from here

    void fix_ring() {
        produced = target;
        forced_skip.assign(units, 0);
        for (int i = 0; i < units;) {
            int n = static_cast<int>(skippable_run[i]);
            if (n >= 2) {
                for (int k = 0; k < n; ++k) forced_skip[i + k] = 1, produced[i + k] = 0;
                i += n;
            } else {
                ++i;
            }
        }
        for (int p = 0; p < EDO_POSITION_CODES; ++p) {
            std::vector<uint32_t>& run = run_length[p];
            run.assign(units + 1, 0);
            for (int i = units - 1; i >= 0; --i)
                run[i] = !forced_skip[i] && ring_at(i, distance[p]) == target[i] ? run[i + 1] + 1 : 0;
        }
    }

    std::vector<uint32_t> cost;
    std::vector<Back> backs;

    void relax(int state, int at, uint32_t bits, int from_state, int n, Step step) {
        size_t k = size_t(at) * STATES + state;
        if (bits < cost[k]) {
            cost[k] = bits;
            backs[k] = {static_cast<uint32_t>(n), static_cast<uint8_t>(from_state),
                        static_cast<uint8_t>(step)};
        }
    }

    void relax_from(int i) {
        const uint32_t* here = &cost[size_t(i) * STATES];
        // The two cheapest copy states, and the cheapest way into literals.
        int first = -1, second = -1;
        uint32_t enter_literals = UNREACHED;
        int enter_from = -1;
        for (int q = 0; q < EDO_POSITION_CODES; ++q) {
            if (here[q] == UNREACHED) continue;
            if (first < 0 || here[q] < here[first])
                second = first, first = q;
            else if (second < 0 || here[q] < here[second])
                second = q;
            uint32_t bits = here[q] + position_bits(q);
            if (bits < enter_literals) enter_literals = bits, enter_from = q;
        }
        uint32_t in_literals = here[LITERAL_STATE];
        if (first < 0 && in_literals == UNREACHED) return;
        if (forced_skip[i]) {
            int n = static_cast<int>(skippable_run[i]);
            int from = first;
            uint32_t bits = first >= 0 ? here[first] : UNREACHED;
            if (in_literals < bits) bits = in_literals, from = LITERAL_STATE;
            relax(4, i + n, bits + position_bits(13) + length_bits(n - 2), from, n, STEP_SKIP);
            return;
        }
        uint8_t above = ring_at(i, distance[0]);
        uint32_t literal = literal_bits(above, target[i]);
        if (enter_from >= 0)
            relax(LITERAL_STATE, i + 1, enter_literals + literal, enter_from, 1, STEP_LITERAL);
        if (in_literals != UNREACHED)
            relax(LITERAL_STATE, i + 1, in_literals + literal, LITERAL_STATE, 1, STEP_LITERAL);
        for (int p = 0; p < EDO_POSITION_CODES; ++p) {
            if (variant == EDO_VARIANT_B && p == 13) continue;
            int longest = static_cast<int>(run_length[p][i]);
            int minimum = p > 1 ? 2 : 1;
            if (longest < minimum) continue;
            int from = first == p ? second : first;
            uint32_t base = from >= 0 ? here[from] : UNREACHED;
            if (in_literals < base) base = in_literals, from = LITERAL_STATE;
            if (from < 0 || base == UNREACHED) continue;
            base += position_bits(p);
            // Inside a long run the shorter lengths rarely pay; try fewer.
            int shortest_end = std::min(longest, longest > 2 * SHORT_RUNS ? 8 : SHORT_RUNS);
            for (int n = minimum; n <= shortest_end; ++n)
                relax(p, i + n, base + length_bits(n - minimum), from, n, STEP_COPY);
            if (longest > SHORT_RUNS)
                relax(p, i + longest, base + length_bits(longest - minimum), from, longest, STEP_COPY);
        }
    }

    struct Move {
        uint8_t step;
        uint8_t code;
        uint32_t units;
    };

    std::vector<Move> best_moves() {
        cost.assign(size_t(units + 1) * STATES, UNREACHED);
        backs.assign(size_t(units + 1) * STATES, Back{});
        cost[variant == EDO_VARIANT_B ? 12 : 13] = 0;
        for (int i = 0; i < units; ++i) relax_from(i);
        int state = 0;
        for (int s = 1; s < STATES; ++s)
            if (cost[size_t(units) * STATES + s] < cost[size_t(units) * STATES + state]) state = s;
        std::vector<Move> moves;
        for (int at = units; at > 0;) {
            const Back& b = backs[size_t(at) * STATES + state];
            moves.push_back({b.step, static_cast<uint8_t>(b.step == STEP_SKIP ? 13 : state), b.units});
            at -= static_cast<int>(b.units);
            state = b.state;
        }
        std::reverse(moves.begin(), moves.end());
        return moves;
    }

    std::vector<uint8_t> encode_stream() {
        EdoBitWriter out;
        pair_counts.assign(256, 0);
        fix_ring();
        std::vector<Move> moves = best_moves();
        int last = variant == EDO_VARIANT_B ? 12 : 13;
        bool in_literals = false;
        int i = 0;
        for (const Move& m : moves) {
            if (m.step == STEP_LITERAL) {
                if (in_literals)
                    out.bit(1);
                else
                    out.position_code(last);
                in_literals = true;
                write_literal(out, i);
            } else {
                if (in_literals) out.bit(0);
                in_literals = false;
                write_run(out, m.code, static_cast<int>(m.units));
                last = m.step == STEP_SKIP ? 4 : m.code;
            }
            i += static_cast<int>(m.units);
        }
        if (in_literals) out.bit(0);
        out.pad_to_word();
        return out.bytes;
    }
};

void vertical_pair_counts(const Encoder& e, uint32_t counts[16][16]) {
    std::memset(counts, 0, sizeof(uint32_t) * 256);
    for (int i = 0; i < e.units; ++i) {
        long j = static_cast<long>(i) - static_cast<long>(ring_distance(e.distance[0]));
        uint8_t above = j < 0 ? 0 : e.target[j] & 15;
        ++counts[above][e.target[i] >> 4];
        ++counts[e.target[i] >> 4][e.target[i] & 15];
    }
}

void write_header(const EdoPicture& picture, const EdoEncodeOptions& options, const uint8_t order[16][16],
                  uint8_t* header) {
    std::memset(header, 0, EDO_HEADER_SIZE);
    std::memcpy(header, EDO_TAG, EDO_TAG_SIZE);
    uint8_t flags = options.variant == EDO_VARIANT_B ? EDO_FLAG_SKIP_RUNS : 0;
    if (options.key >= 0) flags |= static_cast<uint8_t>(EDO_FLAG_KEY | (options.key & 15));
    header[EDO_FLAGS_OFFSET] = flags;
    int cols = picture.width / 8;
    header[EDO_WIDTH_OFFSET] = static_cast<uint8_t>(cols);
    header[EDO_WIDTH_OFFSET + 1] = static_cast<uint8_t>(cols >> 8);
    header[EDO_HEIGHT_OFFSET] = static_cast<uint8_t>(picture.height);
    header[EDO_HEIGHT_OFFSET + 1] = static_cast<uint8_t>(picture.height >> 8);
    for (int k = 0; k < 8; ++k)
        for (int c = 0; c < 3; ++c)
            header[EDO_PALETTE_OFFSET + 3 * k + c] = static_cast<uint8_t>(
                (picture.levels[6 * k + c] & 15) << 4 | (picture.levels[6 * k + 3 + c] & 15));
    for (int g = 0; g < 8; ++g)
        for (int k = 0; k < 8; ++k)
            header[EDO_ORDER_OFFSET + 8 * g + k] =
                static_cast<uint8_t>(order[2 * g][k] << 4 | order[2 * g + 1][k]);
}

bool valid_picture(const EdoPicture& picture) {
    if (picture.width <= 0 || picture.width % 8 || picture.width > 8 * 32767) return false;
    if (picture.height <= 0 || picture.height > 32767) return false;
    size_t n = size_t(picture.width) * picture.height;
    return std::none_of(picture.pixels, picture.pixels + n, [](uint8_t p) { return p > 15; });
}

void prepare_encoder(Encoder& e, const EdoPicture& picture, const EdoEncodeOptions& options) {
    e.width = picture.width;
    int pair_rows = (picture.height + 1) / 2;
    e.units = picture.width * pair_rows;
    e.variant = options.variant;
    e.key = options.key;
    for (int p = 0; p < EDO_POSITION_CODES; ++p) e.distance[p] = edo_position_distance(p, picture.width);
    e.target.resize(e.units);
    for (int r = 0; r < pair_rows; ++r) {
        const uint8_t* up = picture.pixels + size_t(2 * r) * picture.width;
        // An odd height's last pair has no lower row in the picture; the
        // decoder drops it, so repeat the upper pixel there.
        const uint8_t* low = 2 * r + 1 < picture.height ? up + picture.width : up;
        for (int x = 0; x < picture.width; ++x)
            e.target[size_t(r) * picture.width + x] = static_cast<uint8_t>(up[x] << 4 | low[x]);
    }
    e.skippable_run.assign(e.units + 1, 0);
    if (options.variant == EDO_VARIANT_B && options.key >= 0) {
        uint8_t all_key = static_cast<uint8_t>(options.key * 17);
        for (int i = e.units - 1; i >= 0; --i)
            e.skippable_run[i] = e.target[i] == all_key ? e.skippable_run[i + 1] + 1 : 0;
    }
}

}  // namespace

std::vector<uint8_t> encode_edo(const EdoPicture& picture, const EdoEncodeOptions& options) {
    if (!valid_picture(picture)) return {};
    Encoder e;
    prepare_encoder(e, picture, options);
    // First pass: the order from every vertical pair; then from the pairs
    // the pass before coded as literals. The smallest stream wins.
    uint32_t counts[16][16];
    vertical_pair_counts(e, counts);
    std::vector<uint8_t> stream;
    uint8_t order[16][16];
    for (int pass = 0; pass < 3; ++pass) {
        e.set_order(counts);
        std::vector<uint8_t> next = e.encode_stream();
        if (pass == 0 || next.size() < stream.size()) {
            stream.swap(next);
            std::memcpy(order, e.order, sizeof order);
        }
        for (int a = 0; a < 16; ++a)
            for (int c = 0; c < 16; ++c) counts[a][c] = e.pair_counts[a * 16 + c] * 4 + (counts[a][c] > 0);
    }
    std::vector<uint8_t> file(EDO_HEADER_SIZE);
    write_header(picture, options, order, file.data());
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}
