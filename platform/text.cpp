// The text renderer: one current font, one glyph, the shadow shift.
#include "platform/text.h"

#include <cstdio>
#include <cstring>

#include "display/frame_buffer.h"
#include "host/host.h"
#include "resources/program.h"

// Draws Shift-JIS strings into the picture one character at a time and builds number strings in
// full-width digits. draw_text_sized splits a string into character codes, render_glyph turns each
// code into a grid of cells with the current font and its metrics, and put_glyph copies that grid
// to pixels. They share the one object text, so a glyph or number string lasts until the next one
// is made. init_text_renderer has to run before drawing, because until then select_font records a
// choice without creating a host font.
const FontDescription FontTable[FONT_COUNT] = {
    {"ＭＳ ゴシック", 16, 9, 700}, {"ＭＳ 明朝", 16, 9, 700}, {"Terminal", 18, 9, 700},
    {"System", 18, 9, 700},        {"", 18, 9, 700},
};

namespace {

// The port's own settings may name another font for each face.
constexpr const char* SETTINGS_FILE = "RIVOVORO.INI";
constexpr const char* SETTINGS_SECTION = "Port";
constexpr size_t FACE_SIZE = 256;

// Holds plain data, so that reset_text_renderer can clear it with memset. base_height keeps the
// table's height while render_glyph puts doubled values into description.
struct TextRenderer {
    FontDescription description;
    int index;
    int base_height;
    bool created;  // the renderer exists (init_text_renderer ran)
    HostFont font;
    bool metrics_stale;
    HostTextMetrics metrics;
    int shadow_shift;
    char override_face[FONT_COUNT][FACE_SIZE];  // Shift-JIS; empty: none
    Glyph glyph;
    // The longest result takes 32 bytes and a terminating zero: five fill characters, a minus and
    // ten digits, two bytes each.
    char numbers[40];
};
TextRenderer text;

// Every mask once rendered, by face, size, weight and character code: the
// host renders a character only the first time it is drawn, and a page then
// prints at the speed of copying its masks. Direct-mapped; a page of text
// holds far fewer characters than the table has slots.
struct GlyphMask {
    bool used;
    int8_t font;           // index into the font table
    int16_t height_asked;  // the description's height and width: the size
    int16_t width_asked;
    int16_t weight;
    int32_t code;
    int32_t width, height;      // the cell, as Glyph
    uint64_t ink[GLYPH_CELLS];  // bit c of row r: ink at column c
};
constexpr int GLYPH_MASK_SLOTS = 1024;
GlyphMask glyph_masks[GLYPH_MASK_SLOTS];

void forget_glyph_masks() {
    for (GlyphMask& m : glyph_masks) m.used = false;
}

bool mask_is(const GlyphMask& m, int code, const FontDescription& d) {
    return m.used && m.code == code && m.font == text.index && m.height_asked == d.height &&
           m.width_asked == d.width && m.weight == d.weight;
}

GlyphMask& mask_slot(int code, const FontDescription& d) {
    uint32_t h = static_cast<uint32_t>(code) * 2654435761u ^ static_cast<uint32_t>(d.height) * 40503u ^
                 static_cast<uint32_t>(text.index) * 97u;
    return glyph_masks[(h >> 8) % GLYPH_MASK_SLOTS];
}

void keep_mask(GlyphMask& m, const Glyph& g, const FontDescription& d) {
    m.used = true;
    m.font = static_cast<int8_t>(text.index);
    m.height_asked = static_cast<int16_t>(d.height);
    m.width_asked = static_cast<int16_t>(d.width);
    m.weight = static_cast<int16_t>(d.weight);
    m.code = g.code;
    m.width = g.width;
    m.height = g.height;
    for (int r = 0; r < GLYPH_CELLS; ++r) {
        uint64_t bits = 0;
        for (int c = 0; c < GLYPH_CELLS; ++c)
            if (g.cells[r][c] == 0) bits |= uint64_t{1} << c;
        m.ink[r] = bits;
    }
}

void expand_mask(const GlyphMask& m, Glyph* g) {
    g->width = m.width;
    g->height = m.height;
    g->code = m.code;
    for (int r = 0; r < GLYPH_CELLS; ++r)
        for (int c = 0; c < GLYPH_CELLS; ++c) g->cells[r][c] = (m.ink[r] >> c & 1) ? 0 : 1;
}

// A face from the settings wins and goes to the host unconverted; the table's UTF-8 name passes
// through host_sjis first.
const char* face_for_host(int index, const FontDescription& d) {
    if (text.override_face[index][0]) return text.override_face[index];
    return host_sjis(d.face);
}

// Replaces the host font with one made from description. The old metrics no longer fit it, so they
// are marked stale for refresh_metrics to fetch again.
void create_font() {
    if (text.font) host_delete_font(text.font);
    HostFontRequest request{face_for_host(text.index, text.description), text.description.height,
                            text.description.width, text.description.weight};
    text.font = host_create_font(&request);
    text.metrics_stale = true;
}

void read_overrides() {
    for (int i = 0; i < FONT_COUNT; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "Font%d", i);
        host_get_profile_string(SETTINGS_SECTION, key, "", text.override_face[i], FACE_SIZE, SETTINGS_FILE);
    }
}

