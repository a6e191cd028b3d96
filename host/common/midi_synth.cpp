#include "host/common/midi_synth.h"

#include <dlfcn.h>
#include <fluidsynth.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "host/common/soundfont_subset.h"
#include "host/host.h"

// A General MIDI soundfont is well over a hundred megabytes of samples, of
// which a tune plays a few instruments. When the soundfont's layout can be
// read, the synthesiser loads it through a file whose sample data holds only
// the samples of the instruments the tune can select (the power-on ones
// among them): FluidSynth still makes room for all of it, but what is never
// written there never becomes resident. Opening a tune that needs other
// instruments loads the soundfont again, on the thread that opens tunes, so
// the audio thread never reads the file. The samples it plays are the same
// bytes at the same places, so the sound is the same.
struct MidiSynth {
    fluid_settings_t* settings;
    fluid_synth_t* synth;
    std::string soundfont;
    SoundfontLayout layout;
    bool subsets = false;  // false: the whole soundfont is loaded
    int sfont_id = -1;
    std::vector<SoundfontPreset> loaded;
};

namespace {

const char* const system_soundfonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    nullptr,
};

// FluidSynth's own chatter (soundfont warnings, driver notes) would go to
// stderr; only its fatal messages are kept there.
void quiet_fluidsynth() {
    // The log functions are global to the process, so setting them once covers every later synth.
    static bool done = false;
    if (done) return;
    done = true;
    fluid_set_log_function(FLUID_ERR, nullptr, nullptr);
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
}

// The soundfont as the next load may read it: its real path and the byte
// ranges of sample data to read; the rest of the sample data is skipped.
struct Subset {
    std::string path;
    uint64_t samples_begin, samples_end;
    std::vector<SoundfontRange> keep;
};

constexpr const char* SUBSET_MARK = "#novari-subset-";

struct SubsetFiles {
    std::mutex lock;
    std::map<int, std::shared_ptr<const Subset>> subsets;
    int serial = 0;
};

SubsetFiles& subset_files() {
    static SubsetFiles files;
    return files;
}

struct SubsetHandle {
    FILE* file;
    std::shared_ptr<const Subset> subset;
    uint64_t pos;
};

// The name FluidSynth is given for a subset: a name of its own for each, so
// that its sample cache never hands one subset's samples to another.
std::string register_subset(std::shared_ptr<const Subset> subset) {
    SubsetFiles& files = subset_files();
    std::lock_guard<std::mutex> hold(files.lock);
    int id = ++files.serial;
    files.subsets[id] = subset;
    return subset->path + SUBSET_MARK + std::to_string(id);
}

void forget_subset(const std::string& name) {
    size_t mark = name.rfind(SUBSET_MARK);
    if (mark == std::string::npos) return;
    SubsetFiles& files = subset_files();
    std::lock_guard<std::mutex> hold(files.lock);
    files.subsets.erase(std::atoi(name.c_str() + mark + std::strlen(SUBSET_MARK)));
}

void* subset_open(const char* name) {
    std::string text = name;
    size_t mark = text.rfind(SUBSET_MARK);
    if (mark == std::string::npos) return nullptr;
    std::shared_ptr<const Subset> subset;
    {
        SubsetFiles& files = subset_files();
        std::lock_guard<std::mutex> hold(files.lock);
        auto found = files.subsets.find(std::atoi(text.c_str() + mark + std::strlen(SUBSET_MARK)));
        if (found == files.subsets.end()) return nullptr;
        subset = found->second;
    }
    FILE* file = std::fopen(subset->path.c_str(), "rb");
    if (!file) return nullptr;
    return new SubsetHandle{file, subset, 0};
}

bool read_exactly(SubsetHandle* h, uint64_t at, uint8_t* out, uint64_t size) {
    return size == 0 || (fseeko(h->file, static_cast<off_t>(at), SEEK_SET) == 0 &&
                         std::fread(out, 1, size, h->file) == size);
}

