/*
 * Recognises a picture in memory by its content and decodes it into a PngImage.
 * picture_read_memory hands PNG and GIF data to their own readers; anything else goes to SDL_image
 * when the build has it. On that path the format is found first, then the size in the raw header
 * is checked, and only then does the decoder run. The resulting surface is copied as palette
 * indices or as RGB triples, and a TGA's rows may be turned over at the end.
 */
#include "host/common/picture_read.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "host/common/gif_read.h"

#ifdef NOVARI_SDL_IMAGE
#include <SDL.h>
#include <SDL_image.h>
#endif

namespace {

// Beyond PNG's limit a side, no picture of more pixels than this is read:
// the decoders allocate it whole before reading it.
constexpr uint64_t MAX_PIXELS = uint64_t{8192} * 8192;

bool is_png(const void* data, size_t size) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= 8 && std::memcmp(data, signature, 8) == 0;
}

#ifdef NOVARI_SDL_IMAGE

// The decoders allocate the picture as its header declares it, before any
// pixel is read: a few bytes can ask for gigabytes. So only the formats
// whose declared size is read here first are handed to them.
enum Format { FORMAT_NONE, FORMAT_BMP, FORMAT_JPEG, FORMAT_WEBP, FORMAT_TGA, FORMAT_QOI, FORMAT_PCX };

struct Bytes {
    const uint8_t* p;
    size_t n;
    // Subtracting from n instead of adding at and count keeps huge offsets from wrapping round.
    // The readers below check nothing themselves, so a caller must ask this first for the bytes it
    // will read.
    bool has(size_t at, size_t count) const { return at <= n && count <= n - at; }
    unsigned le16(size_t at) const { return p[at] | p[at + 1] << 8; }
    unsigned be16(size_t at) const { return p[at] << 8 | p[at + 1]; }
    uint32_t le24(size_t at) const { return p[at] | p[at + 1] << 8 | uint32_t(p[at + 2]) << 16; }
    uint32_t le32(size_t at) const { return le24(at) | uint32_t(p[at + 3]) << 24; }
    uint32_t be32(size_t at) const { return uint32_t(be16(at)) << 16 | be16(at + 2); }
};

// Both sides are bounded before the product counts, so it cannot overflow. 16384 x 4096 is exactly
// MAX_PIXELS and passes; 16384 x 8192 does not.
bool fits(uint64_t w, uint64_t h) {
    return w > 0 && h > 0 && w <= PNG_MAX_SIDE && h <= PNG_MAX_SIDE && w * h <= MAX_PIXELS;
}

// JPEG: the frame header's size.
bool jpeg_size_fits(const Bytes& b) {
    // Walks the marker segments from just after the two-byte start marker until a frame header
    // turns up. Running out of data, or meeting a byte other than 0xFF where a marker is due,
    // counts as a refusal.
    for (size_t at = 2; b.has(at, 4);) {
        if (b.p[at] != 0xFF) return false;
        uint8_t marker = b.p[at + 1];
        // A marker may be preceded by any number of 0xFF fill bytes, so only one byte is skipped.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // These markers stand alone and have no length field; reading one would skip by a
        // meaningless amount.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        // C4, C8 and CC lie within the range of frame markers but are not frame headers. In a
        // frame header the height comes before the width, at offsets 5 and 7 from the marker.
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) return b.has(at, 9) && fits(b.be16(at + 7), b.be16(at + 5));
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16
        // leads to the next marker at 20.
        at += 2 + b.be16(at + 2);
    }
    return false;
}

