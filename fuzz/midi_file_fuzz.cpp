// The MIDI file reader and the sequencer's walk over what it read.
#include <cstddef>
#include <cstdint>

#include "host/common/midi_file.h"
#include "host/common/midi_synth.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MidiFile file;
    if (!midi_file_read(data, size, &file, nullptr)) return 0;
    for (const MidiEvent& e : file.events) {
        if (e.status == 0xF0 && size_t{e.sysex_offset} + e.sysex_size > file.sysex.size()) __builtin_trap();
    }
    // Without a synthesiser the sequencer only walks the events.
    MidiSequencer seq;
    seq.file = &file;
    midi_sequencer_render(&seq, nullptr, nullptr, 1 << 20);
    return 0;
}
