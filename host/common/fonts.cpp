// Fonts and glyphs over FreeType, with the font files found by fontconfig.
//
// A font is a face at a pixel size: the em is chosen so that the face's
// Windows cell (its OS/2 win ascent plus win descent) is the asked height,
// and stretched across so that a half-width character is the asked width,
// as the Windows font mapper does. Bold is reached by widening the outline
// by one pixel, the way Windows synthesises it for a regular face. Glyphs
// are rendered monochrome.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include <iconv.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"

namespace {

struct LoadedFace {
    std::string file;
    int index;
    FT_Face face;
};

struct Font {
    bool used;
    FT_Face face;
    FT_Size size;
    bool embolden;
    HostTextMetrics metrics;
    int height, width, weight;  // as asked
};

// A face name and the face it found, so that fontconfig is asked once a name.
struct NamedFace {
    std::string name;
    FT_Face face;
};

// Fonts deleted lately, kept with their size set up: the double-size text
// makes and deletes the same font for every character.
constexpr size_t SPARE_FONTS = 8;

struct FontState {
    FT_Library library = nullptr;
    bool fontconfig_ready = false;
    std::vector<LoadedFace> faces;  // opened once, kept for the process
    std::vector<Font> fonts;        // handle = index + 1
    std::vector<NamedFace> named;
    std::vector<Font> spare;
    iconv_t decoder = reinterpret_cast<iconv_t>(-1);
};
FontState state;

// The Windows faces and the installed fonts that stand for them: IPAGothic
// and IPAMincho keep the half- and full-width metrics of the faces they
// replace. The raster faces and the default face of a Japanese system are
// Gothic faces too.
struct FaceMapping {
    const char* windows_face;  // UTF-8
    const char* pattern;
};
const FaceMapping face_mappings[] = {
    {"ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ 明朝", "IPAMincho"}, {"Terminal", "IPAGothic"},
    {"System", "IPAGothic"},        {"", "IPAGothic"},
};
const char* FALLBACK_PATTERN = ":lang=ja";

bool is_file(const std::string& path) {
    struct stat st;
    return !path.empty() && path[0] == '/' && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// At the end of the process: the faces, FreeType and fontconfig's caches.
void release_everything() {
    for (Font& f : state.fonts)
        if (f.used) FT_Done_Size(f.size);
    for (Font& f : state.spare) FT_Done_Size(f.size);
    state.spare.clear();
    state.named.clear();
    for (LoadedFace& f : state.faces) FT_Done_Face(f.face);
    if (state.library) FT_Done_FreeType(state.library);
    if (state.fontconfig_ready) FcFini();
    if (state.decoder != reinterpret_cast<iconv_t>(-1)) iconv_close(state.decoder);
    state.fonts.clear();
    state.faces.clear();
}

// The file that fontconfig matches to the pattern, or false.
bool match_pattern(const char* text, std::string* file, int* index) {
    if (!state.fontconfig_ready) state.fontconfig_ready = FcInit();
    if (!state.fontconfig_ready) return false;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(text));
    if (!pattern) return false;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* path = nullptr;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (ok) {
        *file = reinterpret_cast<const char*>(path);
        *index = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, index);
    }
    FcPatternDestroy(match);
    return ok;
}

FT_Face open_face(const std::string& file, int index) {
    for (const LoadedFace& f : state.faces)
        if (f.file == file && f.index == index) return f.face;
    FT_Face face = nullptr;
    if (FT_New_Face(state.library, file.c_str(), index, &face) != 0) return nullptr;
    state.faces.push_back({file, index, face});
    return face;
}

// The face the request names: a file, a known Windows face, or a pattern.
FT_Face find_face(const char* utf8) {
    std::string file;
    int index = 0;
    if (is_file(utf8)) {
        if (FT_Face face = open_face(utf8, 0)) return face;
    }
    const char* pattern = utf8;
    for (const FaceMapping& m : face_mappings)
        if (std::strcmp(m.windows_face, utf8) == 0) pattern = m.pattern;
    for (const char* p : {pattern, FALLBACK_PATTERN}) {
        if (match_pattern(p, &file, &index))
            if (FT_Face face = open_face(file, index)) return face;
    }
    return nullptr;
}