// Reads as the file would, but inside the sample data only the kept ranges;
// the bytes of the rest of the buffer are left as they are, never touched.
int subset_read(void* buf, fluid_long_long_t count, void* handle) {
    auto* h = static_cast<SubsetHandle*>(handle);
    if (count < 0) return FLUID_FAILED;
    auto* out = static_cast<uint8_t*>(buf);
    const Subset& s = *h->subset;
    uint64_t begin = h->pos, end = h->pos + static_cast<uint64_t>(count);
    uint64_t inner_begin = std::clamp(begin, s.samples_begin, s.samples_end);
    uint64_t inner_end = std::clamp(end, s.samples_begin, s.samples_end);
    bool ok = true;
    if (inner_begin >= inner_end) {
        ok = read_exactly(h, begin, out, end - begin);
    } else {
        ok = read_exactly(h, begin, out, inner_begin - begin) &&
             read_exactly(h, inner_end, out + (inner_end - begin), end - inner_end);
        for (const SoundfontRange& r : s.keep) {
            uint64_t a = std::max(r.begin, inner_begin), b = std::min(r.end, inner_end);
            if (ok && a < b) ok = read_exactly(h, a, out + (a - begin), b - a);
        }
    }
    h->pos = end;
    return ok ? FLUID_OK : FLUID_FAILED;
}

int subset_seek(void* handle, fluid_long_long_t offset, int origin) {
    auto* h = static_cast<SubsetHandle*>(handle);
    if (fseeko(h->file, static_cast<off_t>(offset), origin) != 0) return FLUID_FAILED;
    off_t at = ftello(h->file);
    if (at < 0) return FLUID_FAILED;
    h->pos = static_cast<uint64_t>(at);
    return FLUID_OK;
}

fluid_long_long_t subset_tell(void* handle) {
    return static_cast<fluid_long_long_t>(static_cast<SubsetHandle*>(handle)->pos);
}

int subset_close(void* handle) {
    auto* h = static_cast<SubsetHandle*>(handle);
    std::fclose(h->file);
    delete h;
    return FLUID_OK;
}

// The General MIDI, GS and XG resets put every channel back to its power-on instrument.
bool is_reset_sysex(const MidiFile& file, const MidiEvent& e) {
    if (e.sysex_size < 4 || size_t{e.sysex_offset} + e.sysex_size > file.sysex.size()) return false;
    const uint8_t* d = file.sysex.data() + e.sysex_offset;
    bool gm = d[0] == 0x7E && d[2] == 0x09;
    bool gs = e.sysex_size >= 8 && d[0] == 0x41 && d[2] == 0x42 && d[3] == 0x12 && d[4] == 0x40 &&
              d[5] == 0x00 && d[6] == 0x7F;
    bool xg = e.sysex_size >= 6 && d[0] == 0x43 && (d[1] & 0xF0) == 0x10 && d[2] == 0x4C && d[3] == 0x00 &&
              d[4] == 0x00 && d[5] == 0x7E;
    return gm || gs || xg;
}

constexpr uint16_t DRUM_BANK = 128;
constexpr int DRUM_CHANNEL = 9;

void add_preset(std::vector<SoundfontPreset>* to, SoundfontPreset p) {
    if (std::find(to->begin(), to->end(), p) == to->end()) to->push_back(p);
}

// Every instrument the tune can make a channel select, with the ones
// FluidSynth falls back to when a bank lacks it; false when the tune may
// choose instruments in ways this does not follow (other system-exclusive
// messages can turn a channel into a drum part), and the whole soundfont
// is needed.
bool presets_of(const MidiFile& file, std::vector<SoundfontPreset>* out) {
    *out = {{0, 0}, {DRUM_BANK, 0}};
    uint8_t msb[16] = {};
    for (const MidiEvent& e : file.events) {
        int channel = e.status & 0x0F;
        switch (e.status & 0xF0) {
        case 0xB0:
            if (e.data1 == 0) msb[channel] = e.data2;
            break;
        case 0xC0:
            if (channel == DRUM_CHANNEL) {
                add_preset(out, {DRUM_BANK, e.data1});
            } else {
                add_preset(out, {msb[channel], e.data1});
                add_preset(out, {0, e.data1});
            }
            break;
        case 0xF0:
            if (!is_reset_sysex(file, e)) return false;
            std::fill(std::begin(msb), std::end(msb), 0);
            break;
        default: break;
        }
    }
    return true;
}