// WebP: the size of its first image chunk, or of its canvas.
bool webp_size_fits(const Bytes& b) {
    if (!b.has(12, 18)) return false;
    const uint8_t* chunk = b.p + 12;
    // The canvas sides are stored less one in 24 bits, so 639 means 640. The lossless form below
    // does the same with two 14-bit fields packed into one word.
    if (!std::memcmp(chunk, "VP8X", 4)) return fits(b.le24(24) + 1ull, b.le24(27) + 1ull);
    if (!std::memcmp(chunk, "VP8L", 4)) {
        uint32_t bits = b.le32(21);
        return fits((bits & 0x3FFF) + 1ull, ((bits >> 14) & 0x3FFF) + 1ull);
    }
    // The lossy form stores the sides as they are; the top two bits of each field are a scaling
    // hint and are masked off.
    if (!std::memcmp(chunk, "VP8 ", 4)) return fits(b.le16(26) & 0x3FFF, b.le16(28) & 0x3FFF);
    return false;
}

bool declared_size_fits(Format f, const Bytes& b) {
    switch (f) {
    case FORMAT_BMP: {
        if (!b.has(0, 26)) return false;
        // The sides are signed, and a negative height marks rows stored top first. Widening to 64
        // bits lets even the lowest 32-bit value be negated.
        int64_t w = int32_t(b.le32(18)), h = int32_t(b.le32(22));
        if (b.le32(14) == 12) w = b.le16(18), h = b.le16(20);  // the old OS/2 header
        return fits(uint64_t(w < 0 ? -w : w), uint64_t(h < 0 ? -h : h));
    }
    case FORMAT_JPEG: return jpeg_size_fits(b);
    case FORMAT_WEBP: return webp_size_fits(b);
    case FORMAT_TGA: return b.has(0, 18) && fits(b.le16(12), b.le16(14));
    case FORMAT_QOI: return b.has(0, 14) && fits(b.be32(4), b.be32(8));
    case FORMAT_PCX:
        // The header gives inclusive corners, so 0 to 639 is 640 wide. The order of the corners is
        // tested first because the unsigned subtraction would wrap.
        return b.has(0, 12) && b.le16(8) >= b.le16(4) && b.le16(10) >= b.le16(6) &&
               fits(b.le16(8) - b.le16(4) + 1ull, b.le16(10) - b.le16(6) + 1ull);
    default: return false;
    }
}

bool extension_is(const char* name, const char* ext) {
    const char* dot = name ? std::strrchr(name, '.') : nullptr;
    return dot && !strcasecmp(dot + 1, ext);
}

// The format by its signature (TGA, which has none, by the name).
Format format_of(SDL_RWops* rw, const char* name) {
    if (IMG_isBMP(rw)) return FORMAT_BMP;
    if (IMG_isJPG(rw)) return FORMAT_JPEG;
    if (IMG_isWEBP(rw)) return FORMAT_WEBP;
    if (IMG_isQOI(rw)) return FORMAT_QOI;
    if (IMG_isPCX(rw)) return FORMAT_PCX;
    if (extension_is(name, "tga")) return FORMAT_TGA;
    return FORMAT_NONE;
}

const char* type_of(Format f) {
    // Indexed by Format, so the order must follow the enum. The names are also the type strings
    // IMG_LoadTyped_RW expects.
    static const char* const types[] = {"", "BMP", "JPG", "WEBP", "TGA", "QOI", "PCX"};
    return types[f];
}

// An 8-bit palette surface keeps its indices and colours.
void take_indexed(SDL_Surface* s, PngImage* image) {
    const SDL_Palette* palette = s->format->palette;
    image->indexed = true;
    image->palette_count = palette->ncolors < 256 ? palette->ncolors : 256;
    for (int c = 0; c < image->palette_count; ++c)
        image->palette[c] = {palette->colors[c].r, palette->colors[c].g, palette->colors[c].b};
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&image->pixels[size_t(y) * s->w],
                    static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch, size_t(s->w));
}

bool take_rgb(SDL_Surface* s, PngImage* image, std::string* error) {
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    if (!rgb) return *error = SDL_GetError(), false;
    // The caller sized the buffer for one byte a pixel; RGB needs three.
    image->pixels.resize(image->pixels.size() * 3);
    for (int y = 0; y < rgb->h; ++y)
        std::memcpy(&image->pixels[size_t(y) * rgb->w * 3],
                    static_cast<const uint8_t*>(rgb->pixels) + size_t(y) * rgb->pitch, size_t(rgb->w) * 3);
    SDL_FreeSurface(rgb);
    return true;
}

