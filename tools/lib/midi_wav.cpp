/*
 * Renders a MIDI tune into a 16-bit stereo WAV file. The length is checked first, then a blank
 * header is written, the renderer passes its samples to write_frames, and the header is filled in
 * once the size is known. WavOut carries the file, the frame count and the failure flags between
 * the callback and render_midi_wav. A failed run removes the file it created.
 */
#include "tools/lib/midi_wav.h"

#include <cstdio>
#include <cstring>

#include "host/common/midi_file.h"
#include "host/host.h"

namespace {

// A WAV file holds at most 4 GiB of samples (about 6.7 hours).
constexpr uint64_t MAX_DATA_BYTES = 0xFFFFFFFFull - 36;

// The two flags are kept apart because they lead to different error messages.
struct WavOut {
    FILE* file;
    uint64_t frames = 0;
    bool failed = false;
    bool too_long = false;
};

void put_le(uint8_t* p, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The 44-byte header of a PCM WAV file holding data_size bytes.
void wav_header(uint8_t* h, uint32_t data_size) {
    const uint32_t rate = HOST_MIDI_RENDER_RATE, channels = 2, bytes_per_frame = 4;
    std::memcpy(h, "RIFF", 4);
    // This size counts what follows its own field: 36 bytes of header plus the data.
    // MAX_DATA_BYTES leaves room for those 36 so that the sum fits in 32 bits.
    put_le(h + 4, 36 + data_size, 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put_le(h + 16, 16, 4);
    put_le(h + 20, 1, 2);  // PCM
    put_le(h + 22, channels, 2);
    put_le(h + 24, rate, 4);
    put_le(h + 28, rate * bytes_per_frame, 4);
    put_le(h + 32, bytes_per_frame, 2);
    put_le(h + 34, 16, 2);
    std::memcpy(h + 36, "data", 4);
    put_le(h + 40, data_size, 4);
}

bool write_frames(const int16_t* frames, size_t count, void* user) {
    auto* out = static_cast<WavOut*>(user);
    uint8_t block[4096 * 4];
    while (count > 0 && !out->failed) {
        size_t n = count < 4096 ? count : 4096;
        // Checked before writing, on the frames actually rendered, whose number may differ from
        // the estimate in fits_in_wav.
        if ((out->frames + n) * 4 > MAX_DATA_BYTES) {
            out->too_long = true;
            return false;
        }
        // A frame is two samples, so n frames fill 4 * n bytes, low byte first on any host.
        for (size_t i = 0; i < 2 * n; ++i) put_le(block + 2 * i, static_cast<uint16_t>(frames[i]), 2);
        out->failed = std::fwrite(block, 4, n, out->file) != n;
        out->frames += n;
        frames += 2 * n;
        count -= n;
    }
    return !out->failed;
}

// A tune whose length (a few bytes can make it centuries) would overflow the
// WAV file is refused before anything is rendered or written.
bool fits_in_wav(const void* midi, size_t size) {
    MidiFile file;
    // A tune that cannot be read passes here and is left to host_midi_render, which takes the
    // error pointer.
    if (!midi_file_read(static_cast<const uint8_t*>(midi), size, &file, nullptr)) return true;
    // The product is formed in 128 bits because an extreme length times the rate may not fit in
    // 64.
    unsigned __int128 frames =
        static_cast<unsigned __int128>(file.length_us) * HOST_MIDI_RENDER_RATE / 1000000;
    return frames * 4 <= MAX_DATA_BYTES;
}

}  // namespace

bool render_midi_wav(const void* midi, size_t size, const char* host_out, uint64_t* frames,
                     const char** error) {
    if (!fits_in_wav(midi, size)) {
        *error = "the tune is too long for a WAV file";
        return false;
    }
    WavOut out{std::fopen(host_out, "wb")};
    if (!out.file) {
        *error = "cannot create the WAV file";
        return false;
    }
    // Reserves the first 44 bytes, so the samples land behind the place of the final header.
    uint8_t header[44] = {};
    out.failed = std::fwrite(header, 1, sizeof header, out.file) != sizeof header;
    bool ok = host_midi_render(midi, size, write_frames, &out, error);
    if (out.too_long) *error = "the tune is too long for a WAV file";
    if (ok && !out.failed) {
        wav_header(header, static_cast<uint32_t>(out.frames * 4));
        out.failed = std::fseek(out.file, 0, SEEK_SET) != 0 ||
                     std::fwrite(header, 1, sizeof header, out.file) != sizeof header;
    }
    // Closing flushes buffered data and can fail too, so its result counts as part of the writing.
    bool closed = std::fclose(out.file) == 0;
    if (ok && (out.failed || !closed)) {
        *error = "cannot write the WAV file";
        ok = false;
    }
    if (!ok) {
        std::remove(host_out);
        return false;
    }
    *frames = out.frames;
    return true;
}
