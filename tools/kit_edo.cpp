// novari-kit edo: EDO pictures to and from PNG files, and their headers.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/common/picture_read.h"
#include "host/common/png_io.h"
#include "resources/edo_decoder.h"
#include "tools/kit.h"
#include "tools/lib/edo_encoder.h"

namespace {

// The canvas for --frame, in pixels. Without --frame the canvas has the picture's own size.
constexpr int FRAME_WIDTH = 640, FRAME_HEIGHT = 400;

void palette_of(const uint8_t* header, PngColour palette[16]) { kit_edo_palette(header, palette); }

int edo_info(const char* path, bool short_form) {
    std::vector<uint8_t> file;
    if (!kit_read_picture(path, &file)) return 1;
    const uint8_t* h = file.data();
    // Width is held in columns of 8 pixels, so 80 columns are 640 pixels. Both sizes can come out
    // negative from a damaged header, and that is refused before anything is printed.
    int cols = edo_width_cols(h);
    if (cols < 0 || edo_height(h) < 0)
        return kit_fail("%s: a damaged header: %d columns by %d rows", path, cols, edo_height(h));
    if (short_form) {  // one line, as identify gives it
        std::printf("%s EDO %dx%d variant %s key %d %zu bytes\n", path, cols * 8, edo_height(h),
                    edo_uses_skip_runs(h) ? "B" : "A", edo_key_colour(h), file.size());
        return 0;
    }
    std::printf("width: %d columns (%d pixels)\n", cols, cols * 8);
    std::printf("height: %d rows\n", edo_height(h));
    std::printf("variant: %s\n", edo_uses_skip_runs(h) ? "B (skip runs)" : "A");
    // A negative value means that the picture has no key colour, which is why it is not printed as
    // a number.
    int key = edo_key_colour(h);
    if (key < 0)
        std::printf("key colour: none\n");
    else
        std::printf("key colour: %d\n", key);
    // Both forms are printed: the levels as the file orders them, and the same colours as RGB. In
    // each triple blue comes first, so the second number is red.
    uint8_t levels[48];
    edo_unpack_palette(h, levels);
    PngColour rgb[16];
    palette_of(h, rgb);
    std::printf("palette (levels 0..15 in the file's order blue red green, then as RGB):\n");
    for (int c = 0; c < 16; ++c)
        std::printf("  %2d: %2d %2d %2d  #%02X%02X%02X\n", c, levels[3 * c], levels[3 * c + 1],
                    levels[3 * c + 2], rgb[c].red, rgb[c].green, rgb[c].blue);
    return 0;
}

// Accepts a whole decimal number and nothing after it: "12" passes, "12x" and "" do not. A number
// too big for long comes back from strtol as its limit and fails the range test. The range also
// keeps a column times 8 within an int.
bool parse_int(const char* text, int* out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end || v < -1000000 || v > 1000000) return false;
    *out = int(v);
    return true;
}

// column counts steps of 8 pixels and row counts single pixels. All three numbers matter only with
// frame set; a picture decoded alone starts at 0, 0 and takes its fill from the key colour.
struct DecodeOptions {
    bool frame = false;
    int column = 0, row = 0;
    int fill = 0;
};

// argv starts after the two file names here. An option that lacks its value fails the i + 1 < argc
// test and ends up in the "unknown option" branch.
bool parse_decode_options(int argc, char** argv, DecodeOptions* o) {
    for (int i = 0; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frame")) {
            o->frame = true;
        } else if (!std::strcmp(argv[i], "--at") && i + 1 < argc) {
            // "10,20" splits into column 10 and row 20. A missing side, as in "10,", leaves an
            // empty string that parse_int refuses; negative numbers are let through.
            std::string at = argv[++i];
            size_t comma = at.find(',');
            if (comma == std::string::npos || !parse_int(at.substr(0, comma).c_str(), &o->column) ||
                !parse_int(at.substr(comma + 1).c_str(), &o->row))
                return kit_fail("--at wants COL,ROW, not '%s'", at.c_str()), false;
        } else if (!std::strcmp(argv[i], "--fill") && i + 1 < argc) {
            if (!parse_int(argv[++i], &o->fill) || o->fill < 0 || o->fill > 15)
                return kit_fail("--fill wants a colour 0..15"), false;
        } else {
            return kit_fail("edo decode: unknown option '%s'", argv[i]), false;
        }
    }
    return true;
}