FT_Face face_for(const char* sjis_face) {
    char utf8[256];
    host_sjis_to_utf8(sjis_face ? sjis_face : "", utf8, sizeof utf8);
    for (const NamedFace& n : state.named)
        if (n.name == utf8) return n.face;
    FT_Face face = find_face(utf8);
    if (face) state.named.push_back({utf8, face});
    return face;
}

bool take_spare(FT_Face face, const HostFontRequest& r, Font* out) {
    for (size_t i = 0; i < state.spare.size(); ++i) {
        const Font& f = state.spare[i];
        if (f.face == face && f.height == r.height && f.width == r.width && f.weight == r.weight) {
            *out = f;
            out->used = true;
            state.spare.erase(state.spare.begin() + long(i));
            return true;
        }
    }
    return false;
}

// Font units of the cell (win ascent + win descent) and of its ascent.
void cell_units(FT_Face face, long* cell, long* ascent) {
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        *ascent = os2->usWinAscent;
        *cell = os2->usWinAscent + os2->usWinDescent;
    } else {
        *ascent = face->ascender;
        *cell = face->ascender - face->descender;
    }
    if (*cell <= 0) *cell = face->units_per_EM, *ascent = face->units_per_EM * 4 / 5;
}

// The unscaled advance of a character, or half an em when the face lacks it.
long advance_units(FT_Face face, FT_ULong code) {
    FT_UInt glyph = FT_Get_Char_Index(face, code);
    if (glyph && FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) == 0) return face->glyph->advance.x;
    return face->units_per_EM / 2;
}

bool set_up_size(Font& font, const HostFontRequest& request) {
    FT_Face face = font.face;
    long cell, ascent;
    cell_units(face, &cell, &ascent);
    int height = request.height > 0 ? request.height : 16;
    long half = advance_units(face, '0'), full = advance_units(face, 0x3042);  // "0", "あ"
    if (half <= 0) half = face->units_per_EM / 2;
    FT_F26Dot6 y_ppem = FT_F26Dot6(double(height) * face->units_per_EM * 64 / cell);
    FT_F26Dot6 x_ppem = y_ppem;
    if (request.width > 0) x_ppem = FT_F26Dot6(double(request.width) * face->units_per_EM * 64 / half);
    if (FT_New_Size(face, &font.size) != 0) return false;
    FT_Activate_Size(font.size);
    if (FT_Set_Char_Size(face, x_ppem, y_ppem, 72, 72) != 0) return false;
    double x_scale = double(x_ppem) / 64 / face->units_per_EM;
    font.metrics.height = height;
    font.metrics.ascent = int(double(ascent) * height / cell + 0.5);
    font.metrics.average_width = request.width > 0 ? request.width : int(half * x_scale + 0.5);
    font.metrics.max_width = int(full * x_scale + 0.5);
    font.embolden = request.weight >= 600 && !(face->style_flags & FT_STYLE_FLAG_BOLD);
    return true;
}

Font* font_of(HostFont handle) {
    if (handle == 0 || handle > state.fonts.size() || !state.fonts[handle - 1].used) return nullptr;
    return &state.fonts[handle - 1];
}

// The code point of one Shift-JIS character, or 0 when it does not decode.
uint32_t decode_sjis(const char* sjis, size_t length) {
    if (length == 1 && static_cast<uint8_t>(sjis[0]) < 0x80) return static_cast<uint8_t>(sjis[0]);
    if (state.decoder == reinterpret_cast<iconv_t>(-1)) state.decoder = iconv_open("UTF-32LE", "CP932");
    if (state.decoder == reinterpret_cast<iconv_t>(-1)) return 0;
    iconv(state.decoder, nullptr, nullptr, nullptr, nullptr);
    char in[2] = {sjis[0], length > 1 ? sjis[1] : '\0'};
    char out[8] = {};
    char* src = in;
    char* dst = out;
    size_t src_left = length > 1 ? 2 : 1, dst_left = sizeof out;
    if (iconv(state.decoder, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1) || src_left != 0 ||
        dst != out + 4)
        return 0;
    return uint32_t(uint8_t(out[0])) | uint32_t(uint8_t(out[1])) << 8 | uint32_t(uint8_t(out[2])) << 16 |
           uint32_t(uint8_t(out[3])) << 24;
}

