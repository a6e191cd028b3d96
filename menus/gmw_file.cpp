// Graphical menu files: the header's fields and the checks of the blocks.
#include "menus/gmw_file.h"

#include <cstring>
#include <vector>

#include "display/frame_buffer.h"
#include "resources/block_codec.h"
#include "resources/little_endian.h"

namespace {

// The fields of a button record in file order.
int16_t GmwButton::*const button_fields[] = {&GmwButton::id,          &GmwButton::x,      &GmwButton::y,
                                             &GmwButton::width,       &GmwButton::height, &GmwButton::look,
                                             &GmwButton::second_look, &GmwButton::left,   &GmwButton::right,
                                             &GmwButton::up,          &GmwButton::down};
// Eleven two-byte fields make the 22 bytes of a record. A field added or dropped here alone stops
// the build instead of shifting every field after it.
static_assert(sizeof button_fields / sizeof button_fields[0] * 2 == GMW_BUTTON_SIZE);

int16_t GmwHeader::*const head_fields[] = {
    &GmwHeader::initial,       &GmwHeader::menu_width,      &GmwHeader::menu_height,
    &GmwHeader::default_x,     &GmwHeader::default_y,       &GmwHeader::cancel_allowed,
    &GmwHeader::cancel_result, &GmwHeader::outside_allowed, &GmwHeader::outside_result};
// Nine fields of two bytes end at byte 18, where the button records begin.
static_assert(sizeof head_fields / sizeof head_fields[0] * 2 == GMW_BUTTONS_OFFSET);

}  // namespace

// Takes each number from its offset, so padding in the structs has no effect on the file format.
// Nothing is judged here: negative or oversized values pass through, and the caller must supply
// all 540 bytes.
void parse_gmw_header(const uint8_t bytes[GMW_HEADER_SIZE], GmwHeader* out) {
    *out = GmwHeader{};
    int n = 0;
    for (auto field : head_fields) out->*field = get_i16(bytes + 2 * n++);
    for (int b = 0; b < GMW_BUTTONS; ++b) {
        // Record 2 starts at 18 + 22 * 2 = 62; its height, the fifth field, is read at 62 + 8 =
        // 70.
        const uint8_t* record = bytes + GMW_BUTTONS_OFFSET + GMW_BUTTON_SIZE * b;
        int f = 0;
        for (auto field : button_fields) out->buttons[b].*field = get_i16(record + 2 * f++);
    }
    for (int c = 0; c < GMW_BUTTONS; ++c) {
        const uint8_t* entry = bytes + GMW_CAPTIONS_OFFSET + 4 * c;
        out->captions[c] = GmwCaption{get_i16(entry), get_i16(entry + 2)};
    }
    out->caption_size = get_u16(bytes + GMW_CAPTION_SIZE_OFFSET);
    for (int p = 0; p < GMW_PICTURES; ++p)
        out->picture_sizes[p] = get_u16(bytes + GMW_PICTURE_SIZES_OFFSET + 2 * p);
}

// Walks the same field tables as the parser, so the order of reading and writing cannot drift
// apart.
void write_gmw_header(const GmwHeader& header, uint8_t bytes[GMW_HEADER_SIZE]) {
    // Bytes 434 to 505 are written nowhere below, so this clearing is what gives them a value.
    std::memset(bytes, 0, GMW_HEADER_SIZE);
    int n = 0;
    for (auto field : head_fields) put_i16(bytes + 2 * n++, header.*field);
    for (int b = 0; b < GMW_BUTTONS; ++b) {
        uint8_t* record = bytes + GMW_BUTTONS_OFFSET + GMW_BUTTON_SIZE * b;
        int f = 0;
        for (auto field : button_fields) put_i16(record + 2 * f++, header.buttons[b].*field);
    }
    for (int c = 0; c < GMW_BUTTONS; ++c) {
        put_i16(bytes + GMW_CAPTIONS_OFFSET + 4 * c, header.captions[c].id);
        put_i16(bytes + GMW_CAPTIONS_OFFSET + 4 * c + 2, header.captions[c].offset);
    }
    put_u16(bytes + GMW_CAPTION_SIZE_OFFSET, header.caption_size);
    for (int p = 0; p < GMW_PICTURES; ++p)
        put_u16(bytes + GMW_PICTURE_SIZES_OFFSET + 2 * p, header.picture_sizes[p]);
}

// The end mark may be absent: with all 16 records in use the bound stops the search. Ids 5, 9,
// GMW_END_ID give 2, whatever the later records hold.
int gmw_button_count(const GmwHeader& header) {
    int count = 0;
    while (count < GMW_BUTTONS && header.buttons[count].id != GMW_END_ID) ++count;
    return count;
}

// An absent picture shares its offset with the next block, so only its size tells whether it
// exists. Captions of 100 bytes and pictures of 0 and 200 bytes put pictures 0 and 1 both at 640
// and picture 2 at 840.
GmwLayout gmw_layout(const GmwHeader& header) {
    GmwLayout layout{};
    size_t at = GMW_HEADER_SIZE;
    layout.caption_offset = at;
    at += header.caption_size;
    for (int p = 0; p < GMW_PICTURES; ++p) {
        layout.picture_offsets[p] = at;
        at += header.picture_sizes[p];
    }
    layout.end = at;
    return layout;
}

bool check_gmw_picture(const uint8_t* block, size_t size, std::string* error) {
    uint16_t decoded_size = block_decoded_size(block, size);
    if (decoded_size == 0) {
        *error = "is no compressed block";
        return false;
    }
    // The scratch buffer has the size the block claims, and a decoder result of any other length
    // is refused.
    std::vector<uint8_t> decoded(decoded_size);
    if (decode_block(decoded.data(), decoded.size(), block, size) != decoded_size) {
        *error = "does not decode";
        return false;
    }
    // Width and height are read from the decoded bytes next, so these must be there first.
    if (decoded_size < sizeof(PixelBlock)) {
        *error = "is too short for a picture";
        return false;
    }
    int width = get_i16(decoded.data()), height = get_i16(decoded.data() + 2);
    // Negative sizes are turned away before they enter the size calculation. Spare bytes after the
    // pixels are accepted; only too few are a fault.
    if (width < 0 || height < 0 || pixel_block_size(width, height) > decoded_size) {
        *error = "has a size its pixels do not fill";
        return false;
    }
    return true;
}

// The result points into block and is valid only as long as block is.
const char* gmw_caption_text(const char* block, size_t size, int offset) {
    if (!block || offset < 0 || static_cast<size_t>(offset) >= size) return nullptr;
    const char* text = block + offset;
    // The search stays inside the block: size 10 and offset 7 leave three bytes to look at.
    if (!std::memchr(text, 0, size - static_cast<size_t>(offset))) return nullptr;
    return text;
}

// The layout is held against the file size before any picture is touched, so each block handed on
// lies inside data. Bytes after the last block are tolerated.
bool check_gmw_file(const uint8_t* data, size_t size, std::string* error) {
    if (size < GMW_HEADER_SIZE) {
        *error = "the file is shorter than its header";
        return false;
    }
    GmwHeader header;
    parse_gmw_header(data, &header);
    GmwLayout layout = gmw_layout(header);
    if (layout.end > size) {
        *error = "the file ends before its blocks";
        return false;
    }
    for (int p = 0; p < GMW_PICTURES; ++p) {
        if (header.picture_sizes[p] == 0) continue;
        std::string why;
        if (!check_gmw_picture(data + layout.picture_offsets[p], header.picture_sizes[p], &why)) {
            *error = "picture " + std::to_string(p) + " " + why;
            return false;
        }
    }
    return true;
}
