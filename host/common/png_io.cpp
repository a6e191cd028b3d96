// PNG reading and writing over libpng. libpng reports errors by longjmp, so
// the functions that call it keep no locals with destructors: row tables are
// plain malloc blocks, freed on both paths.
#include "host/common/png_io.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/common/safe_write.h"

namespace {

// Carries the error text from on_error to the function that called setjmp. It lives in that
// function's frame, so it survives the jump; an empty message means libpng reported nothing.
struct PngCall {
    char message[160];
};

// libpng requires that an error handler does not return. The text is copied before the jump, cut
// to 159 characters if longer.
void on_error(png_structp png, png_const_charp message) {
    auto* call = static_cast<PngCall*>(png_get_error_ptr(png));
    std::snprintf(call->message, sizeof call->message, "%s", message);
    png_longjmp(png, 1);
}

// Replaces libpng's default handler, which prints warnings to stderr.
void on_warning(png_structp, png_const_charp) {}

struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t at;
};

void read_from_memory(png_structp png, png_bytep out, size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // at never passes size, so the subtraction cannot wrap. png_error does not return, so the copy
    // below runs only when enough bytes are left.
    if (count > reader->size - reader->at) png_error(png, "the file ends early");
    std::memcpy(out, reader->data + reader->at, count);
    reader->at += count;
}

void write_to_vector(png_structp png, png_bytep data, size_t count) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

void flush_nothing(png_structp) {}

void set_error(std::string* error, const char* message) {
    if (error) *error = message;
}

// Sets the transformations that give one index a byte or 8-bit RGB.
void choose_output(png_structp png, png_infop info, PngImage* image) {
    int colour_type = png_get_color_type(png, info);
    image->indexed = colour_type == PNG_COLOR_TYPE_PALETTE;
    if (image->indexed) {
        // Gives each index of a 1, 2 or 4-bit file its own byte without scaling it: the 1-bit byte
        // 0xB0 becomes 1, 0, 1, 1, 0, 0, 0, 0.
        png_set_packing(png);
        png_colorp palette = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &palette, &count) == 0) png_error(png, "missing palette");
        image->palette_count = count;
        for (int i = 0; i < count && i < 256; ++i)
            image->palette[i] = {palette[i].red, palette[i].green, palette[i].blue};
    } else {
        png_set_strip_16(png);
        png_set_strip_alpha(png);
        if (!(colour_type & PNG_COLOR_MASK_COLOR)) {
            // Unlike palette indices, grey samples are scaled to the full range: the 2-bit value 2
            // becomes 170, then is repeated for red, green and blue.
            png_set_expand_gray_1_2_4_to_8(png);
            png_set_gray_to_rgb(png);
        }
    }
    png_set_interlace_handling(png);
    // Must follow every transformation above, since it settles the row size that decode compares
    // with its own.
    png_read_update_info(png, info);
}

// Runs under the setjmp of png_read_memory; any libpng error leaves it by a jump and not by a
// return. The row table is therefore handed out through rows as soon as it exists, so the caller
// can free it either way.
bool decode(png_structp png, png_infop info, PngImage* image, png_bytep* volatile* rows) {
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    choose_output(png, info, image);
    size_t channels = image->indexed ? 1 : 3;
    // libpng writes this many bytes a row into the buffer sized below, so a different figure would
    // overrun it or leave gaps. An RGB picture 640 wide must give 1920.
    if (png_get_rowbytes(png, info) != width * channels) png_error(png, "unexpected row layout");
    image->width = static_cast<int>(width);
    image->height = static_cast<int>(height);
    // The row table points into this vector, so it must not be resized once the table is filled.
    image->pixels.resize(size_t{width} * height * channels);
    auto* row_table = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!row_table) png_error(png, "out of memory");
    *rows = row_table;
    for (png_uint_32 y = 0; y < height; ++y)
        row_table[y] = image->pixels.data() + size_t{y} * width * channels;
    png_read_image(png, row_table);
    // Reads the chunks after the pixels, so a file cut off before its end chunk fails although all
    // rows were decoded.
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool png_read_memory(const void* data, size_t size, PngImage* image, std::string* error) {
    *image = PngImage{};
    // The length test comes first because the signature check reads eight bytes.
    if (size < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0) {
        set_error(error, "not a PNG file");
        return false;
    }
    PngCall call{};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &call, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        // Serves both failures: png itself may be null here, which libpng accepts.
        png_destroy_read_struct(&png, nullptr, nullptr);
        set_error(error, "out of memory");
        return false;
    }
    // Starts at 0 so that libpng reads the signature again itself.
    MemoryReader reader{static_cast<const uint8_t*>(data), size, 0};
    // Locals changed between setjmp and a longjmp have no defined value afterwards unless they are
    // volatile; this one and ok are both needed after the jump.
    png_bytep* volatile rows = nullptr;
    volatile bool ok = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &reader, read_from_memory);
        png_set_user_limits(png, PNG_MAX_SIDE, PNG_MAX_SIDE);
        ok = decode(png, info, image, &rows);
    }
    std::free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    // A failure part way leaves a size, a palette and some rows behind, so the image is emptied
    // again.
    if (!ok) {
        *image = PngImage{};
        set_error(error, call.message[0] ? call.message : "damaged PNG file");
    }
    return ok;
}

