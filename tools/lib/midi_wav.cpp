/*
 * Checks a tune's length, renders it as little-endian samples behind a blank header, then goes
 * back to fill that header in. Both entry points run too_long before render_into, so a refused
 * tune leaves the output untouched. render_into hands write_frames to the renderer as its
 * callback, and the two share a WavOut that carries the frame count and the reasons for stopping.
 * The path version works through a SafeOutput that is committed only after a complete render; the
 * other writes straight into the caller's file.
 */
#include "tools/lib/midi_wav.h"

#include <cstdio>
#include <cstring>

#include "host/common/midi_file.h"
#include "host/common/safe_write.h"
#include "host/host.h"
#include "resources/little_endian.h"

namespace {

// A WAV file holds at most 4 GiB of samples (about 6.7 hours).
constexpr uint64_t MAX_DATA_BYTES = 0xFFFFFFFFull - 36;

// State shared between render_into and write_frames. The callback can only return false, so the
// two flags tell render_into whether a write failed or the size limit was met.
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
    // The RIFF size counts what follows its own field: 36 more header bytes and the samples. That
    // is why MAX_DATA_BYTES leaves out 36.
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

// Takes count stereo frames, two samples each, and stores them in blocks of up to 4096 frames.
// put_u16 fixes the byte order, whatever the host's own is.
bool write_frames(const int16_t* frames, size_t count, void* user) {
    auto* out = static_cast<WavOut*>(user);
    uint8_t block[4096 * 4];
    while (count > 0 && !out->failed) {
        size_t n = count < 4096 ? count : 4096;
        // Tested before the block is written, so frames * 4 still fits the header's 32-bit size
        // field when render_into casts it.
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
// WAV file, or pass the limit asked for, is refused before anything is
// rendered or written.
const char* too_long(const void* midi, size_t size, uint64_t max_length_ms) {
    MidiFile file;
    // An unreadable file gets no objection here; render_into then passes it to host_midi_render.
    if (!midi_file_read(static_cast<const uint8_t*>(midi), size, &file, nullptr)) return nullptr;
    // In 64 bits the product would overflow for a length beyond about 13 years, and a huge tune
    // could pass as a short one.
    unsigned __int128 frames =
        static_cast<unsigned __int128>(file.length_us) * HOST_MIDI_RENDER_RATE / 1000000;
    if (frames * 4 > MAX_DATA_BYTES) return "the tune is too long for a WAV file";
    if (max_length_ms == 0 || file.length_us <= max_length_ms * 1000) return nullptr;
    static char why[96];
    // The length is rounded up so that the message shows a difference: 60.2 s against a limit of
    // 60 s reads 0:01:01 and 0:01:00.
    uint64_t s = (file.length_us + 999999) / 1000000, limit = max_length_ms / 1000;
    std::snprintf(
        why, sizeof why, "the tune lasts %llu:%02llu:%02llu, longer than the limit of %llu:%02llu:%02llu",
        static_cast<unsigned long long>(s / 3600), static_cast<unsigned long long>(s / 60 % 60),
        static_cast<unsigned long long>(s % 60), static_cast<unsigned long long>(limit / 3600),
        static_cast<unsigned long long>(limit / 60 % 60), static_cast<unsigned long long>(limit % 60));
    return why;
}

// The header goes last, once the length is known: file is rewound for it.
bool render_into(const void* midi, size_t size, FILE* file, uint64_t* frames, const char** error) {
    WavOut out{file};
    uint8_t header[44] = {};
    // Blank bytes hold the header's place, so the samples start at offset 44.
    out.failed = std::fwrite(header, 1, sizeof header, out.file) != sizeof header;
    bool ok = !out.failed && host_midi_render(midi, size, write_frames, &out, error);
    // Comes first because the callback's false also stops the render; this reason replaces any the
    // renderer gave.
    if (out.too_long) {
        *error = "the tune is too long for a WAV file";
        return false;
    }
    if (ok && !out.failed) {
        wav_header(header, static_cast<uint32_t>(out.frames * 4));
        out.failed = std::fseek(out.file, 0, SEEK_SET) != 0 ||
                     std::fwrite(header, 1, sizeof header, out.file) != sizeof header;
    }
    if (out.failed) *error = "cannot write the WAV file";
    if (!ok || out.failed) return false;
    *frames = out.frames;
    return true;
}

}  // namespace

bool render_midi_wav(const void* midi, size_t size, const char* host_out, uint64_t* frames,
                     const char** error, uint64_t max_length_ms) {
    if (const char* why = too_long(midi, size, max_length_ms)) {
        *error = why;
        return false;
    }
    SafeOutput file;
    if (!safe_output_open(host_out, &file)) {
        *error = "cannot create the WAV file";
        return false;
    }
    if (!render_into(midi, size, file.file, frames, error)) {
        safe_output_abandon(&file);
        return false;
    }
    if (!safe_output_commit(&file)) {
        *error = "cannot write the WAV file";
        return false;
    }
    return true;
}

bool render_midi_wav_to(const void* midi, size_t size, FILE* file, uint64_t* frames, const char** error,
                        uint64_t max_length_ms) {
    if (const char* why = too_long(midi, size, max_length_ms)) {
        *error = why;
        return false;
    }
    // Buffered bytes may fail only when they are flushed, so success waits for that.
    return render_into(midi, size, file, frames, error) && std::fflush(file) == 0;
}
