// The setup program's start and menus.
#include "setup/setup_menus.h"

#include "display/frame_buffer.h"
#include "display/frames.h"
#include "display/palette.h"
#include "host/host.h"
#include "menus/choice_menu.h"
#include "platform/text.h"
#include "resources/edo.h"
#include "resources/parts_bank.h"
#include "resources/program.h"
#include "setup/install.h"
#include "setup/launch.h"
#include "setup/setup_window.h"
#include "setup/uninstall.h"

namespace {

// Runs the text menus that install, start, maintain and explain the game. setup_main reads
// Installed on each round and enters one of the two top menus, which call launch_game, the
// maintenance menu or the information menu. Every menu goes through run_setup_menu, which turns a
// SetupMenu record into Shift-JIS parameters and hooks the help strip to the highlighted item.
// Buffer 0 is drawn and shown, while buffer 1 keeps the background that erases help text, so
// draw_setup_background has to run before the first menu.
constexpr int HELP_STRIP_Y = 280;
// 280 + 24 = 304, the height of the setup window's client area, so the strip ends at its bottom
// edge.
constexpr int HELP_STRIP_HEIGHT = 24;
constexpr int HELP_TEXT_COLUMN = 12;
constexpr int HELP_TEXT_Y = 282;
constexpr int HELP_LINE_HEIGHT = 20;
constexpr int HELP_TEXT_COLOUR = 0x10F;  // ink 15 over a shadow in colour 0
constexpr int MAX_HELP_LINES = 8;

// A menu record as the program keeps it (texts in UTF-8 here, Shift-JIS once
// built).
struct SetupMenu {
    // count may not exceed the four slots of items. Unfilled help slots are null and are skipped
    // when the strip is built.
    int16_t min_width, count, x, row, cancel_allowed, decide_outside_cancels, initial_and_cancel;
    const char* items[4];
    const char* help[MAX_HELP_LINES];
};

const SetupMenu FIRST_RUN_MENU = {
    12,
    3,
    22,
    9,
    0,
    0,
    0x100,
    {"実行", "インフォメーション", "終了"},
    {"0ｲﾝｽﾄｰﾙを開始し、ｹﾞｰﾑを実行します", "1ソフトカタログとヘルプ", "2ゲームを終了します"}};

const SetupMenu INSTALLED_MENU = {12,
                                  4,
                                  22,
                                  9,
                                  0,
                                  0,
                                  0x100,
                                  {"実行", "セットアップ", "インフォメーション", "終了"},
                                  {"0ゲームを実行します", "1再ｲﾝｽﾄｰﾙや、ｱﾝｲﾝｽﾄｰﾙを行います",
                                   "2ソフトカタログとヘルプ", "3ゲームを終了します"}};

const SetupMenu MAINTENANCE_MENU = {
    12,
    3,
    22,
    9,
    1,
    0,
    0x122,
    {"再インストール", "アンインストール", "メインメニューに戻る"},
    {"0ゲームを再度ｲﾝｽﾄｰﾙします", "1ゲームをｱﾝｲﾝｽﾄｰﾙします", "2メインメニューに戻ります"}};

const SetupMenu INFORMATION_MENU = {
    12,
    3,
    22,
    9,
    1,
    0,
    0x122,
    {"ｺﾙｳﾞｪﾙ ZezavedeVaziVi", "ヘルプ", "メインメニューに戻る"},
    {"0ソフトカタログです", "1ゲームのヘルプです", "2メインメニューに戻ります"}};

struct HelpStrip {
    // One entry more than MAX_HELP_LINES, so that a full table still has room for its closing
    // null.
    const char* lines[MAX_HELP_LINES + 1] = {};  // Shift-JIS
};

HelpStrip strip;
// Points at the caller's table without copying it, so the table must outlive the menu; strip
// therefore has static storage.
MenuHelpTable current_help = nullptr;

// The item index is ignored, because the whole strip is restored whichever item's help stands in
// it.
int unhighlight_hook(int) {
    restore_help_strip();
    return 0;
}

// Runs one menu as every menu of the program does: the help strip, the
// hooks, a frame of style 0 behind the items; gives the menu's result.
int run_setup_menu(const SetupMenu& menu) {
    ChoiceMenuParams params{menu.min_width,
                            menu.count,
                            menu.x,
                            menu.row,
                            menu.cancel_allowed,
                            menu.decide_outside_cancels,
                            menu.initial_and_cancel,
                            0,
                            {}};
    for (int i = 0; i < menu.count; ++i) params.items[i] = SJ(menu.items[i]);
    int n = 0;
    for (const char* line : menu.help) {
        if (line) strip.lines[n++] = SJ(line);
    }
    strip.lines[n] = nullptr;
    // Wipes help text left by the previous menu. Without this, save_help_strip would copy that
    // text into buffer 1 and every later restore would bring it back.
    restore_help_strip();
    save_help_strip(strip.lines);
    set_choice_highlight_hook(show_menu_help);
    set_choice_unhighlight_hook(unhighlight_hook);
    // The width is computed from the converted items, so params must be complete by now. The frame
    // is one row high for each item.
    SavedArea* frame = open_frame(params.x, params.row, choice_menu_width(&params), params.count, 0);
    int result = run_choice_menu(&params);
    restore_area_and_free(frame);
    return result;
}

}  // namespace

