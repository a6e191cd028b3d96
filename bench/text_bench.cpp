// Text drawing: a message line of 28 double-byte characters rendered and put
// into the draw buffer, at the normal and at double size (the double-size
// font is made anew for every character), and one glyph alone.
#include <benchmark/benchmark.h>

#include "display/frame_buffer.h"
#include "host/host.h"
#include "platform/text.h"

namespace {

const char* line() { return SJ("今日はいい天気ですね。散歩に行きませんか？海の見える丘。"); }

void set_up() {
    static bool ready = false;
    if (ready) return;
    init_frame_buffers();
    init_text_renderer();
    ready = true;
}

void draw_message_line(benchmark::State& state, int size, int colour) {
    set_up();
    select_font(static_cast<int>(state.range(0)));
    for (auto _ : state) draw_text_sized(line(), 0, 100, colour, -1, size);
    state.SetItemsProcessed(state.iterations() * 28);
}

void render_one_glyph(benchmark::State& state) {
    set_up();
    select_font(0);
    for (auto _ : state) benchmark::DoNotOptimize(render_glyph(0x82A0, 16));
}

}  // namespace

BENCHMARK_CAPTURE(draw_message_line, plain_16, 16, 15)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(draw_message_line, shadow_16, 16, 0x10F)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(draw_message_line, plain_32, 32, 15)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(render_one_glyph);
BENCHMARK_MAIN();
