// The message window: one full page of 112 double-byte characters (four
// lines of 28) printed with no delay, beside copying one frame buffer's
// pixels with memcpy. The printer repaints the window after every
// character, as the game does; the second form leaves the window out and
// measures the printer and the text drawing alone.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "display/frame_buffer.h"
#include "host/host.h"
#include "resources/program.h"
#include "scenario/message_window.h"
#include "tools/lib/scenario_stage.h"

namespace {

const char* page() {
    return SJ(
        "今日はいい天気ですね。散歩に行きませんか？海の見える丘。"
        "風が気持ちいい。あの白い船はどこへ行くのでしょう。遠い島"
        "かもしれません。夕方には帰りましょう。約束ですよ、きっと"
        "ですよ。明日もまた来ましょう。この丘の上の小さな白い家へ");
}

void set_up() {
    static bool ready = false;
    if (ready) return;
    open_scenario_stage("bench");
    reset_message_window();
    ready = true;
}

void print_full_page(benchmark::State& state) {
    set_up();
    HostWindow window = main_window();
    if (state.range(0) == 0) set_main_window(HOST_NO_WINDOW, "bench");
    for (auto _ : state) {
        print_message(page());
        close_message_window();
    }
    set_main_window(window, "bench");
    state.SetItemsProcessed(state.iterations() * 112);
}

void memcpy_one_frame(benchmark::State& state) {
    std::vector<uint8_t> from(PICTURE_PIXELS_SIZE, 3), to(PICTURE_PIXELS_SIZE);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

}  // namespace

// Argument 1: with the repaint of the (headless) window; 0: without a window.
BENCHMARK(print_full_page)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(memcpy_one_frame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