bool covers(const std::vector<SoundfontPreset>& loaded, const std::vector<SoundfontPreset>& wanted) {
    for (const SoundfontPreset& p : wanted) {
        if (std::find(loaded.begin(), loaded.end(), p) == loaded.end()) return false;
    }
    return true;
}

// FluidSynth reads a soundfont's samples in OpenMP tasks when it was built
// with OpenMP. On a machine of many cores each worker then spins for tens
// of milliseconds after every load: more processor time than the load, a
// slower load, and cores taken from the audio thread. Its loads run on the
// calling thread alone.
void load_on_this_thread_alone() {
    using SetThreads = void (*)(int);
    static const auto set_threads = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"));
    if (set_threads) set_threads(1);
}

// Loads the soundfont with the samples of these presets (all of them when
// whole), in place of the one loaded; false when it cannot be loaded.
bool load_presets(MidiSynth* s, const std::vector<SoundfontPreset>& presets, bool whole) {
    auto subset = std::make_shared<Subset>();
    subset->path = s->soundfont;
    subset->samples_begin = s->layout.samples_begin;
    subset->samples_end = s->layout.samples_end;
    if (whole) {
        subset->keep = {{s->layout.samples_begin, s->layout.samples_end}};
    } else {
        subset->keep = soundfont_ranges_for(s->layout, presets);
    }
    // The old samples go first, so that two sets are never resident at once;
    // a voice still sounding would keep them, and the next tune starts from
    // silence anyway.
    if (s->sfont_id >= 0) {
        fluid_synth_all_sounds_off(s->synth, -1);
        // The voices let go of their samples when the synthesiser next runs.
        int16_t scratch[2 * 64];
        fluid_synth_write_s16(s->synth, 64, scratch, 0, 2, scratch, 1, 2);
        fluid_synth_sfunload(s->synth, s->sfont_id, 1);
    }
    s->sfont_id = -1;
    s->loaded.clear();
    std::string name = register_subset(subset);
    load_on_this_thread_alone();
    int id = fluid_synth_sfload(s->synth, name.c_str(), 1);
    forget_subset(name);
    if (id == FLUID_FAILED) return false;
    s->sfont_id = id;
    s->loaded = presets;
    if (whole) s->subsets = false;  // nothing left to load
    return true;
}

uint64_t frame_at(const MidiSequencer& seq, uint64_t time_us) {
    // The product needs 128 bits, since times can reach 2^63. The result rounds down: 1500 us at
    // 44100 Hz is 66.15, so frame 66.
    unsigned __int128 f = static_cast<unsigned __int128>(time_us) * seq.rate / 1000000;
    return static_cast<uint64_t>(f);
}

void send(MidiSynth* s, const MidiFile& file, const MidiEvent& e) {
    if (!s) return;
    int channel = e.status & 0x0F;
    switch (e.status & 0xF0) {
    case 0x80: fluid_synth_noteoff(s->synth, channel, e.data1); break;
    case 0x90: fluid_synth_noteon(s->synth, channel, e.data1, e.data2); break;
    case 0xA0: fluid_synth_key_pressure(s->synth, channel, e.data1, e.data2); break;
    case 0xB0: fluid_synth_cc(s->synth, channel, e.data1, e.data2); break;
    case 0xC0: fluid_synth_program_change(s->synth, channel, e.data1); break;
    case 0xD0: fluid_synth_channel_pressure(s->synth, channel, e.data1); break;
    case 0xE0: fluid_synth_pitch_bend(s->synth, channel, e.data1 | e.data2 << 7); break;
    case 0xF0:
        // GM, GS and XG resets, tuning and the like; FluidSynth ignores
        // messages it does not know.
        if (e.sysex_size > 0 && size_t{e.sysex_offset} + e.sysex_size <= file.sysex.size()) {
            const char* data = reinterpret_cast<const char*>(file.sysex.data() + e.sysex_offset);
            fluid_synth_sysex(s->synth, data, static_cast<int>(e.sysex_size), nullptr, nullptr, nullptr, 0);
        }
        break;
    default: break;
    }
}

