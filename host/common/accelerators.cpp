// host_set_accelerator: a small fixed table searched from slot 0.
#include "host/common/accelerators.h"

#include "host/host.h"

namespace {

// Maps a key with its modifiers to a command id. Setting and looking up share find, so a pair
// holds at most one slot.
constexpr int ACCELERATOR_SLOTS = 8;

struct Accelerator {
    int virtual_key;
    uint32_t modifiers;
    uint16_t id;  // 0: a free slot
};

Accelerator table[ACCELERATOR_SLOTS];

Accelerator* find(int virtual_key, uint32_t modifiers) {
    for (Accelerator& a : table)
        if (a.id && a.virtual_key == virtual_key && a.modifiers == modifiers) return &a;
    return nullptr;
}

}  // namespace

// An id of 0 frees the pair's slot, and a known pair is overwritten in place. A ninth pair gives
// false.
bool host_set_accelerator(HostWindow, int virtual_key, uint32_t modifiers, uint16_t id) {
    Accelerator* slot = find(virtual_key, modifiers);
    if (!slot && id == 0) return true;
    if (!slot) {
        for (Accelerator& a : table)
            if (!a.id) {
                slot = &a;
                break;
            }
    }
    if (!slot) return false;
    *slot = Accelerator{virtual_key, modifiers, id};
    return true;
}

uint16_t accelerator_command(int virtual_key, uint32_t modifiers) {
    const Accelerator* a = find(virtual_key, modifiers);
    return a ? a->id : 0;
}

void accelerators_reset() {
    for (Accelerator& a : table) a = Accelerator{};
}
