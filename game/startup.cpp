// Start-up, the attract sequence and the main menu.
#include "game/startup.h"

#include <cstdio>

#include "display/frame_buffer.h"
#include "display/frames.h"
#include "display/palette.h"
#include "game/main_window.h"
#include "game/opening.h"
#include "game/settings.h"
#include "host/host.h"
#include "menus/graphical_menu.h"
#include "menus/prompts.h"
#include "music/music.h"
#include "platform/input.h"
#include "platform/text.h"
#include "platform/timer.h"
#include "platform/transitions.h"
#include "resources/edo.h"
#include "resources/parts_bank.h"
#include "resources/program.h"
#include "resources/resource.h"
#include "saves/slot_menus.h"
#include "saves/system_data.h"
#include "scenario/loader.h"

namespace {

// Main menu results.
constexpr int MENU_LOAD = 1;
constexpr int MENU_START = 2;
constexpr int MENU_BONUS = 3;
constexpr int MENU_QUIT = 4;

// Where the game is, for the event log (with the tick: the attract
// sequence is all timing).
void log_stage(const char* stage) { host_log("game: %s at tick %u", stage, host_tick_count_ms() / 20); }

void show_picture_faded_in(const char* name) {
    load_picture(name, 0, 0);
    fade_to_palette(picture_palette(name), 1);
    wait_for_fade();
}

void fade_out() {
    fade_to_black(1);
    wait_for_fade();
}

void set_up_frames() {
    set_frame_style(0, 2, 16, 0);
    set_frame_style(1, 2, 16, 10);
    set_frame_style(2, 2, 16, 30);
    set_frame_style(3, 2, 16, 40);
    set_frame_style(4, 1, 2, 50);
}

// The menu pictures: the unlit menu shown, the lit one kept in buffer 1.
void rebuild_menu_screen() {
    play_music("@a:music01");
    fade_out();
    draw_buffer(0);
    shown_buffer(0);
    show_picture_faded_in("@a:off.edo");
    draw_buffer(1);
    load_picture("@a:on.edo", 0, 0);
    draw_buffer(0);
}

[[noreturn]] void quit_game() {
    restore_caption_strip();
    draw_text(10, 332, 0, -1, SJ("ノヴァリを終了します。　お疲れ様でした。"));
    log_stage("farewell");
    wait_ticks(40);
    fade_out();
    clear_screen(0);
    save_window_settings();
    exit_program(0);
}

bool player_wants_to_quit() {
    show_prompt(SJ("　　ゲームを終了してよろしいですか？　　"));
    int answer = ask_yes_no(27, 14);
    close_prompt();
    return answer == 1;
}

// One run of the menu over the current screen; false when the screen is to
// be rebuilt.
bool run_main_menu_once() {
    restore_caption_strip();
    draw_text(10, 332, 0, -1, SJ("ノヴァリ　メインメニュー"));
    set_menu_highlight_hook(print_item_caption);
    set_menu_unhighlight_hook(clear_item_caption);
    int result = run_graphical_menu("@a:mmenu.gmw", -1, -1, -1);
    switch (result) {
    case MENU_LOAD: {
        int slot = choose_load_slot();
        if (slot == -1) return true;
        return resume_saved_game(slot) != 0;
    }
    case MENU_START:
        restore_caption_strip();
        start_scenario("@b:start.hgo");
        return false;
    case MENU_BONUS:
        restore_caption_strip();
        start_scenario("@b:omake.hgo");
        return false;
    case MENU_QUIT:
        if (!player_wants_to_quit()) return true;
        quit_game();
    case GRAPHICAL_MENU_REFUSED:
        // The medium's main menu is damaged (the player has been told):
        // showing it again would only repeat the box.
        exit_program(1);
    default: return false;
    }
}

// What the start-up and the main menu cannot do without. Any other file
// missing later gets the retry prompt; these are looked for at once, so a
// wrong medium directory is named before anything is shown.
bool medium_complete() {
    static const char* const needed[] = {"bank00.itw", "@a:korvel.edo", "@a:title.edo", "@a:off.edo",
                                         "@a:on.edo",  "@a:mmenu.gmw",  "@b:start.hgo", "@b:omake.hgo"};
    for (const char* name : needed) {
        if (resource_exists(name)) continue;
        char text[256];
        std::snprintf(text, sizeof text, "%s%s", resolve_virtual_path(name),
                      SJ(" が見つかりません\nゲームのディスクの中で起動してください"));
        host_log("game: missing %s", resolve_virtual_path(name));
        show_error(text);
        return false;
    }
    return true;
}

}  // namespace

void restore_caption_strip() { copy_rect(1, 0, 332, 80, 68, 0, 0, 332); }

void print_item_caption() {
    draw_buffer(0);
    const MenuItemInfo* item = current_menu_item();
    if (item->caption) draw_text(10, 352, 0, -1, item->caption);
}

void clear_item_caption() { copy_rect(1, 0, 352, 80, 48, 0, 0, 352); }

int show_logo() {
    log_stage("logo");
    draw_buffer(0);
    shown_buffer(0);
    for (int i = 0; i < 16; ++i) set_palette_entry(i, 0, 0, 0);
    show_picture_faded_in("@a:korvel.edo");
    int result = wait_decide_or_cancel(LOGO_WAIT_TICKS);
    fade_out();
    return result;
}

int wait_title_input() {
    for (int i = 0; i < TITLE_WAIT_TICKS; ++i) {
        host_awaiting_input();
        wait_ticks(1);
        int result = poll_any_input();
        if (result != 0) return result;
    }
    return 0;
}

int show_title() {
    fade_out();
    log_stage("title");
    shown_buffer(0);
    draw_buffer(0);
    load_picture("@a:title.edo", 0, 0);
    draw_frame(10, 18, 20, 1, 0);
    draw_text(22, 362, 15, -1, SJ("　マウスまたはキーを押してください　"));
    fade_to_palette(picture_palette("@a:title.edo"), 1);
    wait_for_fade();
    if (wait_title_input() != 0) return 0;
    fade_out();
    return 1;
}

void main_menu_loop() {
    for (;;) {
        rebuild_menu_screen();
        log_stage("main menu");
        while (run_main_menu_once()) {
        }
    }
}

void run_game() {
    create_main_window();
    if (!medium_complete()) exit_program(1);
    load_parts_bank(0, "bank00.itw");
    set_up_frames();
    load_system_data();
    for (;;) {
        stop_music();
        if (show_logo() == 0) {
            log_stage("opening");
            play_opening();
        }
        if (show_title() == 0) break;
    }
    main_menu_loop();
}
