// The player of the fuzz targets that run scenarios: keys fed on the tick,
// so that every wait for the player ends and menus (the system menu too)
// are chosen from, moved in and cancelled.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "host/headless/headless.h"
#include "host/host.h"
#include "platform/timer.h"
#include "resources/program.h"
#include "scenario/interpreter.h"

struct FuzzPlayer {
    uint32_t tick = 0;
    uint32_t random = 1;
    int key = VK_RETURN;
};
inline FuzzPlayer fuzz_player;

// A key every four ticks: Enter half the time, else Down or Esc, drawn at
// random (the same draws in every run), so that no loop of menus and
// notices holds the player for ever as a fixed round of keys can.
// Game time a run may take: menus, notices and the system menu answered
// for ever wait for the player, not for the interpreter's instruction
// budget, so past this the game is ended as a scenario that broke a limit.
constexpr uint32_t FUZZ_RUN_TICKS = 20000;

inline void fuzz_feed_keys() {
    FuzzPlayer& p = fuzz_player;
    if (p.tick == FUZZ_RUN_TICKS) {
        interpreter.stop_flag = true;
        interpreter.faulted = true;
        interpreter.fault_reason = "fuzz run out of time";
    }
    int phase = static_cast<int>(p.tick++ % 4);
    if (phase == 0) {
        p.random = p.random * 1103515245u + 12345u;
        uint32_t draw = (p.random >> 16) % 4;
        p.key = draw < 2 ? VK_RETURN : draw == 2 ? VK_DOWN : VK_ESCAPE;
        host_post_message(main_window(), WM_KEYDOWN, p.key, 1);
    }
    if (phase == 2) host_post_message(main_window(), WM_KEYUP, p.key, static_cast<intptr_t>(0xC0000001u));
}

// The keys on the tick, and a script that only lets virtual time pass (as
// long as a script may wait), so that they answer the waits. After the stage
// is open.
inline void fuzz_start_player() {
    fuzz_player = FuzzPlayer{};
    add_tick_handler(fuzz_feed_keys);
    if (!headless_set_script("wait 10000000", "fuzz")) std::abort();
}
