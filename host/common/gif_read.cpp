// GIF files, read here rather than by SDL_image, whose GIF decoder frees a
// wild pointer on some damaged LZW data. The first image only, with its
// colour table: a GIF is a palette picture, and its indices are kept.
#include "host/common/gif_read.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int LZW_MAX_BITS = 12;
constexpr int LZW_CODES = 1 << LZW_MAX_BITS;

// A cursor over the file's bytes. at never passes n, so the subtraction in has cannot wrap; le16
// checks nothing itself, so callers ask has first.
struct Reader {
    const uint8_t* p;
    size_t n, at = 0;
    bool has(size_t count) const { return count <= n - at; }
    unsigned le16() {
        unsigned v = p[at] | p[at + 1] << 8;
        at += 2;
        return v;
    }
};

// Without a table the palette stays as it was, which lets an image fall back on the screen's
// table.
bool read_colour_table(Reader& r, uint8_t flags, PngImage* image) {
    if (!(flags & 0x80)) return true;
    // The low three bits give 2 to 256 colours: 7 means 2 << 7 = 256, or 768 bytes.
    int count = 2 << (flags & 7);
    if (!r.has(size_t(count) * 3)) return false;
    for (int c = 0; c < count; ++c)
        image->palette[c] = {r.p[r.at + 3 * c], r.p[r.at + 3 * c + 1], r.p[r.at + 3 * c + 2]};
    image->palette_count = count;
    r.at += size_t(count) * 3;
    return true;
}

// The data sub-blocks after the image descriptor, joined.
bool read_sub_blocks(Reader& r, std::vector<uint8_t>* out) {
    // Only the empty block ends the data properly; running out of bytes before it is an error.
    while (r.has(1)) {
        size_t length = r.p[r.at++];
        if (length == 0) return true;
        if (!r.has(length)) return false;
        out->insert(out->end(), r.p + r.at, r.p + r.at + length);
        r.at += length;
    }
    return false;
}

void skip_sub_blocks(Reader& r) {
    while (r.has(1)) {
        size_t length = r.p[r.at++];
        if (length == 0 || !r.has(length)) return;
        r.at += length;
    }
}

// LZW codes of min_bits + 1 .. 12 bits, low bit first, into exactly
// out.size() indices (a stream that ends early or holds a code not yet in
// its table is damaged).
bool decode_lzw(const std::vector<uint8_t>& data, int min_bits, std::vector<uint8_t>* out) {
    // This range keeps every plain index within a byte and the first code width between 3 and 9
    // bits.
    if (min_bits < 2 || min_bits > 8) return false;
    // Codes below clear stand for themselves, and new strings start at end + 1: with min_bits 8,
    // clear is 256, end 257 and the first string 258.
    const int clear = 1 << min_bits, end = clear + 1;
    std::vector<uint16_t> prefix(LZW_CODES);
    // Each prefix is a lower code than its entry, so a walk always ends and fits the stack, with
    // one place spare for the index pushed ahead of it.
    std::vector<uint8_t> suffix(LZW_CODES), stack(LZW_CODES + 1);
    for (int c = 0; c < clear; ++c) suffix[c] = uint8_t(c);
    int bits = min_bits + 1, next = clear + 2, previous = -1;
    uint8_t first = 0;
    size_t written = 0, bit = 0;
    while (written < out->size()) {
        if (bit + bits > data.size() * 8) return false;
        int code = 0;
        for (int i = 0; i < bits; ++i, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
        if (code == clear) {
            // Old entries need no wiping: a code above next is refused, so none is reached before
            // it is written again.
            bits = min_bits + 1, next = clear + 2, previous = -1;
            continue;
        }
        // The loop runs only while indices are wanted, so an end code seen here comes too early.
        if (code == end) return false;
        if (previous < 0) {
            // The first code after a clear must be a plain index, as there is no earlier string to
            // extend; it adds no entry.
            if (code >= clear) return false;
            (*out)[written++] = first = uint8_t(code);
            previous = code;
            continue;
        }
        // code may equal next, the entry this very step will add. Once the table is full there is
        // no such entry.
        if (code > next || (code == next && next >= LZW_CODES)) return false;
        int depth = 0, walk = code;
        // That string is the previous one followed by its own first index. With min_bits 2, the
        // codes 4, 1, 6 give 1, then 1 1, as 6 is the first free code. The index is pushed first
        // because the stack empties in reverse.
        if (code == next) stack[depth++] = first, walk = previous;
        while (walk >= clear) stack[depth++] = suffix[walk], walk = prefix[walk];
        // The walk ends at a plain index, the string's first, which also completes the entry added
        // below.
        stack[depth++] = first = uint8_t(walk);
        while (depth > 0 && written < out->size()) (*out)[written++] = stack[--depth];
        // A full table stays as it is, and decoding goes on with it until a clear code.
        if (next < LZW_CODES) {
            prefix[next] = uint16_t(previous);
            suffix[next] = first;
            ++next;
            // Codes widen as soon as the next entry would not fit: after entry 7 is stored, next
            // is 8 and 3 bits become 4. At 12 bits the width stays.
            if (next == 1 << bits && bits < LZW_MAX_BITS) ++bits;
        }
        previous = code;
    }
    return true;
}

// Rows of an interlaced image come in four passes.
void deinterlace(std::vector<uint8_t>* pixels, int width, int height) {
    std::vector<uint8_t> rows(pixels->size());
    // Counts rows in stored order across all passes. With 10 rows they belong at 0, 8, 4, 2, 6, 1,
    // 3, 5, 7, 9.
    int source = 0;
    for (int pass = 0; pass < 4; ++pass) {
        static const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
        for (int y = start[pass]; y < height; y += step[pass], ++source)
            std::memcpy(&rows[size_t(y) * width], &(*pixels)[size_t(source) * width], size_t(width));
    }
    pixels->swap(rows);
}

bool fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

}  // namespace

