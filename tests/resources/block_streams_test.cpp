// Whole blocks written out byte for byte, header included, with the output
// each one must give: both decoders are held to them, and the encoder to the
// exact blocks it writes for a few small inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "resources/block_codec.h"
#include "tools/lib/block_reference.h"

namespace {

using namespace std::string_literals;
using Bytes = std::vector<uint8_t>;

Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Offsets 0-19 signature, 20-23 unread, 24-25 size, 26-27 unread, 28 method,
// 29 escape; then the payload.
const std::string LONG_SIGNATURE = "CPX "s + "One-Pass SD     "s;
const std::string UNREAD_4 = "\x11\x22\x33\x44"s;
const std::string UNREAD_2 = "\x55\x66"s;

std::string repeat(size_t n, char c) { return std::string(n, c); }

std::string last_four_for_255() {
    std::string s = "wxyz";
    for (int i = 0; i < 255; ++i) s += s[size_t(i)];
    return s;
}

std::string every_value() {
    std::string s;
    for (int v = 0; v < 256; ++v) s += char(v);
    return s;
}

struct StreamCase {
    const char* name;
    std::string block;
    int kind;
    uint16_t decoded_size;  // what block_decoded_size gives
    uint16_t result;        // what decode_block gives; 0 for no output
    std::string output;     // the first `result` bytes of the destination
};

const StreamCase STREAM_CASES[] = {
    {"long, literals and a distance-1 copy",
     LONG_SIGNATURE + UNREAD_4 + "\x05\x00"s + UNREAD_2 + "\x01\xEE"s + "ab\xEE\x01\x00"s, BLOCK_LONG, 5, 5,
     "abbbb"},
    {"short, literals and a distance-1 copy",
     "CX\x00\x00\x05\x00"s + UNREAD_2 + "\x01\xEE"s + "ab\xEE\x01\x00"s, BLOCK_SHORT, 5, 5, "abbbb"},
    {"escape, 0 is one escape byte", "CX\x00\x00\x04\x00\x00\x00\x01\xEE"s + "a\xEE\x00\xEE\x00z"s,
     BLOCK_SHORT, 4, 4, "a\xEE\xEEz"s},
    {"escape byte 0: literal zero, then a copy",
     "CX\x00\x00\x05\x00\x00\x00\x01\x00"s + "\x00\x00q\x00\x01\x00"s, BLOCK_SHORT, 5, 5, "\x00qqqq"s},
    {"escape, 4, 252 repeats the last four bytes for 255 bytes",
     "CX\x00\x00\x03\x01\x00\x00\x01\xEE"s + "wxyz\xEE\x04\xFC"s, BLOCK_SHORT, 259, 259, last_four_for_255()},
    {"size little-endian, length 255 + 3", "CX\x00\x00\x03\x01\x00\x00\x01\xEE"s + "q\xEE\x01\xFF"s,
     BLOCK_SHORT, 259, 259, repeat(259, 'q')},
    {"distance 255, equal to the escape",
     "CX\x00\x00\x02\x01\x00\x00\x01\xFF"s + "xy\xFF\x01\xFA\xFF\xFF\x00"s, BLOCK_SHORT, 258, 258,
     "x" + repeat(254, 'y') + "xyy"},
    {"length byte equal to the escape", "CX\x00\x00\x07\x00\x00\x00\x01\x03"s + "a\x03\x01\x03"s, BLOCK_SHORT,
     7, 7, "aaaaaaa"},
    {"copy overlapping its source by two", "CX\x00\x00\x07\x00\x00\x00\x01\xEE"s + "ab\xEE\x02\x02"s,
     BLOCK_SHORT, 7, 7, "abababa"},
    {"any nonzero method compresses", "CX\x00\x00\x04\x00\x00\x00\x80\xEE"s + "a\xEE\x01\x00"s, BLOCK_SHORT,
     4, 4, "aaaa"},
    {"stored: escape bytes copied verbatim",
     LONG_SIGNATURE + UNREAD_4 + "\x05\x00"s + UNREAD_2 + "\x00\xEE"s + "\xEE\x01\x00\xEE\x00"s, BLOCK_LONG,
     5, 5, "\xEE\x01\x00\xEE\x00"s},
    {"stored, short header", "CX\x00\x00\x03\x00\x00\x00\x00\x00"s + "\x00\x01\x02"s, BLOCK_SHORT, 3, 3,
     "\x00\x01\x02"s},
    {"decoded size 0", "CX\x00\x00\x00\x00\x00\x00\x01\xEE"s + "abc"s, BLOCK_SHORT, 0, 0, ""},
    // Offset 20 is an unread field: a blank there does not change the
    // 16-byte signature.
    {"blank in the first unread byte",
     LONG_SIGNATURE + " \x22\x33\x44"s + "\x01\x00"s + UNREAD_2 + "\x00\x00"s + "k"s, BLOCK_LONG, 1, 1, "k"},
    {"short header with byte 2 set", "CX\x01\x00\x03\x00\x00\x00\x00\x00"s + "abc"s, BLOCK_NONE, 0, 0, ""},
    {"short header with byte 3 set", "CX\x00\x80\x03\x00\x00\x00\x00\x00"s + "abc"s, BLOCK_NONE, 0, 0, ""},
    {"four trailing blanks", "CPX One-Pass SD    X"s + UNREAD_4 + "\x01\x00"s + UNREAD_2 + "\x00\x00k"s,
     BLOCK_NONE, 0, 0, ""},
    {"six trailing blanks", "CPX One-Pass S      "s + UNREAD_4 + "\x01\x00"s + UNREAD_2 + "\x00\x00k"s,
     BLOCK_NONE, 0, 0, ""},
    {"long signature without its blank",
     "CPXOne-Pass SD      "s + UNREAD_4 + "\x01\x00"s + UNREAD_2 + "\x00\x00k"s, BLOCK_NONE, 0, 0, ""},
    // Damaged payloads stop the decode.
    {"copy past the decoded size", "CX\x00\x00\x04\x00\x00\x00\x01\xEE"s + "a\xEE\x01\x01"s, BLOCK_SHORT, 4,
     0, ""},
    {"distance before the start", "CX\x00\x00\x04\x00\x00\x00\x01\xEE"s + "a\xEE\x02\x00"s, BLOCK_SHORT, 4, 0,
     ""},
    {"input ends early", "CX\x00\x00\x04\x00\x00\x00\x01\xEE"s + "abc"s, BLOCK_SHORT, 4, 0, ""},
};

TEST(BlockStreams, HandWrittenBlocksDecodeAsWritten) {
    using Decoder = uint16_t (*)(uint8_t*, size_t, const uint8_t*, size_t);
    const struct {
        const char* name;
        Decoder decode;
    } decoders[] = {{"decode_block", decode_block}, {"byte-at-a-time", decode_block_bytewise}};
    for (const StreamCase& c : STREAM_CASES) {
        for (const auto& d : decoders) {
            SCOPED_TRACE(std::string(c.name) + ", " + d.name);
            Bytes block = bytes(c.block);
            EXPECT_EQ(block_kind(block.data(), block.size()), c.kind);
            EXPECT_EQ(block_decoded_size(block.data(), block.size()), c.decoded_size);
            Bytes out(c.decoded_size ? c.decoded_size : 8, 0x5A);
            EXPECT_EQ(d.decode(out.data(), out.size(), block.data(), block.size()), c.result);
            if (c.result) {
                EXPECT_EQ(out, bytes(c.output));
            } else if (c.kind == BLOCK_NONE || c.decoded_size == 0) {
                EXPECT_EQ(out, Bytes(out.size(), 0x5A)) << "nothing written";
            }
        }
    }
}

// Copies of the longest length up to the last output byte, with input left
// over after it: the wide paths must stop before the end of the destination
// however much output the input still in hand could give.
TEST(BlockStreams, LongestCopiesToTheEndStayInTheDestination) {
    const uint8_t escape = 0xFF;
    const size_t literals = 256;  // four scan windows; then copies only
    // Just over a window of 22 copies of 258 after the literals, so that
    // the copies end within a chunk of the destination's end; and the
    // largest block.
    std::vector<size_t> sizes = {65535};
    for (size_t size = literals + 22 * 258; size < literals + 22 * 258 + 80; ++size) sizes.push_back(size);
    for (uint8_t distance : {1, 3, 16, 200}) {
        for (size_t size : sizes) {
            SCOPED_TRACE("distance " + std::to_string(distance) + ", size " + std::to_string(size));
            Bytes block = bytes("CX\x00\x00"s);
            block.insert(block.end(), {uint8_t(size), uint8_t(size >> 8), 0, 0, 1, escape});
            Bytes want(size);
            size_t out = 0;
            for (; out < literals; ++out) block.push_back(want[out] = uint8_t(out % 200));
            while (size - out >= 3) {
                size_t length = std::min<size_t>(size - out, 258);
                if (size - out - length > 0 && size - out - length < 3) length -= 3;
                block.insert(block.end(), {escape, distance, uint8_t(length - 3)});
                for (size_t i = 0; i < length; ++i, ++out) want[out] = want[out - distance];
            }
            for (; out < size; ++out) block.push_back(want[out] = 7);
            block.insert(block.end(), 200, escape);  // never read
            Bytes got(size);
            ASSERT_EQ(decode_block(got.data(), got.size(), block.data(), block.size()), size);
            ASSERT_EQ(got, want);
        }
    }
}

TEST(BlockStreams, EncoderWritesTheseExactBlocks) {
    const struct {
        const char* name;
        std::string data;
        int kind;
        BlockMethod method;
        std::string block;
    } cases[] = {
        {"short stored", "abc", BLOCK_SHORT, BLOCK_STORED, "CX\x00\x00\x03\x00\x00\x00\x00\x00"s + "abc"},
        {"long stored", "abc", BLOCK_LONG, BLOCK_STORED,
         LONG_SIGNATURE + "\x00\x00\x00\x00\x03\x00\x00\x00\x00\x00"s + "abc"},
        // The escape is the lowest of the absent values: 0 here, 1 below.
        {"short compressed fill", "aaaaaa", BLOCK_SHORT, BLOCK_COMPRESSED,
         "CX\x00\x00\x06\x00\x00\x00\x01\x00"s + "a\x00\x01\x02"s},
        {"long compressed zeros", repeat(5, '\0'), BLOCK_LONG, BLOCK_COMPRESSED,
         LONG_SIGNATURE + "\x00\x00\x00\x00\x05\x00\x00\x00\x01\x01"s + "\x00\x01\x01\x01"s},
        {"copy from 3 back", "abcabcabc", BLOCK_SHORT, BLOCK_COMPRESSED,
         "CX\x00\x00\x09\x00\x00\x00\x01\x00"s + "abc\x00\x03\x03"s},
        // Every value once: 0 is the escape and is written as escape, 0.
        {"escape in the data", every_value(), BLOCK_SHORT, BLOCK_COMPRESSED,
         "CX\x00\x00\x00\x01\x00\x00\x01\x00\x00\x00"s + every_value().substr(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes data = bytes(c.data), out(block_encode_bound(data.size()));
        size_t n = encode_block(out.data(), out.size(), data.data(), data.size(), c.kind, c.method);
        out.resize(n);
        EXPECT_EQ(out, bytes(c.block));
    }
}

}  // namespace
