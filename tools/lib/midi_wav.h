// Renders a MIDI file into a WAV file (44100 Hz, 16-bit, stereo).
#pragma once

#include <cstddef>
#include <cstdint>

// Writes the WAV at a host path; gives the frames written in *frames. False,
// with a one-line reason in *error, when the tune cannot be rendered or the
// file cannot be written (a partly written file is removed).
bool render_midi_wav(const void* midi, size_t size, const char* host_out, uint64_t* frames,
                     const char** error);