int edo_decode_png(const char* in, const char* out, const DecodeOptions& o) {
    std::vector<uint8_t> file;
    if (!kit_read_picture(in, &file)) return 1;
    const uint8_t* h = file.data();
    // The sizes come straight from the header, so they are checked before they set the size of a
    // buffer. With --frame the canvas is fixed, and this test is not needed.
    int width = edo_width_cols(h) * 8, height = edo_height(h);
    if (!o.frame && (width <= 0 || height <= 0 || width > PNG_MAX_SIDE || height > PNG_MAX_SIDE))
        return kit_fail("%s: a picture of %d x %d cannot be written alone", in, width, height);
    int canvas_w = o.frame ? FRAME_WIDTH : width, canvas_h = o.frame ? FRAME_HEIGHT : height;
    // Alone, the picture's key-coloured pixels (and what skip runs pass over)
    // come out in the key colour, so that encoding the PNG with the same key
    // gives the picture back.
    int key = edo_key_colour(h);
    // With --frame the fill is the user's colour, 0 by default. Alone, a picture with key 5 starts
    // as all 5s, and one without a key as all 0s.
    uint8_t fill = uint8_t(o.frame ? o.fill : key >= 0 ? key : 0);
    std::vector<uint8_t> pixels(size_t(canvas_w) * canvas_h, fill);
    EdoCanvas canvas{pixels.data(), canvas_w, canvas_w, canvas_h};
    // The stream starts right behind the header. The subtraction cannot wrap, because
    // kit_read_picture has refused files shorter than a header.
    EdoStream stream{h + EDO_HEADER_SIZE, file.size() - EDO_HEADER_SIZE, nullptr, nullptr, 0};
    bool whole =
        o.frame ? edo_decode(h, stream, canvas, o.column * 8, o.row) : edo_decode(h, stream, canvas, 0, 0);
    // A failed decode writes nothing: OUT stays as it was.
    if (!whole) return kit_fail("%s: the data ends before the picture does; %s is not written", in, out);
    PngColour palette[16];
    palette_of(h, palette);
    std::string error;
    std::vector<uint8_t> png;
    // The PNG is built in memory and then goes through kit_write_file, so "-" works as OUT and a
    // failure while encoding leaves the file there untouched.
    if (!png_encode_indexed(canvas_w, canvas_h, pixels.data(), canvas_w, palette, 16, 8, &png, &error))
        return kit_fail("cannot write %s: %s", out, error.c_str());
    return kit_write_file(out, png.data(), png.size()) ? 0 : kit_write_failed(out);
}

enum class WidthFix { none, pad, crop };

// Options as typed. A key given as a colour cannot be turned into an index yet, as the 16 colours
// are known only once the picture has been converted.
struct EncodeOptions {
    EdoEncodeOptions edo;
    EdoDither dither = EDO_DITHER_NONE;
    WidthFix width_fix = WidthFix::none;
    const char* palette = nullptr;  // --palette FILE
    bool key_is_colour = false;     // --key-colour: key_colour is matched once the palette is known
    PngColour key_colour{};
};