// Sends every event due at or before the current frame.
void send_due(MidiSequencer* seq, MidiSynth* synth) {
    const std::vector<MidiEvent>& events = seq->file->events;
    // Relies on events being ordered by time, and stops at the first one still ahead.
    while (seq->next < events.size() && frame_at(*seq, events[seq->next].time_us) <= seq->frame) {
        send(synth, *seq->file, events[seq->next]);
        ++seq->next;
    }
}

// Returns fewer frames than asked only when the tune ends, and 0 from then on. In a long tune with
// its next event at frame 1000, a 4096-frame request starting at 0 renders 1000 frames, sends the
// event, then goes on with the other 3096.
size_t advance(MidiSequencer* seq, MidiSynth* synth, int16_t* out, size_t frames) {
    if (!seq->file) return 0;
    const std::vector<MidiEvent>& events = seq->file->events;
    uint64_t end = midi_sequencer_end_frame(*seq);
    size_t done = 0;
    while (done < frames && seq->frame < end) {
        send_due(seq, synth);
        uint64_t limit = end;
        // send_due has just consumed everything up to this frame, so the next event lies later and
        // the chunk is at least one frame.
        if (seq->next < events.size()) limit = std::min(limit, frame_at(*seq, events[seq->next].time_us));
        size_t chunk = static_cast<size_t>(std::min<uint64_t>(frames - done, limit - seq->frame));
        if (synth && out) midi_synth_render(synth, out + 2 * done, chunk);
        done += chunk;
        seq->frame += chunk;
    }
    if (seq->frame >= end) send_due(seq, synth);  // the events at the very end (note-offs)
    return done;
}

}  // namespace

// The result points into a static buffer that the next call overwrites.
const char* midi_settings_soundfont() {
    static char path[HOST_MAX_PATH * 4];
    host_get_profile_string(MIDI_SETTINGS_SECTION, MIDI_SETTINGS_SOUNDFONT, "", path, sizeof path,
                            MIDI_SETTINGS_FILE);
    return path[0] ? path : nullptr;
}

void midi_sequencer_chase(const MidiSequencer& seq, MidiSynth* synth) {
    if (!seq.file || !synth) return;
    const std::vector<MidiEvent>& events = seq.file->events;
    for (size_t i = 0; i < seq.next && i < events.size(); ++i) {
        uint8_t kind = events[i].status & 0xF0;
        if (kind != 0x80 && kind != 0x90 && kind != 0xA0) send(synth, *seq.file, events[i]);
    }
}

bool midi_soundfont_usable(const char* host_path) {
    quiet_fluidsynth();
    return host_path && *host_path && access(host_path, R_OK) == 0 && fluid_is_soundfont(host_path);
}

void midi_scale_volume(int16_t* samples, size_t count, int percent) {
    if (percent >= 100) return;
    int32_t level = percent > 0 ? percent : 0;
    for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(samples[i] * level / 100);
}

const char* midi_default_soundfont() {
    for (const char* const* p = system_soundfonts; *p; ++p) {
        if (access(*p, R_OK) == 0) return *p;
    }
    return nullptr;
}

