// Renders a MIDI file into a WAV file (44100 Hz, 16-bit, stereo).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Writes the WAV at a host path; gives the frames written in *frames. False,
// with a one-line reason in *error, when the tune cannot be rendered, lasts
// longer than max_length_ms (0: what a WAV file holds), or the file cannot be
// written; the file at the path is then as it was.
bool render_midi_wav(const void* midi, size_t size, const char* host_out, uint64_t* frames,
                     const char** error, uint64_t max_length_ms = 0);
// The same into an open file that can be rewound (a temporary file, say):
// the header is written last. The caller closes it.
bool render_midi_wav_to(const void* midi, size_t size, FILE* file, uint64_t* frames, const char** error,
                        uint64_t max_length_ms = 0);