// "#RRGGBB" (or without the #).
bool parse_colour(const char* text, PngColour* out) {
    if (*text == '#') ++text;
    // strspn has to check the digits because strtoul is more lenient: it would also take "+12345"
    // or "0x1234", which are six characters long too.
    if (std::strlen(text) != 6 || std::strspn(text, "0123456789abcdefABCDEF") != 6) return false;
    // "#1A2B3C" is read as 0x1A2B3C; the shifts and the cut to 8 bits give red 0x1A, green 0x2B
    // and blue 0x3C.
    unsigned long v = std::strtoul(text, nullptr, 16);
    *out = {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    return true;
}

bool parse_encode_options(int argc, char** argv, EncodeOptions* o) {
    // When an option is repeated, the last one wins. --key-colour beats --key in either order,
    // because edo_encode_png sets the key from the colour afterwards.
    for (int i = 0; i < argc; i += 2) {  // every option takes one value, but --pad and --crop
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!std::strcmp(argv[i], "--pad") || !std::strcmp(argv[i], "--crop")) {
            // The third character tells the two apart, 'p' for --pad and 'c' for --crop.
            o->width_fix = argv[i][2] == 'p' ? WidthFix::pad : WidthFix::crop;
            // Takes one back from the loop's step of two, so the word after --pad or --crop is
            // read as the next option.
            --i;
        } else if (!std::strcmp(argv[i], "--palette") && value) {
            o->palette = value;
        } else if (!std::strcmp(argv[i], "--key-colour") && value) {
            if (!parse_colour(value, &o->key_colour)) return kit_fail("--key-colour wants #RRGGBB"), false;
            o->key_is_colour = true;
        } else if (!std::strcmp(argv[i], "--variant") && value) {
            if (!std::strcmp(value, "A") || !std::strcmp(value, "a"))
                o->edo.variant = EDO_VARIANT_A;
            else if (!std::strcmp(value, "B") || !std::strcmp(value, "b"))
                o->edo.variant = EDO_VARIANT_B;
            else
                return kit_fail("--variant wants A or B"), false;
        } else if (!std::strcmp(argv[i], "--key") && value) {
            if (!parse_int(value, &o->edo.key) || o->edo.key < 0 || o->edo.key > 15)
                return kit_fail("--key wants a colour 0..15"), false;
        } else if (!std::strcmp(argv[i], "--dither") && value) {
            if (!std::strcmp(value, "none"))
                o->dither = EDO_DITHER_NONE;
            else if (!std::strcmp(value, "ordered"))
                o->dither = EDO_DITHER_ORDERED;
            else if (!std::strcmp(value, "diffusion"))
                o->dither = EDO_DITHER_DIFFUSION;
            else
                return kit_fail("--dither wants none, ordered or diffusion"), false;
        } else {
            return kit_fail("edo encode: unknown option '%s'", argv[i]), false;
        }
    }
    return true;
}

// Rounds 0..255 to the nearest level 0..15, undoing the multiplication by 17: 8 gives 16 / 17 = 0,
// 9 gives 17 / 17 = 1, and 255 gives 263 / 17 = 15.
int level_of(uint8_t component) { return (component + 8) / 17; }

// Whether the palette PNG uses only its first 16 entries (editors often
// write a longer palette than the picture uses).
bool uses_16_colours(const PngImage& image) {
    // The pixels decide, not the palette's length: a PNG with 256 entries still passes when none
    // of its pixels is above 15.
    if (!image.indexed) return false;
    for (uint8_t p : image.pixels)
        if (p >= 16) return false;
    return true;
}

// The squared distance is enough for comparing and needs no root. It is at most 3 * 255 * 255 =
// 195075, well within an int.
int colour_distance(const PngColour& a, const uint8_t* rgb) {
    int r = a.red - rgb[0], g = a.green - rgb[1], b = a.blue - rgb[2];
    return r * r + g * g + b * b;
}

// The index of the palette colour nearest to rgb.
int nearest_colour(const PngColour palette[16], const uint8_t* rgb) {
    // The strict comparison keeps the lowest index on a tie, so if entries 3 and 9 are the same
    // colour, 3 is chosen.
    int best = 0;
    for (int c = 1; c < 16; ++c)
        if (colour_distance(palette[c], rgb) < colour_distance(palette[best], rgb)) best = c;
    return best;
}

// The picture's pixels as red, green, blue triples.
std::vector<uint8_t> rgb_of(const PngImage& image) {
    if (!image.indexed) return image.pixels;
    std::vector<uint8_t> rgb(image.pixels.size() * 3);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        // The index is not checked here. edo_encode_png has already refused pixels at or above
        // palette_count.
        const PngColour& c = image.palette[image.pixels[i]];
        rgb[3 * i] = c.red, rgb[3 * i + 1] = c.green, rgb[3 * i + 2] = c.blue;
    }
    return rgb;
}

