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

// Reads the keys Font0 to Font4. The default is an empty string, which face_for_host takes as no
// override.
void read_overrides() {
    for (int i = 0; i < FONT_COUNT; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "Font%d", i);
        host_get_profile_string(SETTINGS_SECTION, key, "", text.override_face[i], FACE_SIZE,
                                SETTINGS_FILE);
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
void put_glyph(const Glyph& g, int col, int y, int ink, int paper) {
    int x = col * 8 + text.shadow_shift;
    for (int r = 0; r < g.height; ++r) {
        int py = y + r;
        // Rows above the picture are skipped and the loop ends at the first row below it; with y =
        // -3 drawing starts at glyph row 3. Columns are treated the same way.
        if (py < 0) continue;
        if (py >= PICTURE_HEIGHT) break;
        for (int c = 0; c < g.width; ++c) {
            int px = x + c;
            if (px < 0) continue;
            if (px >= PICTURE_WIDTH) break;
            uint8_t* pixel = pixel_ptr(px, py);
            if (g.cells[r][c] == 0)
                *pixel = static_cast<uint8_t>(ink);
            else if (paper != -1)
                *pixel = static_cast<uint8_t>(paper);
        }
    }
    mark_dirty(x, y, g.width, g.height);
}

}  // namespace

void reset_text_renderer() {
    if (text.font) host_delete_font(text.font);
    std::memset(&text, 0, sizeof text);
    text.description = FontTable[0];
}

void release_text_renderer() {
    if (text.font) host_delete_font(text.font);
    // Clearing the handle keeps a later release or reset from deleting the same font twice.
    text.font = 0;
    text.created = false;
}

// The overrides are read before create_font because face_for_host looks them up there.
void init_text_renderer() {
    add_exit_handler(release_text_renderer);
    read_overrides();
    select_font(0);
    // Set after select_font, which would otherwise create the font itself and have it replaced at
    // once by the call below.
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

const Glyph* render_glyph(int code, int size) {
    refresh_metrics();
    if (size != 32) {
        rasterise(code, 16);
        return &text.glyph;
    }
    // Double size: a font of twice the height and width 17 for this one
    // character, then the normal font again. The cell follows the large
    // font's own metrics.
    text.description.height = 2 * text.base_height;
    text.description.width = 17;
    create_font();
    refresh_metrics();
    rasterise(code, 32);
    // Reloads the table's size and recreates the normal font. The finished glyph lies in
    // text.glyph, which this does not touch.
    select_font(text.index);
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
    // With colour 0x127 the ink is 7 and the shadow ink is 2.
    int ink = shadow ? colour & 0x0F : colour;
    int shadow_ink = (colour >> 4) & 0x0F;
    // Columns stay 8 pixels wide at either size, so size 32 advances 2 columns for a single-byte
    // character and 4 for a double-byte one.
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
        // Both bytes are consumed together, so a trail byte of 0x5C is not mistaken for the
        // backslash of an escape.
        if (is_sjis_lead_byte(*p)) {
            if (p[1] == 0) break;  // a lead byte without its trail byte ends the text
            code = p[0] << 8 | p[1];
            step = 2 * single_step;
            p += 2;
        } else {
            p += 1;
        }
        const Glyph* g = render_glyph(code, size);
        if (shadow) {
            // The shadow goes first and brings the paper; the ink follows with transparent paper,
            // or its cell would wipe the shadow out. The shift returns to 0 so that the ink and
            // later glyphs are not moved.
            text.shadow_shift = 1;
            put_glyph(*g, c, y + 1, shadow_ink, paper);
            text.shadow_shift = 0;
            put_glyph(*g, c, y, ink, -1);
        } else {
            put_glyph(*g, c, y, ink, paper);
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
