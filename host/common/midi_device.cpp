/*
 * Loads tunes from memory and renders them whole to a sink. Both paths refuse oversized data
 * before parsing it. Rendering prepares a synth for the file, then passes on blocks until the
 * sequencer gives none or the sink refuses one.
 */
#include "host/common/midi_device.h"

#include <vector>

#include "host/common/midi_synth.h"
#include "host/host.h"

uint32_t midi_load_memory(const void* data, size_t size, MidiFile* out) {
    const char* why = nullptr;
    if (size > MIDI_MAX_FILE_SIZE) return HOST_MIDI_ERROR_INVALID_FILE;
    if (!midi_file_read(static_cast<const uint8_t*>(data), size, out, &why))
        return HOST_MIDI_ERROR_INVALID_FILE;
    return HOST_MIDI_OK;
}

// 65535 is followed by 1, so 0 is never given out.
uint32_t midi_next_device_id(uint32_t previous) { return previous >= 0xFFFF ? 1 : previous + 1; }

bool host_midi_render(const void* data, size_t size, HostMidiSink sink, void* user, const char** error) {
    MidiFile file;
    if (size > MIDI_MAX_FILE_SIZE) {
        *error = "too large for a MIDI file";
        return false;
    }
    if (!midi_file_read(static_cast<const uint8_t*>(data), size, &file, error)) return false;
    MidiSynth* synth = midi_synth_create(nullptr, HOST_MIDI_RENDER_RATE, error);
    if (!synth) return false;
    midi_synth_prepare(synth, file);
    MidiSequencer seq;
    // The sequencer keeps a pointer, so file must live until the loop ends.
    seq.file = &file;
    seq.rate = HOST_MIDI_RENDER_RATE;
    constexpr size_t block = 4096;
    // Two 16-bit samples for each of the 4096 frames in a block.
    std::vector<int16_t> buffer(block * 2);
    bool complete = true;
    for (;;) {
        size_t n = midi_sequencer_render(&seq, synth, buffer.data(), block);
        if (n == 0) break;
        if (!sink(buffer.data(), n, user)) {
            *error = "rendering stopped";
            complete = false;
            break;
        }
    }
    // A refusal by the sink leaves the loop by break and not by return, so the synth is destroyed
    // here too.
    midi_synth_destroy(synth);
    return complete;
}