void copy_bitmap(const FT_GlyphSlot slot, int ascent, uint8_t* mask) {
    const FT_Bitmap& bitmap = slot->bitmap;
    int left = slot->bitmap_left, top = ascent - slot->bitmap_top;
    for (unsigned r = 0; r < bitmap.rows; ++r) {
        int y = top + int(r);
        if (y < 0 || y >= HOST_GLYPH_SIZE) continue;
        const uint8_t* row = bitmap.buffer + long(r) * bitmap.pitch;
        for (unsigned c = 0; c < bitmap.width; ++c) {
            int x = left + int(c);
            if (x < 0 || x >= HOST_GLYPH_SIZE) continue;
            if (row[c >> 3] & (0x80 >> (c & 7))) mask[y * HOST_GLYPH_SIZE + x] = 1;
        }
    }
}

// The box drawn for a character that has no glyph, when the face's own
// missing glyph is blank: the outline of the character's cell, inset by one.
void draw_missing_box(const Font& font, size_t length, uint8_t* mask) {
    int w = (length > 1 ? font.metrics.max_width : font.metrics.average_width) - 1;
    int h = font.metrics.height - 1;
    if (w > HOST_GLYPH_SIZE - 1) w = HOST_GLYPH_SIZE - 1;
    if (h > HOST_GLYPH_SIZE - 1) h = HOST_GLYPH_SIZE - 1;
    for (int x = 1; x < w; ++x) mask[1 * HOST_GLYPH_SIZE + x] = mask[(h - 1) * HOST_GLYPH_SIZE + x] = 1;
    for (int y = 1; y < h; ++y) mask[y * HOST_GLYPH_SIZE + 1] = mask[y * HOST_GLYPH_SIZE + w - 1] = 1;
}

}  // namespace

HostFont host_create_font(const HostFontRequest* request) {
    if (!state.library) {
        if (FT_Init_FreeType(&state.library) != 0) return 0;
        std::atexit(release_everything);
    }
    FT_Face face = face_for(request->face);
    if (!face) return 0;
    Font font{true, face, nullptr, false, {}, request->height, request->width, request->weight};
    if (!take_spare(face, *request, &font) && !set_up_size(font, *request)) {
        if (font.size) FT_Done_Size(font.size);
        return 0;
    }
    for (size_t i = 0; i < state.fonts.size(); ++i) {
        if (!state.fonts[i].used) {
            state.fonts[i] = font;
            return HostFont(i + 1);
        }
    }
    state.fonts.push_back(font);
    return HostFont(state.fonts.size());
}

void host_delete_font(HostFont handle) {
    Font* font = font_of(handle);
    if (!font) return;
    if (state.spare.size() == SPARE_FONTS) {
        FT_Done_Size(state.spare.front().size);
        state.spare.erase(state.spare.begin());
    }
    state.spare.push_back(*font);
    *font = Font{};
}

void host_font_metrics(HostFont handle, HostTextMetrics* out) {
    Font* font = font_of(handle);
    *out = font ? font->metrics : HostTextMetrics{16, 14, 8, 16};
}

void host_render_glyph(HostFont handle, const char* sjis, size_t length,
                       uint8_t mask[HOST_GLYPH_SIZE * HOST_GLYPH_SIZE]) {
    std::memset(mask, 0, HOST_GLYPH_SIZE * HOST_GLYPH_SIZE);
    Font* font = font_of(handle);
    if (!font || length == 0) return;
    uint32_t code = decode_sjis(sjis, length);
    FT_Face face = font->face;
    FT_Activate_Size(font->size);
    FT_UInt glyph = code ? FT_Get_Char_Index(face, code) : 0;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) != 0) return;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && font->embolden)
        FT_Outline_EmboldenXY(&slot->outline, 64, 0);
    bool blank = slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points == 0;
    if (glyph == 0 && blank) {
        draw_missing_box(*font, length, mask);
        return;
    }
    if (blank || FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return;
    copy_bitmap(slot, font->metrics.ascent, mask);
}
