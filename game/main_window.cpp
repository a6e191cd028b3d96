// The main window and its menu commands.
#include "game/main_window.h"

#include <algorithm>
#include <cstdio>

#include "display/frame_buffer.h"
#include "display/palette.h"
#include "display/presentation.h"
#include "game/port_settings.h"
#include "game/settings.h"
#include "music/music.h"
#include "platform/input.h"
#include "platform/message_pump.h"
#include "platform/text.h"
#include "resources/program.h"
#include "resources/resource.h"

namespace {

// UTF-8 text that each use passes through SJ before the host sees it; the window's title and the
// about box share it.
const char* const PROGRAM_TITLE = "ノヴァリ";

// The position in FONT_MENU_IDS is the font index itself, the number the setting "Font" holds:
// IDM_FONT_SYSTEM gives 3. Any other command gives -1.
int font_index_of(uint16_t id) {
    for (int i = 0; i < 5; ++i)
        if (FONT_MENU_IDS[i] == id) return i;
    return -1;
}

// Applies the font, moves the check mark and stores the index, which create_main_window reads back
// at the next start. The buffer suffices because run_command passes only 0 to 4.
void choose_font(int index) {
    select_font(index);
    check_font_menu(index);
    char text[4];
    std::snprintf(text, sizeof text, "%d", index);
    write_setting("Font", text);
}

void run_command(HostWindow window, uintptr_t id) {
    // The cast drops the high word, so 0x19C43 would match IDM_FONT_GOTHIC (0x9C43) here; the
    // result must not be used before the test that follows.
    int font = font_index_of(static_cast<uint16_t>(id));
    if (id > 0xFFFF) return;  // the whole wParam is compared: a high word is no command
    if (font >= 0) {
        choose_font(font);
        return;
    }
    switch (id) {
    case IDM_EXIT: confirm_exit(window); break;
    case IDM_HELP:
        // Help from the menu first brings the game back to a 640*400 window, leaving full screen;
        // F1 opens the help without this step.
        set_window_client_size(window, 640, 400, 0);
        open_help(window);
        break;
    case IDM_ABOUT: show_about_box(window); break;
    case IDM_SIZE_640: set_window_client_size(window, 640, 400, 0); break;
    case IDM_SIZE_960: set_window_client_size(window, 960, 600, 0); break;
    case IDM_SIZE_1280: set_window_client_size(window, 1280, 800, 0); break;
    case IDM_FULL_SCREEN: set_window_client_size(window, 640, 400, 1); break;
    case IDM_PORT_OPTIONS: run_port_options(window); break;
    default: break;
    }
}

void load_archive_if_present() {
    // Opened only to learn whether the file exists: without an archive the start goes on silently.
    FILE* test = host_fopen("EDOFILE.PAK", "rb");
    if (!test) return;
    std::fclose(test);
    load_archive_directory("EDOFILE.PAK");
}

}  // namespace