bool is_gif(const void* data, size_t size) {
    return size >= 6 && (!std::memcmp(data, "GIF87a", 6) || !std::memcmp(data, "GIF89a", 6));
}

bool gif_read_memory(const void* data, size_t size, uint64_t max_pixels, PngImage* image,
                     std::string* error) {
    *image = PngImage{};
    Reader r{static_cast<const uint8_t*>(data), size};
    // The size test inside is_gif comes before any byte is read; 13 bytes are the signature and
    // the screen's fields.
    if (!is_gif(data, size) || !r.has(13)) return fail(error, "not a GIF file");
    r.at = 10;
    uint8_t screen_flags = r.p[r.at];
    r.at = 13;
    if (!read_colour_table(r, screen_flags, image))
        return fail(error, "a damaged GIF file (its colour table)");
    // Every break leads to the error after the loop, as success returns from inside it.
    while (r.has(1)) {
        uint8_t kind = r.p[r.at++];
        if (kind == 0x3B) break;
        if (kind == 0x21) {  // an extension: its label, then its blocks
            if (!r.has(1)) break;
            r.at += 1;
            skip_sub_blocks(r);
            continue;
        }
        if (kind != 0x2C) return fail(error, "a damaged GIF file (an unknown block)");
        // Four bytes of place, four of size and one of flags, so the reads below need no further
        // test.
        if (!r.has(9)) break;
        r.at += 4;  // the image's place on the screen
        int width = int(r.le16()), height = int(r.le16());
        uint8_t flags = r.p[r.at++];
        // Tested before the pixels are allocated, with the product in 64 bits.
        if (width == 0 || height == 0 || width > PNG_MAX_SIDE || height > PNG_MAX_SIDE ||
            uint64_t(width) * uint64_t(height) > max_pixels)
            return fail(error, "a GIF picture of that size is not read");
        // The image's own table, when present, replaces the screen's count and its entries from 0
        // up.
        if (!read_colour_table(r, flags, image)) return fail(error, "a damaged GIF file (its colour table)");
        if (image->palette_count == 0) return fail(error, "a GIF file without colours");
        if (!r.has(1)) break;
        int min_bits = r.p[r.at++];
        std::vector<uint8_t> lzw;
        if (!read_sub_blocks(r, &lzw)) return fail(error, "a damaged GIF file (its data ends early)");
        // The size set here tells decode_lzw how many indices to produce.
        image->pixels.assign(size_t(width) * height, 0);
        if (!decode_lzw(lzw, min_bits, &image->pixels)) {
            *image = PngImage{};
            return fail(error, "a damaged GIF file (its picture data)");
        }
        if (flags & 0x40) deinterlace(&image->pixels, width, height);
        image->width = width;
        image->height = height;
        image->indexed = true;
        return true;
    }
    *image = PngImage{};
    return fail(error, "a GIF file without a picture");
}
