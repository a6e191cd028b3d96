// Painting costs, each beside its peer:
// - the shown picture to 32-bit pixels, beside SDL_BlitSurface from an INDEX8
//   surface and beside memcpy of the 1 MB of output;
// - converting and presenting one frame at each client size, beside SDL's own
//   software path (an INDEX8 surface blitted scaled onto a window surface);
//   these need a display (run under xvfb-run with SDL_RENDER_DRIVER=software);
// - copy_rect of the whole picture beside memcpy of its 256000 bytes.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "display/frame_buffer.h"
#include "display/palette.h"
#include "display/presentation.h"
#include "host/common/picture_convert.h"
#include "host/host.h"

namespace {

// A picture of the 16 colours in short runs, as scenes have them.
struct Picture {
    // One byte a pixel, in rows of 640 from the start of the vector: pixel (x, y) stands at y *
    // 640 + x.
    std::vector<uint8_t> pixels = std::vector<uint8_t>(640 * 400);
    uint8_t colours[1024] = {};
    Picture() {
        // Runs of 7 pixels, moved on by one colour at each new row. Index 639 gives 91 + 0 = 91,
        // colour 11; index 640 gives 91 + 1 = 92, colour 12. The mask keeps values within the 16
        // colours that are set below.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i / 7 + i / 640) & 15);
        for (int c = 0; c < 16; ++c) {
            // Four bytes a colour, blue first, then green and red; the fourth stays 0. Times 17
            // spreads 0..15 over 0..255, so colour 1 is 17, 238, 5.
            colours[4 * c] = static_cast<uint8_t>(c * 17);
            colours[4 * c + 1] = static_cast<uint8_t>(255 - c * 17);
            colours[4 * c + 2] = static_cast<uint8_t>(c * 5);
        }
    }
    // Passes pointers to this object's own arrays, so the Picture has to outlive their use; the
    // static one in picture() does.
    HostPicture host() const { return HostPicture{pixels.data(), colours, 16}; }
};

const Picture& picture() {
    // Built at the first call. The benchmarks call this ahead of their timed loops, so filling the
    // picture is not measured.
    static Picture p;
    return p;
}

void BM_ConvertPicture(benchmark::State& state) {
    std::vector<uint32_t> out(640 * 400);
    HostPicture p = picture().host();
    for (auto _ : state) {
        // The last argument is the length of an output row in bytes: 640 pixels of 4 bytes, 2560.
        convert_picture(&p, out.data(), 640 * 4);
        // Makes the buffer's address visible to the optimiser, so that ClobberMemory then forces
        // the pixel writes to be kept.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Counts output bytes, 1024000 a pass, as the SDL blit and the memcpy below do; the three
    // rates compare only while they count alike.
    state.SetBytesProcessed(state.iterations() * 640 * 400 * 4);
}
BENCHMARK(BM_ConvertPicture);

void BM_SdlBlitIndex8(benchmark::State& state) {
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormat(0, 640, 400, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, 640, 400, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Color colours[256] = {};
    for (int c = 0; c < 16; ++c) {
        // SDL_Color takes red first and the picture's table has blue first, hence offsets 2, 1, 0.
        // Entries from 16 up stay zero, and no pixel refers to them.
        colours[c] = SDL_Color{picture().colours[4 * c + 2], picture().colours[4 * c + 1],
                               picture().colours[4 * c], 255};
    }
    SDL_SetPaletteColors(from->format->palette, colours, 0, 256);
    for (int y = 0; y < 400; ++y) {
        // Row by row, because SDL may pad the rows of a surface: its pitch can be more than 640.
        std::memcpy(static_cast<uint8_t*>(from->pixels) + y * from->pitch, &picture().pixels[y * 640], 640);
    }
    for (auto _ : state) {
        SDL_BlitSurface(from, nullptr, to, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 640 * 400 * 4);
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
}
BENCHMARK(BM_SdlBlitIndex8);

void BM_MemcpyConvertedSize(benchmark::State& state) {
    std::vector<uint8_t> from(640 * 400 * 4, 1), to(640 * 400 * 4);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(to.size()));
}
BENCHMARK(BM_MemcpyConvertedSize);

// Presentation ---------------------------------------------------------------------

bool have_display() {
    // -1 means not tried yet, 0 failed, 1 ready. The answer is kept, so SDL's video start is
    // attempted once however many benchmarks ask.
    static int state = -1;
    if (state < 0) state = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 ? 1 : 0;
    return state == 1;
}

HostWindow bench_window() {
    // One window serves every run of BM_PresentFrame; the library may call that function several
    // times for a size, and only the first successful call pays for creating it.
    static HostWindow window = HOST_NO_WINDOW;
    if (window == HOST_NO_WINDOW && have_display()) {
        window = host_create_window("display bench", 640, 400);
        // A strip as the game has one, so its ImGui frame is part of the cost.
        static const HostMenuItem menu[] = {
            {HOST_MENU_SUBMENU, 0, "&File"}, {HOST_MENU_COMMAND, 1, "E&xit"}, {HOST_MENU_END, 0, nullptr}};
        host_set_menu(window, menu, 3, -1);
        host_show_window(window, true);
    }
    return window;
}

void BM_PresentFrame(benchmark::State& state) {
    HostWindow window = bench_window();
    if (window == HOST_NO_WINDOW) {
        // SkipWithError only marks the run; the return is what keeps the calls below from getting
        // HOST_NO_WINDOW.
        state.SkipWithError("no display");
        return;
    }
    int width = CLIENT_SIZES[state.range(0)][0], height = CLIENT_SIZES[state.range(0)][1];
    host_set_client_size(window, width, height);  // the strip's 20 rows come on top
    HostPicture p = picture().host();
    for (auto _ : state) {
        // A whole paint cycle each pass, so the figure covers beginning and ending the frame as
        // well as converting and scaling the picture.
        host_begin_paint(window);
        host_paint_picture(window, &p, 0, 0, width, height);
        host_end_paint(window);
    }
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
}
// The range is the index into CLIENT_SIZES, 0 to 2, so that table must keep at least three
// entries.
BENCHMARK(BM_PresentFrame)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_SdlSoftwarePresent(benchmark::State& state) {
    if (!have_display()) {
        state.SkipWithError("no display");
        return;
    }
    int width = CLIENT_SIZES[state.range(0)][0], height = CLIENT_SIZES[state.range(0)][1];
    SDL_Window* window = SDL_CreateWindow("sdl software path", 0, 0, width, height, SDL_WINDOW_SHOWN);
    // This surface belongs to the window and goes with it in SDL_DestroyWindow, so it is not freed
    // with the other two at the end.
    SDL_Surface* screen = SDL_GetWindowSurface(window);
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormat(0, 640, 400, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_Color colours[256] = {};
    for (int c = 0; c < 16; ++c) colours[c] = SDL_Color{picture().colours[4 * c + 2], 0, 0, 255};
    SDL_SetPaletteColors(from->format->palette, colours, 0, 256);
    for (int y = 0; y < 400; ++y) {
        std::memcpy(static_cast<uint8_t*>(from->pixels) + y * from->pitch, &picture().pixels[y * 640], 640);
    }
    // INDEX8 cannot be scaled directly: convert, then scale onto the window.
    SDL_Surface* rgb = SDL_ConvertSurface(from, screen->format, 0);
    for (auto _ : state) {
        // The conversion before the loop gave rgb the window's format; repeating the colour lookup
        // here makes each frame pay for it, as a changing picture would.
        SDL_BlitSurface(from, nullptr, rgb, nullptr);
        // Made anew each pass because SDL_BlitScaled writes the clipped rectangle back into it.
        SDL_Rect to{0, 0, width, height};
        SDL_BlitScaled(rgb, nullptr, screen, &to);
        SDL_UpdateWindowSurface(window);
    }
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(from);
    SDL_DestroyWindow(window);
}
BENCHMARK(BM_SdlSoftwarePresent)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Blits ----------------------------------------------------------------------------

void BM_CopyRectWholePicture(benchmark::State& state) {
    init_frame_buffers();
    for (auto _ : state) {
        // The width counts units of 8 pixels: 80 * 8 * 400 = 256000 pixels, the number of bytes
        // reported below at one byte a pixel.
        copy_rect(0, 0, 0, 80, 400, 1, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 256000);
}
BENCHMARK(BM_CopyRectWholePicture);

void BM_MemcpyPicture(benchmark::State& state) {
    std::vector<uint8_t> from(256000, 1), to(256000);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 256000);
}
BENCHMARK(BM_MemcpyPicture);

}  // namespace

int main(int argc, char** argv) {
    static const HostProgramInfo info{"display_bench"};
    // A failed start is only reported: the conversion and copy benchmarks need no window and still
    // run, while the presentation ones check for a display themselves.
    if (!host_start(&argc, argv, &info)) {
        std::fprintf(stderr, "display_bench: no display; the presentation benchmarks are skipped\n");
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
