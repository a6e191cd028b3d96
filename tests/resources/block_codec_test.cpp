/*
 * Checks the block decoder and encoder with hand-made payloads, generated data and damaged input.
 * Blocks carry a long or a short header with a 16-bit decoded size, a method and an escape byte,
 * followed by stored or compressed bytes. Helpers build such blocks and decode them into buffers
 * of exact size, where a 0x5A fill shows what was left untouched. Round trips join the encoder to
 * the decoder. Where block and destination share memory, decode_block is compared with the plain
 * decode_block_bytewise.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "resources/block_codec.h"
#include "tools/lib/block_reference.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// 30 bytes: a 20-byte signature, four filler bytes, the size at 24, two more fillers, the method
// at 28 and the escape at 29.
Bytes long_header(uint16_t size, uint8_t method, uint8_t escape) {
    Bytes h = bytes_of("CPX One-Pass SD     ");
    h.insert(h.end(), {0xAA, 0xBB, 0xCC, 0xDD});  // never read
    // The size is stored low byte first, so 0x1234 becomes 0x34, 0x12. The 0xEE, 0xFF behind it
    // would spoil the result of a decoder that took the size for four bytes.
    h.insert(h.end(), {uint8_t(size), uint8_t(size >> 8), 0xEE, 0xFF, method, escape});
    return h;
}

// Ten bytes: the size at 4, the method at 8 and the escape at 9, with the same nonzero fillers
// after the size.
Bytes short_header(uint16_t size, uint8_t method, uint8_t escape) {
    return {'C', 'X', 0, 0, uint8_t(size), uint8_t(size >> 8), 0xEE, 0xFF, method, escape};
}

Bytes block_of(int kind, uint16_t size, uint8_t method, uint8_t escape, const Bytes& payload) {
    // Any kind other than BLOCK_SHORT gets the long header.
    Bytes b = kind == BLOCK_SHORT ? short_header(size, method, escape) : long_header(size, method, escape);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

// Decodes into a destination of exactly `capacity` bytes, so that the
// sanitizer sees any write past it; the block is an exact-size copy too.
struct Decoded {
    // The number of bytes decoded, or 0 when the block is refused or damaged.
    uint16_t result;
    Bytes out;
};
Decoded decode(const Bytes& block, size_t capacity) {
    Bytes in = block;
    // The fill lets a test prove that a refused block wrote nothing: the output must still be all
    // 0x5A.
    Bytes out(capacity, 0x5A);
    uint16_t result = decode_block(out.data(), out.size(), in.data(), in.size());
    return {result, out};
}

// Gives the encoder the full bound to work in, then cuts the buffer to what it used. A refusal
// returns 0 and so yields an empty vector.
Bytes encode(const Bytes& data, int kind, BlockMethod method) {
    Bytes out(block_encode_bound(data.size()));
    size_t n = encode_block(out.data(), out.size(), data.data(), data.size(), kind, method);
    out.resize(n);
    return out;
}

TEST(BlockKind, RecognisesBothHeadersAndNothingElse) {
    struct Case {
        const char* name;
        Bytes data;
        int kind;
    };
    Bytes long_four_blanks = long_header(5, 1, 0);
    // Byte 19 is the last of the signature's five trailing blanks, so only a full match of all 20
    // bytes counts.
    long_four_blanks[19] = 'x';
    Bytes long_zero_ended = long_header(5, 1, 0);
    long_zero_ended[19] = 0;
    Bytes lower = long_header(5, 1, 0);
    lower[1] = 'p';
    Bytes cx_nonzero_low = short_header(5, 1, 0);
    cx_nonzero_low[2] = 1;
    Bytes cx_nonzero_high = short_header(5, 1, 0);
    cx_nonzero_high[3] = 1;
    Bytes long_truncated = long_header(5, 1, 0);
    long_truncated.pop_back();
    Bytes short_truncated = short_header(5, 1, 0);
    short_truncated.pop_back();
    // A long header whose bytes happen to start "CX\0\0" is read as short.
    Bytes both = short_header(7, 1, 0);
    // Padded to the long header's size, so that length alone cannot decide between the two kinds.
    both.resize(BLOCK_LONG_HEADER_SIZE, 0);
    const Case cases[] = {
        {"long", long_header(5, 1, 0), BLOCK_LONG},
        {"short", short_header(5, 1, 0), BLOCK_SHORT},
        {"short tested first", both, BLOCK_SHORT},
        {"four trailing blanks", long_four_blanks, BLOCK_NONE},
        {"four blanks and a zero", long_zero_ended, BLOCK_NONE},
        {"lower-case letter", lower, BLOCK_NONE},
        {"CX with nonzero byte 2", cx_nonzero_low, BLOCK_NONE},
        {"CX with nonzero byte 3", cx_nonzero_high, BLOCK_NONE},
        {"long header cut short", long_truncated, BLOCK_NONE},
        {"short header cut short", short_truncated, BLOCK_NONE},
        {"empty", {}, BLOCK_NONE},
        {"plain data", bytes_of("MAIN\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"), BLOCK_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes data = c.data;  // exact size, so a read past it is caught
        EXPECT_EQ(block_kind(data.data(), data.size()), c.kind);
        // An unrecognised block must be harmless in every call: size 0, result 0 and an untouched
        // destination.
        if (c.kind == BLOCK_NONE) {
            EXPECT_EQ(block_decoded_size(data.data(), data.size()), 0);
            Decoded d = decode(data, 64);
            EXPECT_EQ(d.result, 0);
            EXPECT_EQ(d.out, Bytes(64, 0x5A)) << "nothing written";
        }
    }
}

TEST(BlockKind, DecodedSizeComesFromTheHeaderOfItsKind) {
    // 65535 is the most the 16-bit field holds, and 0x1234 shows a swapped byte order at once.
    Bytes l = long_header(65535, 1, 0), s = short_header(0x1234, 0, 0);
    EXPECT_EQ(block_decoded_size(l.data(), l.size()), 65535);
    EXPECT_EQ(block_decoded_size(s.data(), s.size()), 0x1234);
}

// Hand-made payloads for every token of the format, under both headers.
TEST(DecodeBlock, EveryTokenDecodesAsTheFormatSays) {
    // In a compressed payload the escape byte starts a token. Followed by 0 it stands for itself;
    // otherwise a distance and a length less 3 follow. With escape 0xEE, 'b', 0xEE, 1, 0 gives 'b'
    // and then three more from distance 1.
    struct Case {
        const char* name;
        uint8_t method, escape;
        Bytes payload;
        Bytes expected;
    };
    Bytes last_four_repeated = {1, 2, 3, 4};
    // The 255 copied bytes go on cycling through 1, 2, 3, 4, which makes 259 bytes in all.
    for (int i = 0; i < 255; ++i) last_four_repeated.push_back(uint8_t(1 + i % 4));
    Bytes longest_copy = {7, 8};
    // The vector is read while it grows, as an overlapping copy at distance 2 does. 258 is the
    // longest copy, from length byte 255 plus 3.
    for (int i = 0; i < 258; ++i) longest_copy.push_back(longest_copy[i]);
    Bytes far_copy(255);
    for (int i = 0; i < 255; ++i) far_copy[i] = uint8_t(i);
    Bytes far_payload = far_copy;
    for (uint8_t& b : far_payload)
        if (b == 0xFF) b = 0xFE;  // 0xFF is the escape of this case
    for (uint8_t& b : far_copy)
        if (b == 0xFF) b = 0xFE;
    // After 255 literals, distance 255 reaches back to the very first byte, and length byte 0
    // copies three: 0, 1, 2.
    far_payload.insert(far_payload.end(), {0xFF, 255, 0});
    far_copy.insert(far_copy.end(), far_copy.begin(), far_copy.begin() + 3);
    // Length byte 252 plus 3 gives the 255 bytes that last_four_repeated expects after its first
    // four.
    Bytes long_repeat_payload = {1, 2, 3, 4, 0xEE, 4, 252};
    const Case cases[] = {
        {"literals", 1, 0xEE, {'a', 'b', 'c'}, {'a', 'b', 'c'}},
        {"escape 0 is one escape byte", 1, 0xEE, {'a', 0xEE, 0, 'b'}, {'a', 0xEE, 'b'}},
        {"escape byte 0", 1, 0x00, {0, 0, 'x', 0, 0}, {0, 'x', 0}},
        {"escape byte 0 copy", 1, 0x00, {'x', 0, 1, 0}, {'x', 'x', 'x', 'x'}},
        {"distance 1 length 3", 1, 0xEE, {'b', 0xEE, 1, 0}, {'b', 'b', 'b', 'b'}},
        {"distance 4 for 255 bytes", 1, 0xEE, long_repeat_payload, last_four_repeated},
        {"length 258 overlapping", 1, 0xEE, {7, 8, 0xEE, 2, 255}, longest_copy},
        {"distance 255", 1, 0xFF, far_payload, far_copy},
        {"copy of an escape byte", 1, 0xEE, {0xEE, 0, 'q', 0xEE, 2, 0}, {0xEE, 'q', 0xEE, 'q', 0xEE}},
        {"any nonzero method compresses", 0x80, 0xEE, {'a', 0xEE, 1, 0}, {'a', 'a', 'a', 'a'}},
        {"stored keeps escape bytes", 0, 0xEE, {0xEE, 1, 0, 0xEE, 0}, {0xEE, 1, 0, 0xEE, 0}},
        {"stored ignores trailing bytes", 0, 0, {1, 2, 3, 4}, {1, 2, 3}},
        {"compressed ignores trailing bytes", 1, 0xEE, {1, 2, 0xEE}, {1, 2}},
    };
    for (int kind : {BLOCK_LONG, BLOCK_SHORT}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (kind == BLOCK_LONG ? " (long)" : " (short)"));
            uint16_t size = uint16_t(c.expected.size());
            // The destination has just the expected size, so a token that writes too much is
            // caught as well as one that gives wrong bytes.
            Decoded d = decode(block_of(kind, size, c.method, c.escape, c.payload), size);
            EXPECT_EQ(d.result, size);
            EXPECT_EQ(d.out, c.expected);
        }
    }
}

TEST(DecodeBlock, LargestSizeDecodes) {
    Bytes payload = {'z'};
    // One literal leaves 65534 bytes: 254 copies of 258 make 65532, and 2 remain.
    for (int left = 65534; left > 0; left -= 258) {
        int n = left < 258 ? left : 258;
        // A copy is at least three bytes long, so a remainder of one or two has to go out as
        // literals.
        if (n < 3) {
            payload.insert(payload.end(), size_t(n), 'z');
            break;
        }
        // Escape 0x01, distance 1, then the length less 3; a full copy of 258 is written as 255.
        payload.insert(payload.end(), {0x01, 1, uint8_t(n - 3)});
    }
    Decoded d = decode(block_of(BLOCK_SHORT, 65535, 1, 0x01, payload), 65535);
    EXPECT_EQ(d.result, 65535);
    EXPECT_EQ(d.out, Bytes(65535, 'z'));
}

TEST(DecodeBlock, SizeZeroGivesZero) {
    for (uint8_t method : {0, 1}) {
        // The payload and the destination both have room to spare, so only the size in the header
        // stops the decoder from writing.
        Decoded d = decode(block_of(BLOCK_LONG, 0, method, 0xEE, {1, 2, 3}), 4);
        EXPECT_EQ(d.result, 0);
        EXPECT_EQ(d.out, Bytes(4, 0x5A));
    }
}

TEST(DecodeBlock, DamagedPayloadsGiveZeroAndStayInBounds) {
    struct Case {
        const char* name;
        uint16_t size;
        uint8_t method;
        Bytes payload;
    };
    // The first two cases hold one literal and a copy of 1 + 3 = 4 bytes, five in all, against
    // sizes 3 and 4. The third asks for distance 3 when only two bytes have been written.
    const Case cases[] = {
        {"copy past the decoded size", 3, 1, {'a', 0xEE, 1, 1}},
        {"copy past the size by one", 4, 1, {'a', 0xEE, 1, 1}},
        {"distance before the start", 6, 1, {'a', 'b', 0xEE, 3, 0, 'c'}},
        {"copy at the very start", 3, 1, {0xEE, 1, 0}},
        {"no payload at all", 3, 1, {}},
        {"ends among literals", 4, 1, {'a', 'b', 'c'}},
        {"ends after the escape", 4, 1, {'a', 0xEE}},
        {"ends after the distance", 4, 1, {'a', 0xEE, 1}},
        {"stored payload too short", 4, 0, {'a', 'b', 'c'}},
    };
    for (int kind : {BLOCK_LONG, BLOCK_SHORT}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Only the result is compared, since damage may show up after some output has already
            // been written.
            EXPECT_EQ(decode(block_of(kind, c.size, c.method, 0xEE, c.payload), c.size).result, 0);
        }
    }
}

TEST(DecodeBlock, DestinationTooSmallWritesNothing) {
    for (uint8_t method : {0, 1}) {
        // Four decoded bytes do not fit into three, and this has to be found before the first
        // write, for stored blocks too.
        Decoded d = decode(block_of(BLOCK_LONG, 4, method, 0xEE, {1, 2, 3, 4}), 3);
        EXPECT_EQ(d.result, 0);
        EXPECT_EQ(d.out, Bytes(3, 0x5A));
    }
}

// Data shapes for the encoder: the decoder's fast paths (literal runs,
// fills, short and long periods) and the escape choice all show up here.
struct Shape {
    const char* name;
    Bytes data;
};

// A fixed generator, so that a failing shape or stream comes out the same on each run. It returns
// the upper 16 bits of the state.
uint32_t next_random(uint32_t* state) {
    *state = *state * 1103515245u + 12345u;
    return *state >> 16;
}

std::vector<Shape> data_shapes() {
    std::vector<Shape> shapes;
    // The random shapes all draw from this one state, so adding, removing or reordering them
    // changes the data of those that follow.
    uint32_t seed = 1;
    auto add = [&](const char* name, size_t size, auto byte_at) {
        Bytes b(size);
        // Called in index order, which the random shapes need to come out the same each time.
        for (size_t i = 0; i < size; ++i) b[i] = uint8_t(byte_at(i));
        shapes.push_back({name, b});
    };
    add("empty", 0, [](size_t) { return 0; });
    add("one byte", 1, [](size_t) { return 0x42; });
    add("every value once", 256, [](size_t i) { return i; });
    // All 256 values occur, so no byte is free to serve as the escape, and the long run of 7
    // follows at once.
    add("every value, mostly one", 4000, [](size_t i) { return i < 256 ? i : 7; });
    add("largest flat", 65535, [](size_t) { return 0; });
    add("noise", 20000, [&](size_t) { return next_random(&seed); });
    add("picture noise", 64000, [&](size_t) { return next_random(&seed) & 15; });
    add("period 2", 3000, [](size_t i) { return i % 2 ? 3 : 12; });
    add("period 7", 3000, [](size_t i) { return i % 7; });
    // 37 and 40 share no factor, so each period runs through all 40 values without neighbouring
    // bytes being equal.
    add("period 40", 3000, [](size_t i) { return (i * 37) % 40; });
    // The period is longer than the largest distance of 255, so a copy cannot reach back one whole
    // period.
    add("period 300", 3000, [](size_t i) { return i % 300 < 256 ? i % 300 : 1; });
    // Runs of 97 equal bytes in five values; the whole pattern repeats only after 485 bytes,
    // beyond the reach of a copy.
    add("runs", 10000, [&](size_t i) { return (i / 97) % 5; });
    const char* words[] = {"MAIN", "\x82\xa0\x82\xa2", "@FLAG", "\x81\x75\x81\x76", "_RAND"};
    Bytes text;
    while (text.size() < 12000) {
        const char* w = words[next_random(&seed) % 5];
        text.insert(text.end(), w, w + std::strlen(w));
        // A random byte from 0 to 39 after each word keeps the text from repeating too regularly.
        text.push_back(uint8_t(next_random(&seed) % 40));
    }
    shapes.push_back({"text-like", text});
    return shapes;
}

TEST(EncodeBlock, RoundTripsEveryShapeInEveryForm) {
    for (const Shape& s : data_shapes()) {
        for (int kind : {BLOCK_LONG, BLOCK_SHORT}) {
            for (BlockMethod method : {BLOCK_STORED, BLOCK_COMPRESSED}) {
                SCOPED_TRACE(std::string(s.name) + " kind " + std::to_string(kind) + " method " +
                             std::to_string(method));
                Bytes block = encode(s.data, kind, method);
                // Holds for the empty shape as well: its block still has a header, while an empty
                // vector would mean a refusal.
                ASSERT_FALSE(block.empty());
                EXPECT_LE(block.size(), block_encode_bound(s.data.size()));
                EXPECT_EQ(block_kind(block.data(), block.size()), kind);
                EXPECT_EQ(block_decoded_size(block.data(), block.size()), s.data.size());
                Decoded d = decode(block, s.data.size());
                EXPECT_EQ(d.result, s.data.size());
                EXPECT_EQ(d.out, s.data);
            }
        }
    }
}

// The scenario loader's layout: the block sits at the end of the buffer and
// decodes into the start of the same buffer.
TEST(EncodeBlock, DecodesInPlaceAtTheEndOfItsBuffer) {
    for (const Shape& s : data_shapes()) {
        // Larger shapes do not fit the fixed 49152-byte buffer used below.
        if (s.data.size() > 49152) continue;
        for (int kind : {BLOCK_LONG, BLOCK_SHORT}) {
            for (BlockMethod method : {BLOCK_STORED, BLOCK_COMPRESSED}) {
                SCOPED_TRACE(std::string(s.name) + " kind " + std::to_string(kind));
                Bytes block = encode(s.data, kind, method);
                // The second capacity is the tightest one that holds both the block and the
                // decoded data, where output and unread input come closest.
                for (size_t capacity : {size_t{49152}, std::max(block.size(), s.data.size())}) {
                    Bytes buffer(capacity, 0);
                    uint8_t* at = buffer.data() + capacity - block.size();
                    std::memcpy(at, block.data(), block.size());
                    // The source lies inside the destination, so the decoder may not clear or fill
                    // the buffer before it has read the block.
                    EXPECT_EQ(decode_block(buffer.data(), capacity, at, block.size()), s.data.size());
                    EXPECT_TRUE(std::equal(s.data.begin(), s.data.end(), buffer.begin()));
                }
            }
        }
    }
}

// Wherever the block sits in the destination's memory, the result is that of
// a byte-by-byte decode over the same memory, even where the output runs
// over input still to be read.
TEST(DecodeBlock, SharedMemoryDecodesAsByteByByte) {
    struct Layout {
        const char* name;
        bool at_end;  // the block ends where the buffer ends, dst at its start
        // Positive puts the block after the start of dst, negative before it.
        long gap;     // otherwise: where the block starts, from dst's start
        size_t slack;
    };
    const Layout layouts[] = {
        {"block at the end of a tight buffer", true, 0, 0},
        {"block at the end, room to spare", true, 0, 100},
        {"block 1 after dst", false, 1, 0},
        {"block 20 after dst", false, 20, 0},
        {"block 7 before dst", false, -7, 0},
        {"block 40 before dst", false, -40, 0},
        {"block 300 before dst", false, -300, 0},
    };
    for (const Shape& s : data_shapes()) {
        if (s.data.empty() || s.data.size() > 20000) continue;
        size_t size = s.data.size();
        for (int kind : {BLOCK_LONG, BLOCK_SHORT}) {
            for (BlockMethod method : {BLOCK_STORED, BLOCK_COMPRESSED}) {
                Bytes block = encode(s.data, kind, method);
                for (const Layout& l : layouts) {
                    SCOPED_TRACE(std::string(s.name) + ", " + l.name + ", kind " + std::to_string(kind) +
                                 ", method " + std::to_string(method));
                    // An offset cannot be negative, so a negative gap moves dst instead of the
                    // block: gap -40 puts the block at 0 and dst at 40.
                    size_t dst_at = l.gap < 0 ? size_t(-l.gap) : 0;
                    size_t block_at = l.gap > 0 ? size_t(l.gap) : 0;
                    // Just large enough for whichever ends later, the output or the block, plus
                    // the slack.
                    size_t buffer_size = std::max(dst_at + size, block_at + block.size()) + l.slack;
                    if (l.at_end) block_at = buffer_size - block.size();
                    Bytes fast(buffer_size, 0x5A);
                    std::copy(block.begin(), block.end(), fast.begin() + long(block_at));
                    // Taken before either decoder runs, so both start from identical memory.
                    Bytes slow = fast;
                    size_t capacity = buffer_size - dst_at;
                    uint16_t got =
                        decode_block(fast.data() + dst_at, capacity, fast.data() + block_at, block.size());
                    uint16_t want = decode_block_bytewise(slow.data() + dst_at, capacity,
                                                          slow.data() + block_at, block.size());
                    ASSERT_EQ(got, want);
                    // After a failure the two may have stopped with different partial output, so
                    // the memory is compared only on success.
                    if (want) {
                        EXPECT_EQ(fast, slow);
                    }
                    // Only in these layouts must the decode succeed. In the others the output may
                    // destroy unread input, and all that counts is that both decoders agree.
                    if (l.at_end) {
                        EXPECT_EQ(got, size);
                    }
                }
            }
        }
    }
}

// Streams of every token in random order, some copies long enough that,
// with the block just before its destination, the output runs over input
// not yet read: the decoder must then read what it wrote, as a byte-by-byte
// decode does.
Bytes random_stream(uint32_t seed) {
    const uint8_t escape = 0xE5;
    Bytes payload;
    size_t produced = 0;
    while (produced < 500) {
        // Half of the picks give literals, one in eight a copy at distance 1, one in eight a short
        // distance, and the rest any distance within reach.
        uint32_t pick = next_random(&seed) % 8;
        // A copy needs earlier output to read from, so the stream has to begin with literals.
        if (pick < 4 || produced == 0) {
            for (uint32_t n = next_random(&seed) % 40; n-- > 0; ++produced) {
                const uint8_t alphabet[] = {escape, 'a', 'b', 'c'};  // many escapes
                uint8_t c = alphabet[next_random(&seed) % 4];
                payload.push_back(c);
                // A literal escape takes two payload bytes but counts as one produced byte.
                if (c == escape) payload.push_back(0);
            }
            // The random count can be 0. One plain byte then makes sure that there is something to
            // copy and that the range for distances is not empty.
            if (produced == 0) {
                payload.push_back(1);
                ++produced;
            }
        } else {
            // A distance may reach neither before the start of the output nor past 255, the most
            // one byte holds.
            uint32_t most = uint32_t(std::min<size_t>(produced, 255));
            uint32_t d = pick == 4   ? 1
                         : pick == 5 ? 2 + next_random(&seed) % 14
                                     : 1 + next_random(&seed) % most;
            // Mostly short, now and then long enough to run over the input.
            uint32_t n = next_random(&seed) % 8 ? next_random(&seed) % 8 : next_random(&seed) % 256;
            // The short distances of 2 to 15 can exceed what has been produced so far, so they are
            // cut to what is there.
            payload.insert(payload.end(), {escape, uint8_t(std::min(d, most)), uint8_t(n)});
            // The last token may run past 500, but by no more than 258 bytes, so the total fits
            // the 16-bit size.
            produced += n + 3;
        }
    }
    return block_of(BLOCK_SHORT, uint16_t(produced), 1, escape, payload);
}

TEST(DecodeBlock, OverrunInputDecodesAsByteByByte) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        Bytes block = random_stream(seed);
        size_t size = block_decoded_size(block.data(), block.size());
        // Where the block starts, from the start of dst: some copies then
        // run past the end of the block's input with tokens still unread.
        for (long gap = -20; gap <= 140; gap += 4) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " gap " + std::to_string(gap));
            size_t dst_at = gap < 0 ? size_t(-gap) : 0, block_at = gap > 0 ? size_t(gap) : 0;
            // Ends exactly where the later of output and block ends, so a write past the output is
            // noticed when nothing lies behind it.
            Bytes fast(std::max(dst_at + size, block_at + block.size()), 0);
            std::copy(block.begin(), block.end(), fast.begin() + long(block_at));
            Bytes slow = fast;
            size_t capacity = fast.size() - dst_at;
            uint16_t got = decode_block(fast.data() + dst_at, capacity, fast.data() + block_at, block.size());
            uint16_t want =
                decode_block_bytewise(slow.data() + dst_at, capacity, slow.data() + block_at, block.size());
            // The overrun may turn the remaining tokens into nonsense. Even then both decoders
            // must read the same bytes and reach the same verdict.
            ASSERT_EQ(got, want);
            if (want) {
                ASSERT_EQ(fast, slow);
            }
        }
    }
}

TEST(EncodeBlock, CompressesWell) {
    struct Case {
        // Has to match a name in data_shapes exactly, because the limit is looked up by it.
        const char* name;
        // Header, literals and copies added up. For period 7, 30 bytes of header and 7 literals
        // leave 2993 bytes, which take 12 copies of at most 258 at 3 bytes each.
        size_t limit;
    };
    // 65535 zeros take 254 copies of 258 bytes: 3 bytes each.
    const Case cases[] = {{"largest flat", 30 + 1 + 3 * 255},
                          {"period 7", 30 + 7 + 3 * 12},
                          {"picture noise", 64000 + 30},
                          {"text-like", 12000 * 7 / 10}};
    std::vector<Shape> shapes = data_shapes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Shape& s : shapes) {
            if (std::strcmp(s.name, c.name) == 0) {
                EXPECT_LE(encode(s.data, BLOCK_LONG, BLOCK_COMPRESSED).size(), c.limit);
            }
        }
    }
}

TEST(EncodeBlock, EscapeIsTheLeastFrequentByte) {
    Bytes data;
    // Every value goes in twice except 0x9C, which goes in once and is therefore the cheapest to
    // escape.
    for (int v = 0; v < 256; ++v) data.insert(data.end(), size_t(v == 0x9C ? 1 : 2), uint8_t(v));
    Bytes block = encode(data, BLOCK_SHORT, BLOCK_COMPRESSED);
    // Index 9 is the escape in the short header; the long header keeps it at 29.
    EXPECT_EQ(block[9], 0x9C);
    data.push_back(0x9C);  // now 0x9C ties with the rest: the lowest value wins
    block = encode(data, BLOCK_LONG, BLOCK_COMPRESSED);
    EXPECT_EQ(block[29], 0x00);
}

TEST(EncodeBlock, RefusesWhatNoBlockCanHold) {
    // 65536 is one more than the 16-bit size field can express, while the output buffer is large
    // enough not to be the reason for the refusal.
    Bytes big(65536, 1), out(block_encode_bound(65536));
    EXPECT_EQ(encode_block(out.data(), out.size(), big.data(), big.size(), BLOCK_LONG, BLOCK_STORED), 0u);
    // One byte below the bound is refused, although 100 equal bytes would compress to far less:
    // the room is judged by the bound, not by the outcome.
    EXPECT_EQ(
        encode_block(out.data(), block_encode_bound(100) - 1, big.data(), 100, BLOCK_LONG, BLOCK_COMPRESSED),
        0u);
    // Size and room are fine here, so the refusal can come only from the kind, which has no header
    // to write.
    EXPECT_EQ(encode_block(out.data(), out.size(), big.data(), 100, BLOCK_NONE, BLOCK_STORED), 0u);
}

}  // namespace
