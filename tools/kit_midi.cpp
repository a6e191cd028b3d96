// novari-kit midi play: renders a tune into a WAV file here (the headless
// backend is enough), or plays it in real time through novari-kit-sdl,
// which has the sound.
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include <vector>

#include "host/common/midi_file.h"
#include "tools/kit.h"
#include "tools/lib/midi_wav.h"

namespace {

// Longer tunes are refused before rendering starts: a few bytes of MIDI can
// ask for gigabytes of WAV.
constexpr uint64_t DEFAULT_MAX_LENGTH_S = 2 * 60 * 60;

// The tune whole, read and judged before anything else is said about it.
bool read_tune(const char* in, std::vector<uint8_t>* tune) {
    unsigned char* data = nullptr;
    size_t size = 0;
    if (!kit_read_file(in, &data, &size, KIT_MAX_TUNE)) return kit_fail("cannot read '%s'", in), false;
    tune->assign(data, data + size);
    std::free(data);
    if (!kit_check_size(in, size, KIT_MAX_TUNE, "a tune")) return false;
    MidiFile parsed;
    const char* why = "";
    if (!midi_file_read(tune->data(), tune->size(), &parsed, &why))
        return kit_fail("%s is not a Standard MIDI File (%s)", in, why), false;
    return true;
}

// Standard output cannot be rewound to the header: the WAV is made in a
// temporary file, then copied.
bool render_to_stdout(const std::vector<uint8_t>& tune, uint64_t* frames, const char** error,
                      uint64_t max_length_ms) {
    FILE* temp = std::tmpfile();
    if (!temp) {
        *error = "cannot make a temporary file for the WAV";
        return false;
    }
    bool ok = render_midi_wav_to(tune.data(), tune.size(), temp, frames, error, max_length_ms);
    if (ok && (std::fseek(temp, 0, SEEK_SET) != 0 || !kit_copy_bytes(temp, 44 + *frames * 4, stdout) ||
               std::fflush(stdout) != 0)) {
        *error = "cannot write the WAV to standard output";
        ok = false;
    }
    std::fclose(temp);
    return ok;
}

int render_wav(const char* in, const char* out, uint64_t max_length_s) {
    if (!kit_check_output(out)) return 1;
    std::vector<uint8_t> tune;
    if (!read_tune(in, &tune)) return 1;
    std::fprintf(stderr, "rendering %s to %s\n", in, out);
    uint64_t frames = 0;
    const char* error = "";
    bool to_stdout = kit_is_stdio(out);
    bool ok = to_stdout ? render_to_stdout(tune, &frames, &error, max_length_s * 1000)
                        : render_midi_wav(tune.data(), tune.size(), out, &frames, &error, max_length_s * 1000);
    if (!ok) return kit_fail("%s: %s", in, error);
    auto ms = static_cast<unsigned long long>(frames * 1000 / 44100);
    // Beside a WAV on standard output, the summary goes to standard error.
    std::fprintf(to_stdout ? stderr : stdout, "%s: %llu frames, %llu:%02llu.%03llu\n", out,
                 static_cast<unsigned long long>(frames), ms / 60000, ms / 1000 % 60, ms % 1000);
    return 0;
}

}  // namespace

int kit_midi(int argc, char** argv) {
    if (argc < 3 || std::strcmp(argv[1], "play") != 0)
        return kit_fail("usage: midi play FILE [--wav OUT [--max-length SECONDS] | --loop]");
    if (!std::strncmp(argv[2], "--", 2))
        return kit_usage_error("midi play: FILE comes first, then the options");
    const char* wav = nullptr;
    bool loop = false;
    uint64_t max_length_s = DEFAULT_MAX_LENGTH_S;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--wav") == 0) {
            if (i + 1 >= argc) return kit_usage_error("midi play: --wav needs the WAV file to write");
            wav = argv[++i];
        } else if (std::strcmp(argv[i], "--max-length") == 0) {
            char* end = nullptr;
            unsigned long long seconds = i + 1 < argc ? std::strtoull(argv[++i], &end, 10) : 0;
            if (!end || *end || seconds == 0 || seconds > 1'000'000'000)
                return kit_usage_error("midi play: --max-length needs a number of seconds");
            max_length_s = seconds;
        } else if (std::strcmp(argv[i], "--loop") == 0) {
            loop = true;
        } else {
            return kit_usage_error("midi play: unknown argument '%s'", argv[i]);
        }
    }
    if (!wav && max_length_s != DEFAULT_MAX_LENGTH_S)
        return kit_usage_error("midi play: --max-length limits what --wav renders");
    if (wav && loop) return kit_usage_error("midi play: --wav renders the tune once; --loop is for playing");
    if (wav) return render_wav(argv[2], wav, max_length_s);
    // Checked before the window opens, so that it is said even without a display.
    std::vector<uint8_t> tune;
    if (!read_tune(argv[2], &tune)) return 1;
    // Without a display the tune plays all the same, with no window: the
    // helper runs on SDL's video driver that shows nothing.
    auto unset = [](const char* name) { return !std::getenv(name) || !*std::getenv(name); };
    if (unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER")) {
        std::fprintf(stderr, "novari-kit: no display: playing %s without a window\n", argv[2]);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    return kit_run_sdl_program(argc, argv);
}
