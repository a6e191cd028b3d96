#include "host/common/midi_file.h"

#include <algorithm>
#include <cstring>

namespace {

// A bounded reader over one chunk.
struct Cursor {
    const uint8_t* p;
    const uint8_t* end;

    bool at_end() const { return p >= end; }
    size_t left() const { return static_cast<size_t>(end - p); }
    bool byte(uint8_t* out) {
        if (p >= end) return false;
        *out = *p++;
        return true;
    }
    // A variable-length quantity: at most four bytes of seven bits.
    bool vlq(uint32_t* out) {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b;
            if (!byte(&b)) return false;
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80)) {
                *out = value;
                return true;
            }
        }
        return false;
    }
    bool skip(size_t n) {
        if (n > left()) return false;
        p += n;
        return true;
    }
};

uint32_t be32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t le32(const uint8_t* p) {
    return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

// Absolute ticks are kept well below the point where the conversion to
// microseconds could overflow; a track that goes beyond is treated as damaged.
constexpr uint64_t MAX_TICK = uint64_t{1} << 40;

enum class Kind : uint8_t { channel, sysex, tempo };

struct RawEvent {
    uint64_t tick;
    Kind kind;
    uint8_t status, data1, data2;
    uint32_t value;  // tempo: microseconds per quarter note
    uint32_t sysex_offset, sysex_size;
};

struct TrackReader {
    Cursor in;
    uint64_t tick = 0;
    uint8_t running = 0;
    std::vector<RawEvent>* events;
    std::vector<uint8_t>* sysex;
};

void add_channel(TrackReader& t, uint8_t status, uint8_t d1, uint8_t d2) {
    // A note-on with velocity 0 is a note-off; make that explicit for the synth.
    if ((status & 0xF0) == 0x90 && d2 == 0) status = static_cast<uint8_t>(0x80 | (status & 0x0F));
    t.events->push_back(RawEvent{t.tick, Kind::channel, status, d1, d2, 0, 0, 0});
}

// One meta event; false ends the track (end of track or damage).
bool read_meta(TrackReader& t, bool* damaged) {
    uint8_t type;
    uint32_t length;
    if (!t.in.byte(&type) || !t.in.vlq(&length) || length > t.in.left()) {
        *damaged = true;
        return false;
    }
    const uint8_t* data = t.in.p;
    t.in.p += length;
    if (type == 0x2F) return false;
    if (type == 0x51 && length >= 3) {
        uint32_t tempo = uint32_t{data[0]} << 16 | uint32_t{data[1]} << 8 | data[2];
        // A tempo of 0 would make every later event simultaneous; the slowest
        // sensible reading of such a file is to keep its tempo at 1 us.
        if (tempo == 0) tempo = 1;
        t.events->push_back(RawEvent{t.tick, Kind::tempo, 0, 0, 0, tempo, 0, 0});
    }
    return true;
}

// A system-exclusive packet. Only complete F0 ... F7 messages are kept (the
// GM and GS resets are such); escapes and split messages are skipped.
bool read_sysex(TrackReader& t, uint8_t status, bool* damaged) {
    uint32_t length;
    if (!t.in.vlq(&length) || length > t.in.left()) {
        *damaged = true;
        return false;
    }
    const uint8_t* data = t.in.p;
    t.in.p += length;
    if (status == 0xF0 && length >= 1 && data[length - 1] == 0xF7) {
        uint32_t offset = static_cast<uint32_t>(t.sysex->size());
        t.sysex->insert(t.sysex->end(), data, data + length - 1);
        t.events->push_back(RawEvent{t.tick, Kind::sysex, 0xF0, 0, 0, 0, offset, length - 1});
    }
    return true;
}

bool read_channel(TrackReader& t, uint8_t status, bool* damaged) {
    uint8_t type = status & 0xF0;
    int count = (type == 0xC0 || type == 0xD0) ? 1 : 2;
    uint8_t data[2] = {0, 0};
    for (int i = 0; i < count; ++i) {
        if (!t.in.byte(&data[i]) || data[i] & 0x80) {
            *damaged = true;
            return false;
        }
    }
    add_channel(t, status, data[0], data[1]);
    return true;
}

// One event; false when the track ends.
bool read_event(TrackReader& t, bool* damaged) {
    uint32_t delta;
    if (!t.in.vlq(&delta)) {
        *damaged = true;
        return false;
    }
    t.tick += delta;
    if (t.tick > MAX_TICK) {
        *damaged = true;
        return false;
    }
    uint8_t status;
    if (!t.in.byte(&status)) {
        *damaged = true;
        return false;
    }
    if (status < 0x80) {
        if (!t.running) {
            *damaged = true;
            return false;
        }
        --t.in.p;  // running status: the byte is the first data byte
        status = t.running;
    }
    if (status < 0xF0) {
        t.running = status;
        return read_channel(t, status, damaged);
    }
    t.running = 0;  // meta and system-exclusive events cancel running status
    if (status == 0xFF) return read_meta(t, damaged);
    if (status == 0xF0 || status == 0xF7) return read_sysex(t, status, damaged);
    *damaged = true;  // other system messages have no place in a file
    return false;
}

// Reads one track; gives the tick of its end.
uint64_t read_track(TrackReader& t, bool* damaged) {
    while (!t.in.at_end()) {
        if (!read_event(t, damaged)) break;
    }
    // A track whose end-of-track event is missing ends with its last event.
    return t.tick > MAX_TICK ? MAX_TICK : t.tick;
}

// Finds the standard file inside a RIFF "RMID" wrapper.
bool unwrap_rmid(const uint8_t** data, size_t* size) {
    if (*size < 12 || std::memcmp(*data, "RIFF", 4) != 0 || std::memcmp(*data + 8, "RMID", 4) != 0)
        return true;
    Cursor in{*data + 12, *data + *size};
    while (in.left() >= 8) {
        const uint8_t* id = in.p;
        uint32_t length = le32(in.p + 4);
        in.p += 8;
        uint32_t available = static_cast<uint32_t>(std::min<size_t>(length, in.left()));
        if (std::memcmp(id, "data", 4) == 0) {
            *data = in.p;
            *size = available;
            return true;
        }
        if (!in.skip(available + (available & 1))) break;
    }
    return false;
}

// Converts ticks to microseconds along the tempo changes of all tracks.
struct Clock {
    bool smpte = false;
    uint32_t division = 96;       // ticks per quarter note
    uint64_t us_per_frame_x = 0;  // SMPTE: microseconds per tick, times 1000
    uint32_t tempo = 500000;      // microseconds per quarter note (120 bpm)
    uint64_t base_tick = 0;
    uint64_t base_us = 0;

    uint64_t at(uint64_t tick) const {
        unsigned __int128 delta = tick - base_tick;
        unsigned __int128 us = smpte ? delta * us_per_frame_x / 1000 : delta * tempo / division;
        us += base_us;
        return us > MIDI_MAX_TIME_US ? MIDI_MAX_TIME_US : static_cast<uint64_t>(us);
    }
    void set_tempo(uint64_t tick, uint32_t value) {
        base_us = at(tick);
        base_tick = tick;
        tempo = value;
    }
};

bool set_division(Clock* clock, uint16_t division) {
    if (!(division & 0x8000)) {
        if (division == 0) return false;
        clock->division = division;
        return true;
    }
    int fps = -static_cast<int8_t>(division >> 8);
    uint32_t per_frame = division & 0xFF;
    if (per_frame == 0 || (fps != 24 && fps != 25 && fps != 29 && fps != 30)) return false;
    // 29 stands for the 29.97 frames per second of drop-frame time code.
    uint64_t fps_x100 = fps == 29 ? 2997 : uint64_t(fps) * 100;
    clock->smpte = true;
    clock->us_per_frame_x = 100000000000ull / (fps_x100 * per_frame);
    return true;
}

bool fail(MidiFile* out, const char** error, const char* why) {
    *out = MidiFile{};
    if (error) *error = why;
    return false;
}

// Reads the track chunks after the header into raw events; gives the tick at
// which the longest track ends.
uint64_t read_tracks(Cursor file, uint16_t declared, MidiFile* out, std::vector<RawEvent>* raw) {
    uint64_t end_tick = 0;
    while (out->tracks < declared && file.left() >= 8) {
        const uint8_t* id = file.p;
        uint32_t length = be32(file.p + 4);
        file.p += 8;
        size_t available = std::min<size_t>(length, file.left());
        if (available < length) out->damaged = true;
        if (std::memcmp(id, "MTrk", 4) == 0) {
            TrackReader track{Cursor{file.p, file.p + available}, 0, 0, raw, &out->sysex};
            end_tick = std::max(end_tick, read_track(track, &out->damaged));
            ++out->tracks;
        }
        file.p += available;  // unknown chunks are skipped
    }
    if (out->tracks < declared) out->damaged = true;
    return end_tick;
}

// Tracks were appended one after another: a stable sort by tick merges them
// with simultaneous events in track order; then ticks become microseconds.
void time_events(std::vector<RawEvent>* raw, Clock clock, uint64_t end_tick, MidiFile* out) {
    std::stable_sort(raw->begin(), raw->end(),
                     [](const RawEvent& a, const RawEvent& b) { return a.tick < b.tick; });
    out->events.reserve(raw->size());
    for (const RawEvent& e : *raw) {
        if (e.kind == Kind::tempo) {
            clock.set_tempo(e.tick, e.value);
            continue;
        }
        out->events.push_back(
            MidiEvent{clock.at(e.tick), e.status, e.data1, e.data2, e.sysex_offset, e.sysex_size});
    }
    out->length_us = clock.at(end_tick);
}

}  // namespace

bool midi_file_read(const uint8_t* data, size_t size, MidiFile* out, const char** error) {
    *out = MidiFile{};
    if (!unwrap_rmid(&data, &size)) return fail(out, error, "RIFF file without MIDI data");
    if (size < 14 || std::memcmp(data, "MThd", 4) != 0) return fail(out, error, "not a MIDI file");
    uint32_t header_length = be32(data + 4);
    if (header_length < 6 || header_length > size - 8) return fail(out, error, "damaged MIDI header");
    out->format = be16(data + 8);
    Clock clock;
    if (out->format > 1) return fail(out, error, "MIDI format 2 is not supported");
    if (!set_division(&clock, be16(data + 12))) return fail(out, error, "bad MIDI time division");
    std::vector<RawEvent> raw;
    uint64_t end_tick =
        read_tracks(Cursor{data + 8 + header_length, data + size}, be16(data + 10), out, &raw);
    if (out->tracks == 0) return fail(out, error, "MIDI file without tracks");
    time_events(&raw, clock, end_tick, out);
    return true;
}
