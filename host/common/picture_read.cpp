#include "host/common/picture_read.h"

#include <cstring>

#ifdef NOVARI_SDL_IMAGE
#include <SDL.h>
#include <SDL_image.h>
#endif

namespace {

bool is_png(const void* data, size_t size) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= 8 && std::memcmp(data, signature, 8) == 0;
}

#ifdef NOVARI_SDL_IMAGE

// An 8-bit palette surface keeps its indices and colours.
void take_indexed(SDL_Surface* s, PngImage* image) {
    const SDL_Palette* palette = s->format->palette;
    image->indexed = true;
    image->palette_count = palette->ncolors < 256 ? palette->ncolors : 256;
    for (int c = 0; c < image->palette_count; ++c)
        image->palette[c] = {palette->colors[c].r, palette->colors[c].g, palette->colors[c].b};
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&image->pixels[size_t(y) * s->w], static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch,
                    size_t(s->w));
}

bool take_rgb(SDL_Surface* s, PngImage* image, std::string* error) {
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    if (!rgb) return *error = SDL_GetError(), false;
    image->pixels.resize(image->pixels.size() * 3);
    for (int y = 0; y < rgb->h; ++y)
        std::memcpy(&image->pixels[size_t(y) * rgb->w * 3],
                    static_cast<const uint8_t*>(rgb->pixels) + size_t(y) * rgb->pitch, size_t(rgb->w) * 3);
    SDL_FreeSurface(rgb);
    return true;
}

bool read_with_sdl_image(const void* data, size_t size, const char* name, PngImage* image, std::string* error) {
    if (size > size_t(INT32_MAX)) return *error = "too large", false;
    const char* dot = name ? std::strrchr(name, '.') : nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    SDL_Surface* s = rw ? IMG_LoadTyped_RW(rw, 1, dot ? dot + 1 : "") : nullptr;
    if (!s) return *error = std::string("not a picture this program reads (") + IMG_GetError() + ")", false;
    bool ok = true;
    if (s->w <= 0 || s->h <= 0 || s->w > PNG_MAX_SIDE || s->h > PNG_MAX_SIDE) {
        *error = "a picture of " + std::to_string(s->w) + " x " + std::to_string(s->h) + " is too large";
        ok = false;
    } else {
        image->width = s->w;
        image->height = s->h;
        image->pixels.assign(size_t(s->w) * s->h, 0);
        if (s->format->palette && s->format->BitsPerPixel == 8 && !SDL_MUSTLOCK(s))
            take_indexed(s, image);
        else
            ok = take_rgb(s, image, error);
    }
    SDL_FreeSurface(s);
    return ok;
}

#endif

}  // namespace

bool picture_read_memory(const void* data, size_t size, const char* name, PngImage* image, std::string* error) {
    std::string why;
    *image = PngImage{};
    if (is_png(data, size)) return png_read_memory(data, size, image, error);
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
