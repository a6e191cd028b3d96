// Start of the game and of the picture viewer to their first frame on the
// screen, beside SDL's own window creation alone. All run as new processes,
// as a user starts them: the game (wnovari beside this program's directory,
// on the test medium) and novari-kit view (on a 640 x 400 picture) until
// their window has presented its first picture; the peer, this program in a
// child role, until SDL has created a window and a renderer and presented
// one cleared frame. Each start is one iteration; run with repetitions
// (bench/start-up.sh does) and read the medians.
// Needs a display: bench/start-up.sh runs it under Xvfb.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/game_medium.h"
#include "tools/lib/edo_encoder.h"
#include "tools/lib/sample_pictures.h"

extern char** environ;

namespace {

std::string program_dir() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    path[n] = '\0';
    std::string s = path;
    return s.substr(0, s.rfind('/'));
}

// A medium and a prefix with an installed, windowed game.
struct Stage {
    std::string root, medium, prefix, picture;
    Stage() {
        char pattern[] = "/tmp/novari-start-bench-XXXXXX";
        root = mkdtemp(pattern) ? pattern : "/tmp";
        medium = root + "/medium";
        prefix = root + "/prefix";
        std::string error;
        if (!write_game_medium(medium, &error)) std::fprintf(stderr, "%s\n", error.c_str());
        std::string windows = prefix + "/drive_c/WINDOWS";
        std::string make = "mkdir -p '" + windows + "'";
        if (std::system(make.c_str()) != 0) std::fprintf(stderr, "cannot make %s\n", windows.c_str());
        FILE* ini = std::fopen((windows + "/RIVOVORO.INI").c_str(), "wb");
        if (ini) {
            std::fputs(
                "[NOVARIKETO]\r\nInstalled=1\r\nWinShow=Normal\r\nWinPosX=0\r\nWinPosY=0\r\n"
                "WinWidth=640\r\nWinHeight=400\r\n",
                ini);
            std::fclose(ini);
        }
        uint8_t levels[48];
        std::vector<uint8_t> pixels = make_sample_picture(SAMPLE_DIFFUSED, 640, 400, levels);
        EdoPicture edo{640, 400, pixels.data(), {}};
        std::memcpy(edo.levels, levels, sizeof levels);
        std::vector<uint8_t> file = encode_edo(edo, {});
        picture = root + "/picture.edo";
        FILE* out = std::fopen(picture.c_str(), "wb");
        if (out) {
            std::fwrite(file.data(), 1, file.size(), out);
            std::fclose(out);
        }
    }
};

const Stage& stage() {
    static Stage s;
    return s;
}

// Starts the program and waits until a line of its stderr holds the text;
// then ends it. False when it ended first.
bool run_until(std::vector<std::string> words, const char* text) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    setenv("NOVARI_LOG", "1", 1);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    bool seen = false;
    if (spawned == 0) {
        std::string got;
        char buffer[4096];
        for (;;) {
            ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, static_cast<size_t>(n));
            if (got.find(text) != std::string::npos) {
                seen = true;
                break;
            }
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    close(fds[0]);
    return seen;
}

// Each iteration starts the program once and waits for its first frame.
void measure_starts(benchmark::State& state, std::vector<std::string> words, const char* text,
                    const char* failure) {
    for (auto _ : state) {
        if (!run_until(words, text)) {
            state.SkipWithError(failure);
            break;
        }
    }
}

void BM_GameStartToFirstFrame(benchmark::State& state) {
    const Stage& s = stage();  // written before the clock runs
    measure_starts(state, {program_dir() + "/../wnovari", "--medium", s.medium, "--prefix", s.prefix},
                   "window: first picture shown", "the game showed no picture (no display?)");
}

void BM_ViewStartToFirstFrame(benchmark::State& state) {
    const Stage& s = stage();
    measure_starts(state, {program_dir() + "/../tools/novari-kit", "view", s.picture},
                   "window: first picture shown", "the viewer showed no picture (no display?)");
}

void BM_SdlWindowAlone(benchmark::State& state) {
    measure_starts(state, {program_dir() + "/game_start_bench", "--sdl-window"}, "first frame",
                   "SDL showed no window (no display?)");
}

BENCHMARK(BM_GameStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ViewStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_SdlWindowAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The peer's child role: a window, a renderer, one cleared frame.
int sdl_window_alone() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window =
        SDL_CreateWindow("peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 420, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    std::fputs("first frame\n", stderr);
    for (;;) SDL_Delay(1000);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--sdl-window") == 0) return sdl_window_alone();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