// Pads (with the colour of the rightmost column) or crops the picture to a
// width that is a multiple of 8.
void fix_width(PngImage* image, WidthFix fix) {
    // Integer division does the rounding: a width of 13 pads to 20 / 8 * 8 = 16 or crops to 13 / 8
    // * 8 = 8.
    int from = image->width, to = fix == WidthFix::pad ? (from + 7) / 8 * 8 : from / 8 * 8;
    size_t bytes = image->indexed ? 1 : 3;
    std::vector<uint8_t> out(size_t(to) * image->height * bytes);
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < to; ++x) {
            // Columns past the old edge repeat the last one: with 13 padded to 16, columns 13 to
            // 15 are copies of column 12. Cropping never gets that far.
            int sx = x < from ? x : from - 1;
            std::memcpy(&out[(size_t(y) * to + x) * bytes], &image->pixels[(size_t(y) * from + sx) * bytes],
                        bytes);
        }
    }
    // Width and pixels have to change together, since later code works out offsets and pixel
    // counts from the width.
    image->width = to;
    image->pixels.swap(out);
}

// A palette PNG of at most 16 colours keeps its indices; anything else is
// reduced to 16 colours, or to the given palette's colours (the nearest one
// for each pixel) so that pictures shown together share one palette.
void picture_from_png(const PngImage& image, EdoDither dither, const PngColour* given,
                      std::vector<uint8_t>* pixels, uint8_t levels[48]) {
    size_t n = size_t(image.width) * image.height;
    // Gives the buffer its full size, since two of the three ways below write into it by position.
    pixels->assign(n, 0);
    if (given) {
        // Levels are stored blue, red, green, hence the crossed order. The nearest colour is still
        // measured against the given RGB values, not the rounded levels, and dither plays no part
        // on this path.
        for (int c = 0; c < 16; ++c) {
            levels[3 * c] = uint8_t(level_of(given[c].blue));
            levels[3 * c + 1] = uint8_t(level_of(given[c].red));
            levels[3 * c + 2] = uint8_t(level_of(given[c].green));
        }
        std::vector<uint8_t> rgb = rgb_of(image);
        for (size_t i = 0; i < n; ++i) (*pixels)[i] = uint8_t(nearest_colour(given, &rgb[3 * i]));
        return;
    }
    if (uses_16_colours(image)) {
        // A palette shorter than 16 entries leaves the rest at level 0, which is black.
        std::memset(levels, 0, 48);
        for (int c = 0; c < image.palette_count && c < 16; ++c) {
            levels[3 * c] = uint8_t(level_of(image.palette[c].blue));
            levels[3 * c + 1] = uint8_t(level_of(image.palette[c].red));
            levels[3 * c + 2] = uint8_t(level_of(image.palette[c].green));
        }
        *pixels = image.pixels;
        return;
    }
    std::vector<uint8_t> rgb = rgb_of(image);
    quantise_to_16(rgb.data(), image.width, image.height, dither, pixels->data(), levels);
}

