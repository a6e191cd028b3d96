// Which bytes of a soundfont's sample data a tune can play. A General MIDI
// soundfont holds well over a hundred megabytes of samples, and a tune uses
// a handful of its instruments: the synthesiser reads the soundfont through
// a file whose sample data holds only those instruments' samples, and the
// rest of its sample buffer is never touched, so it never becomes resident.
//
// The soundfont is outside data: every record is read within the file's
// chunks, and a file this reader does not understand is read whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An instrument as a channel can select it.
struct SoundfontPreset {
    uint16_t bank;
    uint16_t program;
    bool operator==(const SoundfontPreset&) const = default;
};

struct SoundfontRange {
    uint64_t begin, end;  // file offsets, end exclusive
};

struct SoundfontLayout {
    uint64_t samples_begin = 0, samples_end = 0;  // the "smpl" chunk's data
    // For each preset header (bank, program) and the byte ranges of the
    // sample data its zones play, in file offsets.
    std::vector<SoundfontPreset> presets;
    std::vector<std::vector<SoundfontRange>> ranges;
};

// Reads the layout of the soundfont at host_path; false when the file is not
// a soundfont this reader understands (then nothing may be left out).
bool soundfont_read_layout(const char* host_path, SoundfontLayout* out);

// The ranges that the given presets play, sorted and merged.
std::vector<SoundfontRange> soundfont_ranges_for(const SoundfontLayout& layout,
                                                 const std::vector<SoundfontPreset>& presets);
