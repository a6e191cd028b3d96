// Graphical menu files: captions laid out in a block, pictures as compressed
// pixel blocks, and the reverse.
#include "tools/lib/gmw_builder.h"

#include <cstring>

#include "display/frame_buffer.h"
#include "resources/block_codec.h"
#include "resources/little_endian.h"

namespace {

std::vector<uint8_t> encode_picture(const GmwPicture& picture, std::string* error) {
    size_t size = pixel_block_size(picture.width, picture.height);
    if (picture.width > 0x7FFF || picture.height > 0x7FFF || size > BLOCK_MAX_DECODED_SIZE) {
        *error = "is larger than a block holds (65535 bytes with its 8-byte head)";
        return {};
    }
    std::vector<uint8_t> raw(size, 0);
    PixelBlock head{static_cast<int16_t>(picture.width), static_cast<int16_t>(picture.height),
                    static_cast<int16_t>(picture.key), 0};
    const int16_t words[4] = {head.width, head.height, head.key, head.zero};
    for (int i = 0; i < 4; ++i) put_u16(raw.data() + 2 * i, static_cast<uint16_t>(words[i]));
    std::memcpy(raw.data() + sizeof(PixelBlock), picture.pixels.data(),
                std::min(picture.pixels.size(), size - sizeof(PixelBlock)));
    std::vector<uint8_t> block(block_encode_bound(raw.size()));
    size_t n = encode_block(block.data(), block.size(), raw.data(), raw.size(), BLOCK_LONG, BLOCK_COMPRESSED);
    block.resize(n);
    if (n > 0xFFFF) {
        *error = "does not compress into 65535 bytes";
        return {};
    }
    return block;
}

}  // namespace

std::vector<uint8_t> build_gmw_file(const GmwMenu& menu, std::string* error) {
    GmwHeader header = menu.header;
    if (menu.captions.size() > static_cast<size_t>(GMW_BUTTONS)) {
        *error = "more than 16 captions";
        return {};
    }
    std::string block;
    for (int c = 0; c < GMW_BUTTONS; ++c) header.captions[c] = GmwCaption{0, 0};
    for (size_t c = 0; c < menu.captions.size(); ++c) {
        const std::string& text = menu.captions[c].text;
        std::string entry = text + '\0';
        size_t at = block.find(entry);
        // A text found inside another must start there, not in its middle.
        while (at != std::string::npos && at != 0 && block[at - 1] != '\0') at = block.find(entry, at + 1);
        if (at == std::string::npos) {
            at = block.size();
            block += entry;
        }
        if (block.size() > 0x7FFF) {
            *error = "the captions take more than 32767 bytes";
            return {};
        }
        header.captions[c] = GmwCaption{menu.captions[c].id, static_cast<int16_t>(at)};
    }
    header.caption_size = static_cast<uint16_t>(block.size());
    std::vector<uint8_t> pictures;
    for (int p = 0; p < GMW_PICTURES; ++p) {
        header.picture_sizes[p] = 0;
        if (!menu.pictures[p].present) continue;
        std::string why;
        std::vector<uint8_t> encoded = encode_picture(menu.pictures[p], &why);
        if (encoded.empty()) {
            *error = "picture " + std::to_string(p) + " " + why;
            return {};
        }
        header.picture_sizes[p] = static_cast<uint16_t>(encoded.size());
        pictures.insert(pictures.end(), encoded.begin(), encoded.end());
    }
    std::vector<uint8_t> file(GMW_HEADER_SIZE);
    write_gmw_header(header, file.data());
    file.insert(file.end(), block.begin(), block.end());
    file.insert(file.end(), pictures.begin(), pictures.end());
    return file;
}

bool read_gmw_file(const uint8_t* data, size_t size, GmwMenu* menu, std::string* error) {
    if (!check_gmw_file(data, size, error)) return false;
    *menu = GmwMenu{};
    parse_gmw_header(data, &menu->header);
    GmwLayout layout = gmw_layout(menu->header);
    const char* block = reinterpret_cast<const char*>(data + layout.caption_offset);
    // Entries up to the last one in use; an entry whose offset finds no text
    // keeps an empty one.
    int used = 0;
    for (int c = 0; c < GMW_BUTTONS; ++c) {
        const GmwCaption& entry = menu->header.captions[c];
        if (entry.id != 0 || entry.offset != 0) used = c + 1;
    }
    for (int c = 0; c < used; ++c) {
        const GmwCaption& entry = menu->header.captions[c];
        const char* text = gmw_caption_text(block, menu->header.caption_size, entry.offset);
        menu->captions.push_back(GmwCaptionText{entry.id, text ? text : ""});
    }
    for (int p = 0; p < GMW_PICTURES; ++p) {
        uint16_t block_size = menu->header.picture_sizes[p];
        if (block_size == 0) continue;
        const uint8_t* source = data + layout.picture_offsets[p];
        std::vector<uint8_t> decoded(block_decoded_size(source, block_size));
        decode_block(decoded.data(), decoded.size(), source, block_size);
        GmwPicture& picture = menu->pictures[p];
        picture.present = true;
        picture.width = get_i16(decoded.data());
        picture.height = get_i16(decoded.data() + 2);
        picture.key = get_i16(decoded.data() + 4);
        size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
        picture.pixels.assign(decoded.begin() + sizeof(PixelBlock),
                              decoded.begin() + sizeof(PixelBlock) + count);
    }
    return true;
}