void install_main_menu(HostWindow window) {
    // A flat list in which each HOST_MENU_SUBMENU opens a level and the matching HOST_MENU_END
    // closes it. The sizes and the fonts are nested in the screen menu, hence the two ends in a
    // row after the fonts.
    static const HostMenuItem items[] = {
        {HOST_MENU_SUBMENU, 0, SJ("ﾌｧｲﾙ(&F)")},
        {HOST_MENU_COMMAND, IDM_EXIT, SJ("終了(&X)")},
        {HOST_MENU_END, 0, nullptr},
        {HOST_MENU_SUBMENU, 0, SJ("画面(&S)")},
        {HOST_MENU_SUBMENU, 0, SJ("画面ｻｲｽﾞ(&S)")},
        {HOST_MENU_COMMAND, IDM_SIZE_640, SJ(" 640*400(&1)")},
        {HOST_MENU_COMMAND, IDM_SIZE_960, SJ(" 960*600(&2)")},
        {HOST_MENU_COMMAND, IDM_SIZE_1280, SJ("1280*800(&3)")},
        {HOST_MENU_COMMAND, IDM_FULL_SCREEN, SJ("ﾌﾙｽｸﾘｰﾝ (&F)")},
        {HOST_MENU_END, 0, nullptr},
        {HOST_MENU_SUBMENU, 0, SJ("ﾌｫﾝﾄ(&F)")},
        {HOST_MENU_COMMAND, IDM_FONT_GOTHIC, SJ("MSゴシック(&G)")},
        {HOST_MENU_COMMAND, IDM_FONT_MINCHO, SJ("MS明朝(&M)")},
        {HOST_MENU_COMMAND, IDM_FONT_TERMINAL, SJ("Terminal(&T)")},
        {HOST_MENU_COMMAND, IDM_FONT_SYSTEM, SJ("System(&S)")},
        {HOST_MENU_COMMAND, IDM_FONT_DEFAULT, SJ("標準ﾌｫﾝﾄ(&D)")},
        {HOST_MENU_END, 0, nullptr},
        {HOST_MENU_END, 0, nullptr},
        {HOST_MENU_SUBMENU, 0, SJ("ﾍﾙﾌﾟ(&H)")},
        {HOST_MENU_COMMAND, IDM_HELP, SJ("ﾍﾙﾌﾟ(&H)")},
        {HOST_MENU_COMMAND, IDM_ABOUT, SJ("ﾊﾞｰｼﾞｮﾝ情報(&A)...")},
        {HOST_MENU_END, 0, nullptr},
    };
    host_set_menu(window, items, static_cast<int>(sizeof items / sizeof items[0]), 2);
}

void start_window_services() {
    palette_init(16);
    init_frame_buffers();
    init_text_renderer();
    install_keyboard_handler();
    install_mouse_handler();
    install_music_handler();
}

void create_main_window() {
    register_window_handler(main_command_handler);
    // Must come before the placement is used: the mode decides whether the stored size and
    // position count at all. With SHOW_DEFAULT the window starts at 640*400 and is not moved.
    int mode = read_window_settings();
    const WindowPlacement* at = window_placement();
    host_set_window_proc(main_window_proc);
    HostWindow window = mode == SHOW_DEFAULT ? host_create_window(SJ(PROGRAM_TITLE), 640, 400)
                                             : host_create_window(SJ(PROGRAM_TITLE), at->width, at->height);
    if (window == HOST_NO_WINDOW) exit_program(1);  // no display: the host has said so
    install_main_menu(window);
    host_set_accelerator(window, 'O', HOST_ACCEL_CONTROL, IDM_PORT_OPTIONS);
    if (mode != SHOW_DEFAULT) host_move_window(window, at->x, at->y);
    // From here on main_window() names this window; check_font_menu and read_window_rect below
    // depend on it.
    set_main_window(window, SJ(PROGRAM_TITLE));
    start_window_services();
    host_show_window(window, true);
    host_update_window(window);
    destroy_ime_window();
    // A missing entry reads as 0 and so counts as not installed. The test comes after the window
    // is shown, and it ends the program before the placement, port settings or font are touched.
    if (settings_int("Installed", 0) == 0) {
        show_error(SJ("インストールが正常に終了していません\nSETUPプログラムを先に起動してください"));
        exit_program(1);
    }
    read_window_rect();
    read_port_settings();
    apply_port_settings(window);
    // Every mode but SHOW_NORMAL asks for full screen, SHOW_DEFAULT included; 640*400 is the
    // window size to fall back on if that is refused.
    if (mode != SHOW_NORMAL) set_window_client_size(window, 640, 400, 1);
    int font = settings_int("Font", 0);
    select_font(font);
    check_font_menu(font);
    load_archive_if_present();
}

// The position is that of the outer frame and the size that of the client area, the same pairing
// create_main_window uses when it creates and moves the window.
void read_window_rect() {
    HostWindow window = main_window();
    HostRect outer{};
    host_window_rect(window, &outer);
    int width = 0, height = 0;
    host_client_size(window, &width, &height);
    *window_placement() = WindowPlacement{outer.left, outer.top, width, height};
}