// The stale flag lets a run of characters in one font ask the host for metrics once instead of per
// character.
void refresh_metrics() {
    if (!text.metrics_stale) return;
    host_font_metrics(text.font, &text.metrics);
    text.metrics_stale = false;
}

// Needs refresh_metrics to have run for the current font, since the cell size comes from
// text.metrics.
void rasterise(int code, int minimum_height) {
    Glyph& g = text.glyph;
    std::memset(&g, 0, sizeof g);
    char chars[2];
    size_t length;
    if (code < 256) {
        chars[0] = static_cast<char>(code);
        length = 1;
        g.width = text.metrics.average_width;
    } else {
        // The code is split back into its bytes: 0x82A0 gives 0x82 and then 0xA0.
        chars[0] = static_cast<char>(code >> 8);
        chars[1] = static_cast<char>(code);
        length = 2;
        g.width = text.metrics.max_width;
    }
    g.height = text.metrics.height > minimum_height ? text.metrics.height : minimum_height;
    // The cell array is GLYPH_CELLS square, and put_glyph loops up to width and height, so both
    // must stay within it.
    if (g.width > GLYPH_CELLS) g.width = GLYPH_CELLS;
    if (g.height > GLYPH_CELLS) g.height = GLYPH_CELLS;
    g.code = code;
    static uint8_t mask[HOST_GLYPH_SIZE * HOST_GLYPH_SIZE];
    host_render_glyph(text.font, chars, length, mask);
    // Mask rows are HOST_GLYPH_SIZE apart, not GLYPH_CELLS. The values are inverted: a nonzero
    // mask byte becomes 0, which means ink in a Glyph.
    for (int r = 0; r < GLYPH_CELLS; ++r)
        for (int c = 0; c < GLYPH_CELLS; ++c) g.cells[r][c] = mask[r * HOST_GLYPH_SIZE + c] ? 0 : 1;
}

// The glyph's top-left at (col × 8 + shadow shift, y); what falls outside the
// picture is clipped.
void put_mask(const GlyphMask& g, int col, int y, int ink, int paper) {
    int x = col * 8 + text.shadow_shift;
    int first = x < 0 ? -x : 0;
    int last = x + g.width > PICTURE_WIDTH ? PICTURE_WIDTH - x : g.width;
    for (int r = 0; r < g.height && first < last; ++r) {
        int py = y + r;
        if (py < 0) continue;
        if (py >= PICTURE_HEIGHT) break;
        uint8_t* row = pixel_ptr(x + first, py);
        if (!row) break;
        int span = last - first;
        uint64_t bits = g.ink[r] >> first;
        if (span < 64) bits &= (uint64_t{1} << span) - 1;
        if (paper == -1) {
            // Transparent paper: only the ink pixels are touched.
            for (; bits; bits &= bits - 1) row[__builtin_ctzll(bits)] = static_cast<uint8_t>(ink);
            continue;
        }
        for (int c = 0; c < span; ++c, bits >>= 1) row[c] = static_cast<uint8_t>(bits & 1 ? ink : paper);
    }
    mark_dirty(x, y, g.width, g.height);
}

}  // namespace

void reset_text_renderer() {
    forget_glyph_masks();
    if (text.font) host_delete_font(text.font);
    std::memset(&text, 0, sizeof text);
    text.description = FontTable[0];
}

void release_text_renderer() {
    forget_glyph_masks();
    if (text.font) host_delete_font(text.font);
    text.font = 0;
    text.created = false;
}

void init_text_renderer() {
    forget_glyph_masks();
    add_exit_handler(release_text_renderer);
    read_overrides();
    select_font(0);
    text.created = true;
    create_font();
}

int select_font(int index) {
    if (index < 0 || index >= FONT_COUNT) index = 0;  // a Font setting outside the table
    text.description = FontTable[index];
    text.index = index;
    text.base_height = text.description.height;
    if (text.created) create_font();
    text.metrics_stale = true;
    return index;
}

