// The choice menu, a prompt and a yes/no question on the real window, for
// the end-to-end test. It reports on stdout, one line each:
//
//   ready           the scene and the menu are on screen
//   highlight N     an item has been highlighted
//   chose N         the menu ended with N
//   prompt          a prompt is on screen and any input closes it
//   closed          the prompt is gone
//   yes N           the answer of the yes/no question
//
// and ends with code 0 after the question.
#include <cstdio>
#include <cstring>
#include <vector>

#include "display/frame_buffer.h"
#include "display/frames.h"
#include "display/palette.h"
#include "host/host.h"
#include "menus/choice_menu.h"
#include "menus/prompts.h"
#include "platform/input.h"
#include "platform/message_pump.h"
#include "resources/parts_bank.h"
#include "resources/program.h"
#include "tools/lib/parts_bank_builder.h"
#include "tools/lib/sample_pictures.h"
#include "tools/lib/scenario_stage.h"

namespace {

void say(const char* format, int a = 0) {
    std::printf(format, a);
    std::printf("\n");
    std::fflush(stdout);
}

void report_highlight(int i) { say("highlight %d", i); }

// A scene from the sample pictures and frame styles 0 and 1 from sample tiles
// (dark interior, light border).
bool set_up_scene() {
    uint8_t levels[48];
    std::vector<uint8_t> scene = make_sample_picture(SAMPLE_FLAT, 640, 400, levels);
    PaletteLevels palette;
    std::memcpy(palette.level, levels, 48);
    set_palette16(&palette);
    set_palette_entry(0, 2, 1, 6);      // the frames' interior: dark blue
    set_palette_entry(14, 12, 12, 12);  // their border
    set_palette_entry(15, 15, 15, 15);  // menu text: white
    for (int y = 0; y < 400; ++y) std::memcpy(pixel_ptr(0, y), &scene[size_t(y) * 640], 640);
    std::vector<BankPart> parts = sample_frame_parts(0, 2, 16, 13, 14, 0);
    std::vector<BankPart> style1 = sample_frame_parts(10, 2, 16, 13, 14, 0);
    parts.insert(parts.end(), style1.begin(), style1.end());
    std::string error;
    std::vector<uint8_t> bank = build_parts_bank(parts, &error);
    if (bank.empty()) return false;
    // The bank goes on the medium (the current directory), as the game's would.
    FILE* f = std::fopen("BANK00.ITW", "wb");
    if (!f) return false;
    bool written = std::fwrite(bank.data(), 1, bank.size(), f) == bank.size();
    if (std::fclose(f) != 0 || !written) return false;
    if (load_parts_bank(0, "@a:bank00.itw") != 0) return false;
    set_frame_style(1, 2, 16, 10);
    return true;
}

void choice_menu() {
    static const char* const texts[] = {"北の森へ行く", "南の浜辺へ行く", "町に戻る", "宿屋で休む",
                                        "地図を見る"};
    ChoiceMenuParams p{};
    p.min_width = 10;
    p.count = 5;
    p.x = 24;
    p.row = 6;
    p.cancel_allowed = 1;
    p.initial_and_cancel = -1;
    for (int i = 0; i < 5; ++i) p.items[i] = SJ(texts[i]);
    SavedArea* frame = open_frame(p.x, p.row, choice_menu_width(&p), choice_menu_count(&p), 1);
    set_choice_highlight_hook(report_highlight);
    say("ready");
    say("chose %d", run_choice_menu(&p));
    wait_input_release();
    restore_area_and_free(frame);
}

}  // namespace

int main(int argc, char** argv) {
    static const HostProgramInfo info{"e2e_menus"};
    if (!host_start(&argc, argv, &info)) return 1;
    if (!open_scenario_stage("novari menus e2e") || !set_up_scene()) host_exit(1);
    host_update_window(main_window());
    choice_menu();
    show_prompt(SJ("データ１にセーブしました"));
    say("prompt");
    wait_any_input();
    close_prompt();
    wait_input_release();
    say("closed");
    show_prompt(SJ("　　タイトルに戻ります　よろしいですか？　　"));
    set_choice_highlight_hook(report_highlight);
    say("yes %d", ask_yes_no(14, 12));
    close_prompt();
    exit_program(0);
}