// Swaps rows from both ends towards the middle; with five rows, 0 and 4 then 1 and 3 change places
// and row 2 stays. Needs image->indexed set already, as it decides the row length.
void flip_rows(PngImage* image) {
    size_t row = size_t(image->width) * (image->indexed ? 1 : 3);
    for (int top = 0, bottom = image->height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(image->pixels.begin() + top * row, image->pixels.begin() + (top + 1) * row,
                         image->pixels.begin() + bottom * row);
}

bool read_with_sdl_image(const void* data, size_t size, const char* name, PngImage* image,
                         std::string* error) {
    // SDL_RWFromConstMem takes the size as an int.
    if (size > size_t(INT32_MAX)) return *error = "too large", false;
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (!rw) return *error = SDL_GetError(), false;
    Format format = format_of(rw, name);
    if (format == FORMAT_NONE) {
        SDL_RWclose(rw);
        return *error = "not a picture this program reads (PNG, JPEG, BMP, GIF, WebP, TGA, QOI or PCX)",
               false;
    }
    if (!declared_size_fits(format, {static_cast<const uint8_t*>(data), size})) {
        SDL_RWclose(rw);
        return *error = std::string("a damaged ") + type_of(format) + " file, or a picture larger than " +
                        std::to_string(PNG_MAX_SIDE) + " pixels a side or " + std::to_string(MAX_PIXELS) +
                        " in all",
               false;
    }
    // The 1 makes SDL_image close rw whether or not loading succeeds, so only the earlier returns
    // close it themselves.
    SDL_Surface* s = IMG_LoadTyped_RW(rw, 1, type_of(format));
    if (!s)
        return *error = std::string("a damaged ") + type_of(format) + " file (" + IMG_GetError() + ")", false;
    bool ok = true;
    // The decoder's own result is checked again, since the size it produced need not be the one
    // read from the header.
    if (s->w <= 0 || s->h <= 0 || s->w > PNG_MAX_SIDE || s->h > PNG_MAX_SIDE) {
        *error = "a picture of " + std::to_string(s->w) + " x " + std::to_string(s->h) + " is too large";
        ok = false;
    } else {
        image->width = s->w;
        image->height = s->h;
        image->pixels.assign(size_t(s->w) * s->h, 0);
        // A surface that must be locked has no directly readable pixels, so it takes the
        // converting path even if it has a palette.
        if (s->format->palette && s->format->BitsPerPixel == 8 && !SDL_MUSTLOCK(s))
            take_indexed(s, image);
        else
            ok = take_rgb(s, image, error);
    }
    SDL_FreeSurface(s);
    // SDL_image keeps a TGA's rows in their file order; most TGA files store
    // the bottom row first (bit 5 of the descriptor clear).
    if (ok && format == FORMAT_TGA && !(static_cast<const uint8_t*>(data)[17] & 0x20)) flip_rows(image);
    return ok;
}

#endif

}  // namespace

bool picture_read_memory(const void* data, size_t size, const char* name, PngImage* image,
                         std::string* error) {
    // The SDL_image path writes its message without a null test, so it gets this local string and
    // the caller's error may be null.
    std::string why;
    *image = PngImage{};
    // Once a signature matches, that reader's answer is final; a damaged PNG or GIF is not tried
    // again as something else.
    if (is_png(data, size)) return png_read_memory(data, size, image, error);
    if (is_gif(data, size)) return gif_read_memory(data, size, MAX_PIXELS, image, error);
#ifdef NOVARI_SDL_IMAGE
    if (read_with_sdl_image(data, size, name, image, &why)) return true;
#else
    (void)name;
    why = "not a PNG file (this build reads no other format)";
#endif
    *image = PngImage{};
    if (error) *error = why;
    return false;
}

bool picture_reads_other_formats() {
#ifdef NOVARI_SDL_IMAGE
    return true;
#else
    return false;
#endif
}
