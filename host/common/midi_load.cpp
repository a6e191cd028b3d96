// Opening a tune by its Windows path, through the file-system view (apart
// from the rest of the device code so the offline renderer needs no view).
#include <vector>

#include "host/common/midi_device.h"
#include "host/host.h"

uint32_t midi_load_path(const char* path, MidiFile* out) {
    FILE* f = host_fopen(path, "rb");
    if (!f) return HOST_MIDI_ERROR_FILE_NOT_FOUND;
    std::vector<uint8_t> data;
    uint8_t block[8192];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0 && data.size() <= MIDI_MAX_FILE_SIZE)
        data.insert(data.end(), block, block + n);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return HOST_MIDI_ERROR_INVALID_FILE;
    return midi_load_memory(data.data(), data.size(), out);
}
