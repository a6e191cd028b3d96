// The SDL backend's MIDI device: FluidSynth renders the tune on SDL's audio
// thread, and the audio clock decides when the tune ends; the main thread
// only sends commands. Without an audio device, or without a soundfont, the
// tune keeps its timing on a timer and plays silently, so the game sees the
// same notifications either way.
#include "host/sdl/sdl_music.h"

#include <atomic>
#include <mutex>
#include <string>

#include "host/common/midi_device.h"
#include "host/common/midi_synth.h"
#include "host/host.h"

namespace {

constexpr int RATE = 44100;

struct SdlMusic {
    std::mutex lock;  // what the audio thread and the timer share with the main thread
    bool started = false;
    SDL_AudioDeviceID audio = 0;  // 0: silent
    MidiSynth* synth = nullptr;   // null: silent
    uint32_t end_event = 0;       // the SDL event type of a tune's end

    uint32_t device = 0;  // 0 = none open
    uint32_t last_id = 0;
    MidiFile file;
    MidiSequencer seq;
    bool playing = false;
    HostWindow notify_window = HOST_NO_WINDOW;
    uint32_t generation = 0;  // counts plays, so a stale silent timer is recognised

    // Silent timing: when the play began and the timer of its end.
    uint64_t silent_started_ms = 0;
    SDL_TimerID end_timer = 0;

    // The port's settings: the level of the output, and the soundfont the
    // options chose (the settings file's until they do).
    std::atomic<int> volume{100};
    bool soundfont_chosen = false;
    std::string soundfont;
};

SdlMusic music;

// Called with the lock held: the play has reached the end of the tune.
void push_end() {
    music.playing = false;
    SDL_Event event{};
    event.type = music.end_event;
    event.user.code = static_cast<int32_t>(music.device);
    event.user.data1 = reinterpret_cast<void*>(static_cast<uintptr_t>(music.notify_window));
    SDL_PushEvent(&event);
}

void audio_callback(void*, Uint8* stream, int length) {
    auto* out = reinterpret_cast<int16_t*>(stream);
    size_t frames = static_cast<size_t>(length) / 4;
    std::lock_guard<std::mutex> guard(music.lock);
    if (!music.synth) SDL_memset(stream, 0, static_cast<size_t>(length));  // no soundfont: silence
    size_t done = 0;
    if (music.playing) {
        done = midi_sequencer_render(&music.seq, music.synth, out, frames);
        if (music.seq.frame >= midi_sequencer_end_frame(music.seq)) push_end();
    }
    // After the end (and while stopped) the notes' release and the reverb
    // die away.
    if (music.synth) midi_synth_render(music.synth, out + 2 * done, frames - done);
    midi_scale_volume(out, 2 * frames, music.volume.load(std::memory_order_relaxed));
}

// The soundfont a new synthesiser loads: the one the options chose (empty:
// the system's), else the settings file's.
const char* soundfont_to_load() {
    if (!music.soundfont_chosen) return nullptr;
    return music.soundfont.empty() ? midi_default_soundfont() : music.soundfont.c_str();
}

Uint32 silent_end(Uint32, void* param) {
    std::lock_guard<std::mutex> guard(music.lock);
    if (music.playing && reinterpret_cast<uintptr_t>(param) == music.generation) {
        music.seq.frame = midi_sequencer_end_frame(music.seq);
        push_end();
    }
    return 0;
}

void open_audio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        host_log("midi: no audio (%s); music is silent", SDL_GetError());
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // 46 ms a callback: half the wake-ups of 1024 frames, and the synthesiser
    // finds more of its state in the cache; a looping tune's restart waits
    // at most this long after its end, and music needs no shorter latency.
    want.samples = 2048;
    want.callback = audio_callback;
    music.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (music.audio == 0) host_log("midi: no audio device (%s); music is silent", SDL_GetError());
}

