// One showing of a 14-item choice menu (items drawn, lines saved, the first
// item highlighted, a scripted Enter taken, the lines freed) beside a copy of
// one frame buffer's pixels.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/frame_buffer.h"
#include "host/headless/headless.h"
#include "host/host.h"
#include "menus/choice_menu.h"
#include "platform/message_pump.h"
#include "resources/program.h"
#include "tools/lib/scenario_stage.h"

namespace {

void set_up() {
    // The benchmark library may call a benchmark function several times to settle its iteration
    // count; the static opens the stage on the first call only.
    static const bool ready = open_scenario_stage("novari");
    if (!ready) std::abort();
}

const char* const ITEM_TEXTS[] = {
    "北の森へ行く", "南の浜辺へ行く", "町に戻る", "宿屋で休む", "酒場で話を聞く", "市場を見る", "教会へ行く",
    "城を訪ねる",   "港へ行く",       "丘に登る", "川を渡る",   "洞窟を調べる",   "地図を見る", "何もしない",
};

void show_menu_of_14(benchmark::State& state) {
    set_up();
    ChoiceMenuParams p{};
    p.count = 14;
    p.x = 20;
    p.row = 3;
    p.cancel_allowed = 1;
    p.initial_and_cancel = -1;
    for (int i = 0; i < 14; ++i) p.items[i] = SJ(ITEM_TEXTS[i]);
    for (auto _ : state) {
        // Set before the menu runs, and anew in each pass, because the menu ends on this Enter and
        // the next showing needs one of its own.
        headless_set_script("idle\npress Enter\nwait 1\nrelease Enter\n", "bench");
        benchmark::DoNotOptimize(run_choice_menu(&p));
        // The script may still have its wait and the key release to go when the menu returns. They
        // are played out off the clock, so that each pass starts with Enter up.
        state.PauseTiming();
        while (!headless_script_done()) {
            pump_messages();
            host_idle();
        }
        pump_messages();
        state.ResumeTiming();
    }
}

void copy_one_frame(benchmark::State& state) {
    std::vector<uint8_t> from(PICTURE_PIXELS_SIZE, 7), to(PICTURE_PIXELS_SIZE);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        // Makes the compiler assume the copied bytes are read, so that it cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(show_menu_of_14)->Unit(benchmark::kMicrosecond);
BENCHMARK(copy_one_frame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