void draw_setup_background() {
    load_parts_bank(0, "bank00.itw");
    set_frame_style(0, 2, 16, 0);
    set_frame_style(1, 2, 16, 10);
    set_frame_style(2, 2, 16, 30);
    set_frame_style(3, 2, 16, 40);
    draw_buffer(0);
    shown_buffer(0);
    load_picture("ts1.edo", 10, 0);
    set_palette16(picture_palette("ts1.edo"));
    fill_rect(0, 280, 640, 120, 0);
    // Taken after the picture and the black rows are finished and before any menu is drawn, so
    // buffer 1 holds a background without text.
    copy_rect(0, 0, 0, 80, 400, 1, 0, 0);
    host_update_window(main_window());
}

namespace {

bool installed() {
    return static_cast<int32_t>(host_get_profile_int(SETTINGS_SECTION, "Installed", 0, SETTINGS_FILE)) != 0;
}

}  // namespace

void save_help_strip(MenuHelpTable table) {
    copy_rect(0, 0, HELP_STRIP_Y, 80, HELP_STRIP_HEIGHT, 1, 0, HELP_STRIP_Y);
    current_help = table;
}

void restore_help_strip() { copy_rect(1, 0, HELP_STRIP_Y, 80, HELP_STRIP_HEIGHT, 0, 0, HELP_STRIP_Y); }

void show_menu_help(int index) {
    draw_buffer(0);
    if (!current_help) return;
    int y = HELP_TEXT_Y;
    for (MenuHelpTable line = current_help; *line; ++line) {
        // A single digit selects the item, which limits indexes to 0 to 9. With index 1 in
        // INSTALLED_MENU, the text starting with "1" matches and is drawn from its second byte at
        // y 282.
        if ((*line)[0] != '0' + index) continue;
        draw_text(HELP_TEXT_COLUMN, y, HELP_TEXT_COLOUR, -1, *line + 1);
        y += HELP_LINE_HEIGHT;
    }
}

int first_run_menu() {
    for (;;) {
        switch (run_setup_menu(FIRST_RUN_MENU)) {
        case 0:
            // A cancelled installation (1) or a failed start (2) shows this menu again; a started
            // game ends the setup program.
            if (launch_game(1) == 0) return 0;
            break;
        case 1: information_menu(); break;
        case 2: return 0;
        default: break;
        }
    }
}

int installed_menu() {
    for (;;) {
        switch (run_setup_menu(INSTALLED_MENU)) {
        case 0:
            if (launch_game(0) == 0) return 0;
            break;
        // Returns 1 even if nothing was changed, so that setup_main reads Installed again: after
        // an uninstallation the first-run menu follows.
        case 1: maintenance_menu(); return 1;
        case 2: information_menu(); break;
        case 3: return 0;
        default: break;
        }
    }
}

void maintenance_menu() {
    for (;;) {
        switch (run_setup_menu(MAINTENANCE_MENU)) {
        case 0: install_game(1); break;
        // Leaves whatever the result, since uninstall_game may have erased the settings even when
        // it reports failure.
        case 1: uninstall_game(); return;
        case 2: return;
        default: break;
        }
    }
}

void information_menu() {
    for (;;) {
        switch (run_setup_menu(INFORMATION_MENU)) {
        case 0:
            // The path is relative to the current directory, the medium. The message appears only
            // if the process started.
            if (run_command_line("WRITE INFO\\ZIDIVO05.DOC")) show_info(SJ("ワードパッドを開いています"));
            break;
        case 1: host_open_help(main_window(), "WNOVARI.HLP"); break;
        case 2: return;
        default: break;
        }
    }
}

void setup_main() {
    create_setup_window();
    draw_setup_background();
    int r;
    do {
        r = installed() ? installed_menu() : first_run_menu();
    } while (r != 0);
    exit_program(0);
}