bool png_read_file(const char* host_path, PngImage* image, std::string* error) {
    *image = PngImage{};
    FILE* f = std::fopen(host_path, "rb");
    if (!f) {
        set_error(error, std::strerror(errno));
        return false;
    }
    std::vector<uint8_t> data;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.insert(data.end(), chunk, chunk + n);
    // fread returns 0 both at the end of the file and on an error, so the two are told apart here,
    // before the stream is closed. An empty file passes and is then refused as not a PNG.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        set_error(error, "read error");
        return false;
    }
    return png_read_memory(data.data(), data.size(), image, error);
}

namespace {

// What the two public encoders hand to encode. True-colour jobs leave palette null and
// palette_count 0.
struct EncodeJob {
    int width, height;
    const uint8_t* pixels;
    size_t stride;
    int colour_type;
    int bit_depth;
    const PngColour* palette;
    int palette_count;
};

// Relies on its callers for a size in range and at most 256 palette entries. The PNG is appended
// to out as libpng produces it, so after a failure out may hold part of a file and only the result
// tells.
bool encode(const EncodeJob& job, std::vector<uint8_t>* out, std::string* error) {
    PngCall call{};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &call, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        set_error(error, "out of memory");
        return false;
    }
    // Allocated before setjmp and not changed after it, so unlike the reader's table it needs no
    // volatile. If it is null, setjmp is skipped and the empty message is reported as out of
    // memory.
    auto** rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * job.height));
    volatile bool ok = false;
    if (rows && setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, out, write_to_vector, flush_nothing);
        png_set_compression_level(png, 9);
        png_set_IHDR(png, info, job.width, job.height, job.bit_depth, job.colour_type, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (job.colour_type == PNG_COLOR_TYPE_PALETTE) {
            png_color entries[256];
            for (int i = 0; i < job.palette_count; ++i)
                entries[i] = {job.palette[i].red, job.palette[i].green, job.palette[i].blue};
            png_set_PLTE(png, info, entries, job.palette_count);
        }
        png_write_info(png, info);
        // The input has one index a byte; packing joins them, so the 4-bit indices 3 and 10 are
        // written as 0x3A.
        if (job.bit_depth < 8) png_set_packing(png);
        for (int y = 0; y < job.height; ++y)
            rows[y] = const_cast<png_bytep>(job.pixels + size_t(y) * job.stride);
        png_write_image(png, rows);
        png_write_end(png, nullptr);
        ok = true;
    }
    std::free(rows);
    png_destroy_write_struct(&png, &info);
    if (!ok) set_error(error, call.message[0] ? call.message : "out of memory");
    return ok;
}

// The same limit a side applies as when reading, so a picture written here is not refused for its
// sides when read back.
bool check_size(int width, int height, std::string* error) {
    if (width > 0 && height > 0 && width <= PNG_MAX_SIDE && height <= PNG_MAX_SIDE) return true;
    set_error(error, "picture size out of range");
    return false;
}

// Written as every output is: a failed write leaves what stood at the path.
bool write_host_file(const char* host_path, const std::vector<uint8_t>& data, std::string* error) {
    // Cleared so that a failure which sets no errno is not explained by one left from an earlier
    // call.
    errno = 0;
    if (write_file_safely(host_path, data.data(), data.size())) return true;
    set_error(error, errno ? std::strerror(errno) : "write error");
    return false;
}

}  // namespace

bool png_encode_indexed(int width, int height, const uint8_t* pixels, size_t stride, const PngColour* palette,
                        int palette_count, int bit_depth, std::vector<uint8_t>* out, std::string* error) {
    out->clear();
    if (!check_size(width, height, error)) return false;
    if (palette_count < 1 || palette_count > 256 ||
        (bit_depth != 1 && bit_depth != 2 && bit_depth != 4 && bit_depth != 8)) {
        set_error(error, "bad palette size or bit depth");
        return false;
    }
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + size_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            // An index must lie within the palette and also fit the bit depth: at depth 2, index 5
            // is refused even with 16 colours, because 5 >> 2 is not 0. Packing would otherwise
            // cut off its high bits silently.
            if (row[x] >= palette_count || (row[x] >> bit_depth) != 0) {
                set_error(error, "pixel index outside the palette");
                return false;
            }
        }
    }
    EncodeJob job{width, height, pixels, stride, PNG_COLOR_TYPE_PALETTE, bit_depth, palette, palette_count};
    return encode(job, out, error);
}

bool png_encode_rgb(int width, int height, const uint8_t* rgb, size_t stride, std::vector<uint8_t>* out,
                    std::string* error) {
    out->clear();
    if (!check_size(width, height, error)) return false;
    EncodeJob job{width, height, rgb, stride, PNG_COLOR_TYPE_RGB, 8, nullptr, 0};
    return encode(job, out, error);
}

// The whole PNG is made in memory first, so a picture that cannot be encoded never touches the
// file.
bool png_write_indexed(const char* host_path, int width, int height, const uint8_t* pixels, size_t stride,
                       const PngColour* palette, int palette_count, int bit_depth, std::string* error) {
    std::vector<uint8_t> data;
    return png_encode_indexed(width, height, pixels, stride, palette, palette_count, bit_depth, &data,
                              error) &&
           write_host_file(host_path, data, error);
}

bool png_write_rgb(const char* host_path, int width, int height, const uint8_t* rgb, size_t stride,
                   std::string* error) {
    std::vector<uint8_t> data;
    return png_encode_rgb(width, height, rgb, stride, &data, error) &&
           write_host_file(host_path, data, error);
}