// The synthesiser and the audio device come with the first open; the
// soundfont takes a moment to load, and a game that never plays music never
// pays for it.
bool start() {
    if (music.started) return music.end_event != 0;
    music.started = true;
    music.end_event = SDL_RegisterEvents(1);
    if (music.end_event == static_cast<uint32_t>(-1)) {
        music.end_event = 0;
        return false;
    }
    open_audio();
    if (music.audio != 0) {
        const char* error = "";
        music.synth = midi_synth_create(soundfont_to_load(), RATE, &error);
        if (!music.synth) host_log("midi: %s; music is silent", error);
    }
    music.seq.rate = RATE;
    return true;
}

// Rounded up; split so that the frames of an absurdly long tune cannot overflow.
uint64_t frames_to_ms(uint64_t frames) {
    return frames / RATE * 1000 + (frames % RATE * 1000 + RATE - 1) / RATE;
}

// Called with the lock held. A play that is cut short tells its window so,
// as the real device does.
void end_play(uintptr_t why) {
    if (!music.playing) return;
    if (music.audio == 0) {
        SDL_RemoveTimer(music.end_timer);
        uint64_t frames = (SDL_GetTicks64() - music.silent_started_ms) * RATE / 1000;
        uint64_t end = midi_sequencer_end_frame(music.seq);
        music.seq.frame = music.seq.frame + frames < end ? music.seq.frame + frames : end;
    }
    music.playing = false;
    midi_synth_silence(music.synth);
    host_post_message(music.notify_window, MM_MCINOTIFY, why, static_cast<intptr_t>(music.device));
}

// Called with the lock held: without audio, a timer marks the end.
void start_silent_timer() {
    uint64_t ms = frames_to_ms(midi_sequencer_end_frame(music.seq) - music.seq.frame);
    if (ms == 0) ms = 1;  // so a tune of no length cannot end within the same pump
    if (ms > 0x7FFFFFFF) ms = 0x7FFFFFFF;
    music.silent_started_ms = SDL_GetTicks64();
    music.end_timer = SDL_AddTimer(static_cast<Uint32>(ms), silent_end,
                                   reinterpret_cast<void*>(uintptr_t{music.generation}));
}

uint32_t check(uint32_t device) {
    return device != 0 && device == music.device ? HOST_MIDI_OK : HOST_MIDI_ERROR_INVALID_DEVICE;
}

uint32_t open_loaded(uint32_t loaded, MidiFile* file, uint32_t* device) {
    if (!start()) return HOST_MIDI_ERROR_UNUSABLE;
    if (loaded != HOST_MIDI_OK) return loaded;
    if (music.audio) SDL_PauseAudioDevice(music.audio, 1);
    // The tune's instruments are read from the soundfont here, on the main
    // thread, never in the audio callback.
    midi_synth_prepare(music.synth, *file);
    std::lock_guard<std::mutex> guard(music.lock);
    end_play(HOST_MIDI_NOTIFY_ABORTED);
    music.file = std::move(*file);
    music.seq = MidiSequencer{};
    music.seq.file = &music.file;
    music.seq.rate = RATE;
    music.last_id = midi_next_device_id(music.last_id);
    music.device = music.last_id;
    midi_synth_reset(music.synth);
    *device = music.device;
    return HOST_MIDI_OK;
}

}  // namespace

bool sdl_translate_music_event(const SDL_Event& event) {
    if (music.end_event == 0 || event.type != music.end_event) return false;
    auto window = static_cast<HostWindow>(reinterpret_cast<uintptr_t>(event.user.data1));
    host_log("midi end %d", event.user.code);
    host_post_message(window, MM_MCINOTIFY, HOST_MIDI_NOTIFY_SUCCESSFUL, event.user.code);
    return true;
}

void sdl_music_shutdown() {
    if (music.audio) SDL_CloseAudioDevice(music.audio);
    music.audio = 0;
    midi_synth_destroy(music.synth);
    music.synth = nullptr;
}

uint32_t host_midi_open(const char* path, uint32_t* device) {
    MidiFile file;
    uint32_t loaded = midi_load_path(path, &file);
    uint32_t result = open_loaded(loaded, &file, device);
    char name[HOST_MAX_PATH * 3];
    host_sjis_to_utf8(path, name, sizeof name);
    if (result == HOST_MIDI_OK) {
        host_log("midi open %s -> %u", name, *device);
    } else {
        host_log("midi open %s -> error %u", name, result);
    }
    return result;
}