MidiSynth* midi_synth_create(const char* soundfont, int sample_rate, const char** error) {
    quiet_fluidsynth();
    if (!soundfont || !*soundfont) soundfont = midi_settings_soundfont();
    if (!soundfont) soundfont = midi_default_soundfont();
    if (!soundfont) {
        *error = "no General MIDI soundfont installed (/usr/share/sounds/sf2)";
        return nullptr;
    }
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings) {
        *error = "cannot start the synthesiser";
        return nullptr;
    }
    fluid_settings_setnum(settings, "synth.sample-rate", sample_rate);
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    // FluidSynth's default gain of 0.2 leaves a single voice near -25 dBFS,
    // much quieter than a hardware General MIDI player; 0.4 keeps dense
    // arrangements clear of clipping.
    fluid_settings_setnum(settings, "synth.gain", 0.4);
    auto* made = new MidiSynth{settings, nullptr, soundfont, {}, false, -1, {}};
    made->subsets = soundfont_read_layout(soundfont, &made->layout);
    // Locking the sample buffer in memory would make every page of it resident.
    if (made->subsets) fluid_settings_setint(settings, "synth.lock-memory", 0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (!synth) {
        delete made;
        delete_fluid_settings(settings);
        *error = "cannot start the synthesiser";
        return nullptr;
    }
    made->synth = synth;
    bool loaded = false;
    if (made->subsets) {
        fluid_sfloader_t* loader = new_fluid_defsfloader(settings);
        if (loader) {
            fluid_sfloader_set_callbacks(loader, subset_open, subset_read, subset_seek, subset_tell,
                                         subset_close);
            fluid_synth_add_sfloader(synth, loader);
            // No samples yet: the first tune's are loaded when it is opened.
            loaded = load_presets(made, {}, false);
        }
    } else {
        load_on_this_thread_alone();
        made->sfont_id = fluid_synth_sfload(synth, soundfont, 1);
        loaded = made->sfont_id != FLUID_FAILED;
    }
    if (!loaded) {
        delete made;
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        static char why[HOST_MAX_PATH * 4 + 32];
        std::snprintf(why, sizeof why, "cannot load the soundfont %s", soundfont);
        *error = why;
        return nullptr;
    }
    return made;
}

void midi_synth_load_all(MidiSynth* synth) {
    if (synth && synth->subsets && !load_presets(synth, {}, true))
        host_log("midi: cannot load the soundfont's instruments");
}

void midi_synth_prepare(MidiSynth* synth, const MidiFile& file) {
    if (!synth || !synth->subsets) return;
    std::vector<SoundfontPreset> wanted;
    bool known = presets_of(file, &wanted);
    if (known && covers(synth->loaded, wanted)) return;
    if (!load_presets(synth, wanted, !known)) host_log("midi: cannot load the soundfont's instruments");
}

void midi_synth_destroy(MidiSynth* synth) {
    if (!synth) return;
    delete_fluid_synth(synth->synth);
    delete_fluid_settings(synth->settings);
    delete synth;
}

void midi_synth_silence(MidiSynth* synth) {
    if (synth) fluid_synth_all_sounds_off(synth->synth, -1);
}

void midi_synth_reset(MidiSynth* synth) {
    if (synth) fluid_synth_system_reset(synth->synth);
}

void midi_synth_render(MidiSynth* synth, int16_t* out, size_t frames) {
    while (frames > 0) {
        int n = static_cast<int>(std::min<size_t>(frames, 4096));
        // Both channels write to one buffer, left at offset 0 and right at 1 with a stride of 2,
        // giving interleaved stereo.
        fluid_synth_write_s16(synth->synth, n, out, 0, 2, out, 1, 2);
        out += 2 * n;
        frames -= n;
    }
}

uint64_t midi_sequencer_end_frame(const MidiSequencer& seq) {
    return seq.file ? frame_at(seq, seq.file->length_us) : 0;
}

// Moves the position only; notes already sounding in a synth are left to midi_synth_silence or
// midi_synth_reset.
void midi_sequencer_rewind(MidiSequencer* seq) {
    seq->next = 0;
    seq->frame = 0;
}

size_t midi_sequencer_render(MidiSequencer* seq, MidiSynth* synth, int16_t* out, size_t frames) {
    return advance(seq, synth, out, frames);
}