int current_font() { return text.index; }

namespace {

// The mask of a character at size 16 or 32, rendered by the host only when
// it is not kept yet.
const GlyphMask& glyph_mask(int code, int size) {
    FontDescription asked = text.description;
    if (size == 32) {
        asked.height = 2 * text.base_height;
        asked.width = 17;
    }
    GlyphMask& m = mask_slot(code, asked);
    if (mask_is(m, code, asked)) return m;
    refresh_metrics();
    if (size != 32) {
        rasterise(code, 16);
    } else {
        // Double size: a font of twice the height and width 17 for this one
        // character, then the normal font again. The cell follows the large
        // font's own metrics.
        text.description = asked;
        create_font();
        refresh_metrics();
        rasterise(code, 32);
        select_font(text.index);
    }
    keep_mask(m, text.glyph, asked);
    return m;
}

}  // namespace

const Glyph* render_glyph(int code, int size) {
    expand_mask(glyph_mask(code, size), &text.glyph);
    return &text.glyph;
}

// The mask lets a sign-extended char work: -125 becomes 0x83, a lead byte. Values 0xA0 to 0xDF are
// not lead bytes and count as single characters.
int is_sjis_lead_byte(int byte) {
    unsigned b = static_cast<unsigned>(byte) & 0xFF;
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC) ? 1 : 0;
}

void draw_text_sized(const char* s, int col, int y, int colour, int paper, int size) {
    const auto* p = reinterpret_cast<const uint8_t*>(s);
    bool shadow = colour >= 256;
    int ink = shadow ? colour & 0x0F : colour;
    int shadow_ink = (colour >> 4) & 0x0F;
    int single_step = size == 32 ? 2 : 1;
    int c = col;
    while (*p) {
        if (*p == '\\') {
            uint8_t next = p[1];
            if (next == 0) break;
            if (next == 'n') {
                c = col;
                y += 20;
                p += 2;
            } else if (next == '\\') {
                p += 1;  // the second backslash is this step's character
            } else {
                p += 2;
            }
            if (*p == 0) break;
        }
        int code = *p;
        int step = single_step;
        if (is_sjis_lead_byte(*p)) {
            if (p[1] == 0) break;  // a lead byte without its trail byte ends the text
            code = p[0] << 8 | p[1];
            step = 2 * single_step;
            p += 2;
        } else {
            p += 1;
        }
        const GlyphMask& g = glyph_mask(code, size);
        if (shadow) {
            text.shadow_shift = 1;
            put_mask(g, c, y + 1, shadow_ink, paper);
            text.shadow_shift = 0;
            put_mask(g, c, y, ink, -1);
        } else {
            put_mask(g, c, y, ink, paper);
        }
        c += step;
    }
}

void draw_text(int col, int y, int colour, int paper, const char* s) {
    draw_text_sized(s, col, y, colour, paper, 16);
    host_update_window(main_window());
}

void draw_text_large(int col, int y, int colour, int paper, const char* s) {
    draw_text_sized(s, col, y, colour, paper, 32);
    host_update_window(main_window());
}

// Writes five fill characters, an optional minus and the digits, then returns a pointer into that
// buffer. For -42 and width 5 the text ends at byte 16, so the result starts at byte 6: two fill
// characters, the minus, 4 and 2.
const char* format_number(int value, int width) {
    const char* table = SJ("０１２３４５６７８９－　");
    char* out = text.numbers;
    // The zeros left behind the last digit end the string.
    std::memset(text.numbers, 0, sizeof text.numbers);
    // Each entry of the table is two bytes: 0 to 9 are the digits, 10 the minus and 11 the fill
    // character.
    auto put = [&](int k) {
        *out++ = table[2 * k];
        *out++ = table[2 * k + 1];
    };
    for (int i = 0; i < 5; ++i) put(11);
    // In 64 bits the lowest int can be negated without overflow.
    int64_t v = value;
    if (v < 0) {
        put(10);
        v = -v;
    }
    // Every digit of the magnitude, most significant first; a value above
    // 99999 gets all of its digits.
    char digits[12];
    int n = 0;
    // The test comes last so that 0 still gives one digit.
    do {
        digits[n++] = static_cast<char>(v % 10);
        v /= 10;
    } while (v > 0);
    while (n > 0) put(digits[--n]);
    const char* end = out;
    const char* number = text.numbers + 10;
    // A number as wide as the field or wider is returned whole, never cut.
    if (width <= 0 || end - number >= 2 * width) return number;
    const char* start = end - 2 * width;
    return start < text.numbers ? text.numbers : start;  // no more than the five fill characters
}