void set_window_client_size(HostWindow window, int client_width, int client_height, int full) {
    // On success this returns with the placement untouched, so it still describes the window. On a
    // refusal the error is shown and the code below sets up an ordinary window instead.
    if (full) {
        if (enter_full_screen()) return;
        show_error(SJ("このディスプレイドライバでは、全画面化出来ません"));
    }
    // Before the rectangle is read, so that the position below is the window's and not that of the
    // full screen.
    leave_full_screen();
    HostRect outer{};
    host_window_rect(window, &outer);
    // Limits how far the window may lie beyond the left edge, to four fifths of the client width:
    // for 640 the limit is 2560 / -5 = -512, so a left of -600 becomes -512 while -100 stays. The
    // top is never above 0.
    int x = std::max(outer.left, (4 * client_width) / -5);
    int y = std::max(outer.top, 0);
    host_set_client_size(window, client_width, client_height);
    host_move_window(window, x, y);
    host_invalidate_rect(window, nullptr, true);
    read_window_rect();
}

void check_font_menu(int index) {
    // An index outside 0 to 4 matches no entry and clears all five marks.
    for (int i = 0; i < 5; ++i) host_check_menu_item(main_window(), FONT_MENU_IDS[i], i == index);
}

// Returns 1 for a message dealt with here and 0 for the rest. WM_WINDOWPOSCHANGED gives 0 although
// it is acted on, and WM_COMMAND gives 1 even for an unknown id.
int main_command_handler(HostWindow window, uint32_t message, uintptr_t wparam, intptr_t) {
    switch (message) {
    case WM_CLOSE: confirm_exit(window); return 1;
    case WM_WINDOWPOSCHANGED:
        // Full-screen bounds must not replace the window's placement, which confirm_exit has saved
        // with the settings.
        if (!in_full_screen()) read_window_rect();
        return 0;
    case WM_KEYDOWN:
        if (wparam != static_cast<uintptr_t>(VK_F1)) return 0;
        open_help(window);
        return 1;
    case WM_COMMAND: run_command(window, wparam); return 1;
    default: return 0;
    }
}

void confirm_exit(HostWindow window) {
    int answer = host_message_box(window, SJ("終了してよろしいですか？"), program_title(),
                                  MB_OKCANCEL | MB_ICONQUESTION);
    // Only IDCANCEL keeps the game running; any other answer exits. The settings are saved before
    // the quit message is posted.
    if (answer == IDCANCEL) return;
    save_window_settings();
    host_post_quit_message(0);
}

intptr_t about_dialog_proc(HostWindow dialog, uint32_t message, uintptr_t wparam, intptr_t) {
    if (message == WM_INITDIALOG) {
        centre_dialog(dialog, main_window());
        return 1;
    }
    // IDCANCEL closes the box as well, although its template has only an OK button.
    if (message == WM_COMMAND && (wparam == IDOK || wparam == IDCANCEL)) {
        host_end_dialog(dialog, 0);
        return 1;
    }
    return 0;
}

void show_about_box(HostWindow window) {
    // "ABOUTDIALOG": the program's name and its port, and an OK button.
    static HostDialogControl controls[3];
    static HostDialogTemplate about{};
    // Filled on the first call only; afterwards the controls pointer is set. Both objects are
    // static because the template points into the array and is reused on later calls.
    if (!about.controls) {
        controls[0] = {HOST_CONTROL_STATIC, 0xFFFF, 10, 10, 140, 10, SJ(PROGRAM_TITLE)};
        controls[1] = {HOST_CONTROL_STATIC, 0xFFFF, 10, 24, 140, 10, SJ("Linux 版 1.0")};
        controls[2] = {HOST_CONTROL_BUTTON, IDOK, 55, 42, 50, 14, "OK"};
        about = HostDialogTemplate{SJ("バージョン情報"), 160, 64, controls, 3};
    }
    host_dialog_box(window, &about, about_dialog_proc);
}

void open_help(HostWindow window) { host_open_help(window, HELP_FILE_NAME); }