int edo_encode_png(const char* in, const char* out, const EncodeOptions& o) {
    PngImage image;
    std::string error;
    unsigned char* data = nullptr;
    size_t size = 0;
    if (!kit_read_file(in, &data, &size, KIT_MAX_PICTURE)) return kit_fail("cannot read %s", in);
    // kit_check_size prints its own message and leaves error empty, while a failed picture read is
    // reported through error. The next test uses that difference to avoid a second message.
    bool read = kit_check_size(in, size, KIT_MAX_PICTURE, "a picture") &&
                picture_read_memory(data, size, in, &image, &error);
    std::free(data);
    if (!read) return error.empty() ? 1 : kit_fail("%s: %s", in, error.c_str());
    if (image.width % 8 && o.width_fix == WidthFix::none)
        return kit_fail("%s: the width %d is not a multiple of 8: give --pad (to %d) or --crop (to %d)", in,
                        image.width, (image.width + 7) / 8 * 8, image.width / 8 * 8);
    // Cropping a width of 5 would give 5 / 8 * 8 = 0 columns. The refusal has to come before
    // fix_width, which would build an empty picture.
    if (image.width < 8 && o.width_fix == WidthFix::crop)
        return kit_fail("%s: the width %d leaves nothing to crop to", in, image.width);
    // The limit is 32767 columns of 8 pixels, or 262136. It is itself a multiple of 8, so padding
    // a width that passes cannot go beyond it.
    if (image.width > 8 * 32767 || image.height > 32767)
        return kit_fail("%s: too large for an EDO picture", in);
    // This must come before the conversion, because rgb_of uses each pixel as an index into the
    // palette.
    if (image.indexed) {
        for (uint8_t p : image.pixels)
            if (p >= image.palette_count) return kit_fail("%s: a pixel outside the palette", in);
    }
    if (image.width % 8) fix_width(&image, o.width_fix);
    // Filled only when --palette was given. Otherwise picture_from_png gets a null pointer and
    // works out the palette from the image.
    PngColour given[16];
    if (o.palette && !kit_read_palette(o.palette, given)) return 1;
    EdoPicture picture{image.width, image.height, nullptr, {}};
    std::vector<uint8_t> pixels;
    picture_from_png(image, o.dither, o.palette ? given : nullptr, &pixels, picture.levels);
    // The pointer is taken after the conversion, because filling or assigning the vector can move
    // its storage.
    picture.pixels = pixels.data();
    EdoEncodeOptions edo = o.edo;
    // The comparison uses the levels turned back into RGB, the colours the file will really hold.
    // It has to follow picture_from_png, which fills those levels.
    if (o.key_is_colour) {  // the nearest entry of the picture's own palette
        PngColour own[16];
        for (int c = 0; c < 16; ++c)
            own[c] = {uint8_t(picture.levels[3 * c + 1] * 17), uint8_t(picture.levels[3 * c + 2] * 17),
                      uint8_t(picture.levels[3 * c] * 17)};
        const uint8_t key[3] = {o.key_colour.red, o.key_colour.green, o.key_colour.blue};
        edo.key = nearest_colour(own, key);
    }
    std::vector<uint8_t> file = encode_edo(picture, edo);
    // An empty result is the encoder's sign of failure, so it is reported and not written.
    if (file.empty()) return kit_fail("%s: cannot encode this picture", in);
    return kit_write_file(out, file.data(), file.size()) ? 0 : kit_write_failed(out);
}

}  // namespace

int kit_edo(int argc, char** argv) {
    if (argc == 3 && !std::strcmp(argv[1], "info")) return edo_info(argv[2], false);
    if (argc == 4 && !std::strcmp(argv[1], "info") && !std::strcmp(argv[3], "--short"))
        return edo_info(argv[2], true);
    // An option typed first would otherwise make a file name look like a bad option.
    bool files_first = argc >= 4 && std::strncmp(argv[2], "--", 2) && std::strncmp(argv[3], "--", 2);
    // Catches an option among the first two words after the subcommand, as in "edo decode --frame
    // a.edo b.png". Only two dashes count, so "-" can still stand for standard input or output.
    if (argc >= 4 && !files_first && (!std::strcmp(argv[1], "decode") || !std::strcmp(argv[1], "encode"))) {
        kit_fail("edo %s: the two files come first, then the options", argv[1]);
        return 2;
    }
    if (argc >= 4 && !std::strcmp(argv[1], "decode")) {
        DecodeOptions o;
        // Options are read before the output is tried, so a typing mistake is reported without
        // touching the output path.
        if (!parse_decode_options(argc - 4, argv + 4, &o)) return 2;
        if (!kit_check_output(argv[3])) return 1;
        return edo_decode_png(argv[2], argv[3], o);
    }
    if (argc >= 4 && !std::strcmp(argv[1], "encode")) {
        EncodeOptions o;
        if (!parse_encode_options(argc - 4, argv + 4, &o)) return 2;
        if (!kit_check_output(argv[3])) return 1;
        return edo_encode_png(argv[2], argv[3], o);
    }
    return kit_fail(
        "usage: edo info IN [--short] | edo decode IN OUT.png [--frame] [--at COL,ROW] [--fill N] | "
        "edo encode IN OUT [--variant A|B] [--key N | --key-colour #RRGGBB] "
        "[--dither none|ordered|diffusion] [--pad | --crop] [--palette FILE]");
}
