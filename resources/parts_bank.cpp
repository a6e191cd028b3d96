// Parts banks in their slots. The bank's bytes are outside data: every entry
// offset, block and decoded picture is checked against what was read.
#include "resources/parts_bank.h"

#include <cstring>

#include "display/frame_buffer.h"
#include "resources/block_codec.h"
#include "resources/little_endian.h"
#include "resources/memory.h"
#include "resources/program.h"
#include "resources/resource.h"

namespace {

struct BankSlot {
    uint16_t table[PARTS_BANK_ENTRIES];
    uint8_t* data;  // null: the slot is empty
    size_t size;
};

struct PartsBanks {
    BankSlot slots[PARTS_BANK_SLOTS];
};
PartsBanks banks;

bool valid_slot(int slot) { return slot >= 0 && slot < PARTS_BANK_SLOTS; }

// The entry with the id, or null: the first in table order wins, and the
// table ends at 0xFFFF. Entries whose offset leaves no room for their two
// bytes are passed over.
const uint8_t* find_entry(const BankSlot& bank, int id, size_t* room) {
    for (int i = 0; i < PARTS_BANK_ENTRIES; ++i) {
        uint16_t offset = bank.table[i];
        if (offset == PARTS_BANK_TABLE_END) return nullptr;
        if (size_t{offset} + 2 > bank.size) continue;
        if (bank.data[offset] == id) {
            *room = bank.size - offset;
            return bank.data + offset;
        }
    }
    return nullptr;
}

// A decoded PixelBlock whose rows lie inside what was decoded.
bool valid_block(const uint8_t* block, size_t size) {
    if (size < sizeof(PixelBlock)) return false;
    int width = get_i16(block), height = get_i16(block + 2);
    if (width < 0 || height < 0) return false;
    return pixel_block_size(width, height) <= size;
}

}  // namespace

void reset_parts_banks() {
    for (int slot = 0; slot < PARTS_BANK_SLOTS; ++slot) free_parts_bank(slot);
}

int load_parts_bank(int slot, const char* path) {
    if (!valid_slot(slot)) return -1;
    add_exit_handler(free_all_parts_banks);
    free_parts_bank(slot);
    FILE* f = open_resource(path, "rb");
    uint8_t header[PARTS_BANK_HEADER_SIZE] = {};
    size_t got = std::fread(header, 1, sizeof header, f);
    (void)got;  // a short file leaves zeros: an empty table and an empty area
    BankSlot& bank = banks.slots[slot];
    for (int i = 0; i < PARTS_BANK_ENTRIES; ++i)
        bank.table[i] = get_u16(header + PARTS_BANK_TABLE_OFFSET + 2 * i);
    bank.size = get_u16(header + PARTS_BANK_SIZE_OFFSET);
    bank.data = static_cast<uint8_t*>(mem_alloc(bank.size ? bank.size : 1));
    std::memset(bank.data, 0, bank.size);
    size_t read = std::fread(bank.data, 1, bank.size, f);
    (void)read;  // a data area cut short reads as zeros
    close_resource(f);
    return 0;
}

int free_parts_bank(int slot) {
    if (!valid_slot(slot) || !banks.slots[slot].data) return -1;
    mem_free(banks.slots[slot].data);
    banks.slots[slot] = BankSlot{};
    return 0;
}

void free_all_parts_banks() {
    for (int slot = 0; slot < PARTS_BANK_SLOTS; ++slot) free_parts_bank(slot);
}

int draw_part(int column, int y, int slot, int id) {
    if (!valid_slot(slot) || !banks.slots[slot].data) return -1;
    size_t room = 0;
    const uint8_t* entry = find_entry(banks.slots[slot], id, &room);
    if (!entry) return -1;
    const uint8_t* block = entry + 2;
    size_t block_size = room - 2;
    uint16_t size = block_decoded_size(block, block_size);
    if (size == 0) return -1;
    auto* decoded = static_cast<uint8_t*>(mem_alloc(size));
    int result = -1;
    if (decode_block(decoded, size, block, block_size) == size && valid_block(decoded, size)) {
        const auto* part = reinterpret_cast<const PixelBlock*>(decoded);
        if (entry[1] != 0)
            draw_rect_keyed(column, y, part);
        else
            restore_rect(column, y, part);
        result = 0;
    }
    mem_free(decoded);
    return result;
}

const uint8_t* parts_bank_data(int slot, size_t* size) {
    if (!valid_slot(slot)) return nullptr;
    *size = banks.slots[slot].size;
    return banks.slots[slot].data;
}

const uint16_t* parts_bank_table(int slot) { return valid_slot(slot) ? banks.slots[slot].table : nullptr; }
