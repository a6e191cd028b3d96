#include "tools/lib/midi_wav.h"

#include <cstdio>
#include <cstring>

#include "host/common/midi_file.h"
#include "host/host.h"
#include "resources/little_endian.h"

namespace {

// A WAV file holds at most 4 GiB of samples (about 6.7 hours).
constexpr uint64_t MAX_DATA_BYTES = 0xFFFFFFFFull - 36;

struct WavOut {
    FILE* file;
    uint64_t frames = 0;
    bool failed = false;
    bool too_long = false;
};

// The 44-byte header of a PCM WAV file holding data_size bytes.
void wav_header(uint8_t* h, uint32_t data_size) {
    const uint32_t rate = HOST_MIDI_RENDER_RATE, channels = 2, bytes_per_frame = 4;
    std::memcpy(h, "RIFF", 4);
    put_u32(h + 4, 36 + data_size);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put_u32(h + 16, 16);
    put_u16(h + 20, 1);  // PCM
    put_u16(h + 22, channels);
    put_u32(h + 24, rate);
    put_u32(h + 28, rate * bytes_per_frame);
    put_u16(h + 32, bytes_per_frame);
    put_u16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put_u32(h + 40, data_size);
}

bool write_frames(const int16_t* frames, size_t count, void* user) {
    auto* out = static_cast<WavOut*>(user);
    uint8_t block[4096 * 4];
    while (count > 0 && !out->failed) {
        size_t n = count < 4096 ? count : 4096;
        if ((out->frames + n) * 4 > MAX_DATA_BYTES) {
            out->too_long = true;
            return false;
        }
        for (size_t i = 0; i < 2 * n; ++i) put_u16(block + 2 * i, static_cast<uint16_t>(frames[i]));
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
    if (!midi_file_read(static_cast<const uint8_t*>(midi), size, &file, nullptr)) return true;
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
    uint8_t header[44] = {};
    out.failed = std::fwrite(header, 1, sizeof header, out.file) != sizeof header;
    bool ok = host_midi_render(midi, size, write_frames, &out, error);
    if (out.too_long) *error = "the tune is too long for a WAV file";
    if (ok && !out.failed) {
        wav_header(header, static_cast<uint32_t>(out.frames * 4));
        out.failed = std::fseek(out.file, 0, SEEK_SET) != 0 ||
                     std::fwrite(header, 1, sizeof header, out.file) != sizeof header;
    }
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