uint32_t host_midi_open_memory(const void* data, size_t size, uint32_t* device) {
    MidiFile file;
    uint32_t loaded = midi_load_memory(data, size, &file);
    return open_loaded(loaded, &file, device);
}

uint32_t host_midi_seek_start(uint32_t device) {
    std::lock_guard<std::mutex> guard(music.lock);
    if (check(device) != HOST_MIDI_OK) return HOST_MIDI_ERROR_INVALID_DEVICE;
    end_play(HOST_MIDI_NOTIFY_ABORTED);
    midi_sequencer_rewind(&music.seq);
    midi_synth_reset(music.synth);  // programs and controllers as at power-on
    return HOST_MIDI_OK;
}

uint32_t host_midi_play(uint32_t device, HostWindow notify_window) {
    {
        std::lock_guard<std::mutex> guard(music.lock);
        if (check(device) != HOST_MIDI_OK) return HOST_MIDI_ERROR_INVALID_DEVICE;
        end_play(HOST_MIDI_NOTIFY_SUPERSEDED);
        music.notify_window = notify_window;
        music.playing = true;
        ++music.generation;
        if (!music.audio) start_silent_timer();
    }
    host_log("midi play %u", device);
    // Outside the lock: SDL waits for the audio thread, which may want it.
    if (music.audio) SDL_PauseAudioDevice(music.audio, 0);
    return HOST_MIDI_OK;
}

uint32_t host_midi_stop(uint32_t device) {
    std::lock_guard<std::mutex> guard(music.lock);
    if (check(device) != HOST_MIDI_OK) return HOST_MIDI_ERROR_INVALID_DEVICE;
    end_play(HOST_MIDI_NOTIFY_ABORTED);
    return HOST_MIDI_OK;
}

uint32_t host_midi_close(uint32_t device) {
    {
        std::lock_guard<std::mutex> guard(music.lock);
        if (check(device) != HOST_MIDI_OK) return HOST_MIDI_ERROR_INVALID_DEVICE;
        end_play(HOST_MIDI_NOTIFY_ABORTED);
        music.device = 0;
        music.seq = MidiSequencer{};
        music.file = MidiFile{};
    }
    host_log("midi close %u", device);
    // Nothing plays any more: the audio thread rests until the next tune.
    if (music.audio) SDL_PauseAudioDevice(music.audio, 1);
    return HOST_MIDI_OK;
}

uint64_t host_midi_length_ms(uint32_t device) {
    std::lock_guard<std::mutex> guard(music.lock);
    if (check(device) != HOST_MIDI_OK) return 0;
    return (music.file.length_us + 999) / 1000;
}

void host_midi_set_volume(int percent) {
    music.volume.store(percent < 0 ? 0 : percent > 100 ? 100 : percent, std::memory_order_relaxed);
    host_log("midi volume %d", music.volume.load());
}

// A synthesiser with the new soundfont takes the old one's place between two
// audio callbacks, with the tune's instruments and controllers sent again.
bool host_midi_set_soundfont(const char* host_path) {
    std::string path = host_path ? host_path : "";
    if (!path.empty() && !midi_soundfont_usable(path.c_str())) {
        host_log("midi soundfont \"%s\" -> refused", path.c_str());
        return false;
    }
    music.soundfont_chosen = true;
    music.soundfont = path;
    host_log("midi soundfont \"%s\"", path.c_str());
    if (!music.started || music.audio == 0) return true;  // loaded when the device starts
    const char* error = "";
    MidiSynth* next = midi_synth_create(soundfont_to_load(), RATE, &error);
    if (!next) {
        host_log("midi: %s; the old soundfont stays", error);
        return false;
    }
    if (music.device != 0) midi_synth_prepare(next, music.file);
    MidiSynth* old = nullptr;
    {
        std::lock_guard<std::mutex> guard(music.lock);
        midi_sequencer_chase(music.seq, next);
        old = music.synth;
        music.synth = next;
    }
    midi_synth_destroy(old);
    return true;
}
