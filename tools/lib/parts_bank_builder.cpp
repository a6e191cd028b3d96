// Parts banks: each part's PixelBlock compressed as a long-header block.
#include "tools/lib/parts_bank_builder.h"

#include <algorithm>

#include "resources/block_codec.h"
#include "resources/little_endian.h"
#include "resources/parts_bank.h"

// Bytes 6 and 7 stay zero from the vector's initialisation. A key of -1 is stored as 0xFFFF, which
// read_parts_bank turns back into -1.
std::vector<uint8_t> part_pixel_block(const BankPart& part) {
    std::vector<uint8_t> block(8 + part.pixels.size());
    put_u16(&block[0], static_cast<uint16_t>(part.width));
    put_u16(&block[2], static_cast<uint16_t>(part.height));
    put_u16(&block[4], static_cast<uint16_t>(part.key));
    std::copy(part.pixels.begin(), part.pixels.end(), block.begin() + 8);
    return block;
}

// Each part goes into the data area as its id, a transparency byte and the packed block, and the
// table keeps the offset where it starts. If the first part packs to 100 bytes, the second starts
// at offset 102.
std::vector<uint8_t> build_parts_bank(const std::vector<BankPart>& parts, std::string* error) {
    if (parts.size() > PARTS_BANK_ENTRIES) {
        *error = "a bank holds at most 64 parts";
        return {};
    }
    std::vector<uint8_t> file(PARTS_BANK_HEADER_SIZE, 0);
    // Every entry starts as the end mark, so a reader stops after the last part that gets an
    // offset below.
    for (int i = 0; i < PARTS_BANK_ENTRIES; ++i)
        put_u16(&file[PARTS_BANK_TABLE_OFFSET + 2 * i], PARTS_BANK_TABLE_END);
    std::vector<uint8_t> area;
    for (size_t i = 0; i < parts.size(); ++i) {
        const BankPart& part = parts[i];
        std::vector<uint8_t> block = part_pixel_block(part);
        // The pixel count must match width times height, since the block stores no count of its
        // own.
        if (part.id < 0 || part.id > 255 || block.size() > BLOCK_MAX_DECODED_SIZE ||
            part.pixels.size() != size_t(part.width) * part.height) {
            *error = "part " + std::to_string(part.id) + " has a bad id or size";
            return {};
        }
        // The buffer has the encoder's upper bound; only the first n bytes are used and copied.
        std::vector<uint8_t> packed(block_encode_bound(block.size()));
        size_t n = encode_block(packed.data(), packed.size(), block.data(), block.size(), BLOCK_LONG,
                                BLOCK_COMPRESSED);
        // Checked before the offset is stored: one equal to the end mark would be read as the end
        // of the table and hide this part and those after it.
        if (area.size() >= PARTS_BANK_TABLE_END) {
            *error = "the parts take more than 65535 bytes";
            return {};
        }
        put_u16(&file[PARTS_BANK_TABLE_OFFSET + 2 * i], static_cast<uint16_t>(area.size()));
        area.push_back(static_cast<uint8_t>(part.id));
        area.push_back(part.transparent ? 1 : 0);
        area.insert(area.end(), packed.begin(), packed.begin() + long(n));
    }
    // The last part may start below the mark and still run past what the 16-bit size field can
    // hold.
    if (area.size() > 0xFFFF) {
        *error = "the parts take more than 65535 bytes";
        return {};
    }
    put_u16(&file[PARTS_BANK_SIZE_OFFSET], static_cast<uint16_t>(area.size()));
    file.insert(file.end(), area.begin(), area.end());
    return file;
}

// On failure, parts keeps the entries read before the bad one, so callers must go by the result.
bool read_parts_bank(const uint8_t* file, size_t size, std::vector<BankPart>* parts, std::string* error) {
    parts->clear();
    if (size < PARTS_BANK_HEADER_SIZE) {
        *error = "not a parts bank (too short for its header)";
        return false;
    }
    size_t area_size = get_u16(file + PARTS_BANK_SIZE_OFFSET);
    // Bytes after the data area are allowed and ignored.
    if (PARTS_BANK_HEADER_SIZE + area_size > size) {
        *error = "not a parts bank, or one cut short (its header gives a longer data area)";
        return false;
    }
    const uint8_t* area = file + PARTS_BANK_HEADER_SIZE;
    for (int i = 0; i < PARTS_BANK_ENTRIES; ++i) {
        uint16_t offset = get_u16(file + PARTS_BANK_TABLE_OFFSET + 2 * i);
        if (offset == PARTS_BANK_TABLE_END) break;
        // The id and transparency byte must lie inside the area; this also keeps room below from
        // wrapping round.
        if (size_t{offset} + 2 > area_size) {
            *error = "entry " + std::to_string(i) + " lies outside the data area";
            return false;
        }
        const uint8_t* block = area + offset + 2;
        // The table gives no block lengths, so the decoder may look as far as the end of the area,
        // later entries included.
        size_t room = area_size - offset - 2;
        uint16_t n = block_decoded_size(block, room);
        std::vector<uint8_t> decoded(n);
        // Fewer than 8 decoded bytes could not hold the width, height and key read next.
        if (n < 8 || decode_block(decoded.data(), n, block, room) != n) {
            *error = "entry " + std::to_string(i) + " holds a damaged block";
            return false;
        }
        BankPart part{area[offset],
                      area[offset + 1] != 0,
                      int16_t(get_u16(&decoded[0])),
                      int16_t(get_u16(&decoded[2])),
                      int16_t(get_u16(&decoded[4])),
                      {}};
        // Negative sizes are ruled out first, as the cast to size_t would make them huge. A 16 ×
        // 10 picture needs 168 decoded bytes; a longer block is accepted and its surplus dropped.
        if (part.width < 0 || part.height < 0 || 8 + size_t(part.width) * part.height > decoded.size()) {
            *error = "entry " + std::to_string(i) + " has a picture larger than its block";
            return false;
        }
        part.pixels.assign(decoded.begin() + 8, decoded.begin() + 8 + long(part.width) * part.height);
        parts->push_back(std::move(part));
    }
    return true;
}
