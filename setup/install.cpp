// Installation.
#include "setup/install.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/presentation.h"
#include "platform/text.h"
#include "resources/program.h"
#include "setup/setup_menus.h"

namespace {

// Bounds the loop in create_directory_path, which otherwise ends when path_prefix returns the
// whole path.
constexpr int MAX_LEVELS = 999;
constexpr uint32_t FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr const char* GAME_PROGRAM = "WNOVARI.EXE";

// What the dialog's callbacks share while it is open. choose_install_dir resets it before each run
// and reads the destination from it afterwards.
struct InstallDialog {
    char destination[HOST_MAX_PATH] = {};
    char spec[HOST_MAX_PATH] = {};  // a directory followed by "*.*"
    // The two focus flags tell dialog_command what Enter refers to, since IDOK arrives without
    // naming the control.
    bool list_focus = false;
    bool edit_focus = false;
};

InstallDialog state;

// The template, built once (its texts are Shift-JIS).
HostDialogTemplate dialog_template;
// The template holds a pointer to this array, so it has to outlive the call that fills it.
HostDialogControl dialog_controls[8];

// A copy cut to the buffer.
void copy_text(char* out, size_t size, const char* value) {
    // size must be at least 1, as 0 would wrap around in the subtraction.
    size_t n = std::min(std::strlen(value), size - 1);
    std::memcpy(out, value, n);
    out[n] = 0;
}

void set_destination(const char* text) { copy_text(state.destination, sizeof state.destination, text); }

// The destination as choose_install_dir keeps it: one trailing backslash
// dropped, a backslash after the drive's colon.
void tidy_destination(char* path) {
    // "C:\" first loses its backslash and gets it back below, while "C:\GAME\" ends as "C:\GAME".
    // "C:GAME" becomes "C:\GAME".
    if (ends_with_backslash(path)) path[std::strlen(path) - 1] = 0;
    char* colon = std::strchr(path, ':');
    // The length test leaves room for the one added character. A plain byte search for the colon
    // is enough, since 0x3A is never a Shift-JIS trail byte.
    if (colon && colon[1] != '\\' && std::strlen(path) + 1 < HOST_MAX_PATH) {
        // The ranges overlap, hence memmove; the + 1 takes the terminator along.
        std::memmove(colon + 2, colon + 1, std::strlen(colon + 1) + 1);
        colon[1] = '\\';
    }
}

void fill_directory_list(HostWindow dialog) {
    // Works on a copy because a directory listing in the manner of DlgDirList may rewrite the text
    // it is given.
    char copy[HOST_MAX_PATH];
    copy_text(copy, sizeof copy, state.spec);
    host_dlg_dir_list(dialog, copy, IDC_DIRECTORIES, DDL_DIRECTORY | DDL_EXCLUSIVE);
}

void show_current_directory(HostWindow dialog) {
    host_get_current_directory(state.destination, sizeof state.destination);
    host_set_dialog_item_text(dialog, IDC_DESTINATION, state.destination);
}

// The listing of what a list or combo box has selected ("name\" or "x:"),
// which becomes the current directory and the destination.
void list_selected(HostWindow dialog, int id) {
    char selected[HOST_MAX_PATH];
    host_dlg_dir_select(dialog, selected, sizeof selected, id);
    char spec[HOST_MAX_PATH + 8];
    std::snprintf(spec, sizeof spec, "%s\\*.*", selected);
    copy_text(state.spec, sizeof state.spec, spec);
    // The listing changes the current directory, which the next call reads back as the
    // destination, so the order matters.
    fill_directory_list(dialog);
    show_current_directory(dialog);
}

void enter_selected_directory(HostWindow dialog) {
    list_selected(dialog, IDC_DIRECTORIES);
    // Selects the first line of the new listing, so that Enter has something to act on again.
    host_dialog_select_item(dialog, IDC_DIRECTORIES, 0);
}

void select_current_drive(HostWindow dialog) {
    // The form in which a drive list shows its entries. For a destination on "C:", 'C' - 'A' = 2
    // turns the 'a' into 'c', giving "[-c-]".
    char drive[] = "[-a-]";
    int first = static_cast<unsigned char>(state.destination[0]);
    if (first >= 'a' && first <= 'z') first -= 32;
    drive[2] = static_cast<char>(drive[2] + (first - 'A'));
    host_dialog_select_string(dialog, IDC_DRIVES, -1, drive);
}

// The edit box's text as the destination. A directory that the file-system
// view refuses (a drive it does not map, a name Windows forbids) is told to
// the player and the dialog stays open: false.
bool take_typed_destination(HostWindow dialog) {
    char typed[HOST_MAX_PATH];
    host_get_dialog_item_text(dialog, IDC_DESTINATION, typed, sizeof typed);
    char tidy[HOST_MAX_PATH];
    copy_text(tidy, sizeof tidy, typed);
    tidy_destination(tidy);
    char host_path[4096];
    // The mapped path itself is not used; only whether the mapping succeeds counts. The tidied
    // copy is tested because that is the form the installation will use.
    if (tidy[0] == 0 || !host_map_path(tidy, host_path, sizeof host_path)) {
        char text[HOST_MAX_PATH + 128];
        fill_in(text, sizeof text,
                SJ("[%s]は使用できないディレクトリです\n別のディレクトリを指定してください"), typed);
        show_error(text);
        return false;
    }
    // The text is kept as typed, and choose_install_dir tidies it once the dialog has closed.
    set_destination(typed);
    return true;
}

void init_dialog(HostWindow dialog) {
    centre_dialog(dialog, main_window());
    host_set_dialog_item_text(dialog, IDC_DESTINATION, state.destination);
    fill_directory_list(dialog);
    char copy[HOST_MAX_PATH];
    copy_text(copy, sizeof copy, state.spec);
    host_dlg_dir_list(dialog, copy, IDC_DRIVES, DDL_DRIVES | DDL_EXCLUSIVE);
    // Needs the drive list to be filled, or there would be no entry to select.
    select_current_drive(dialog);
    state.list_focus = false;
    state.edit_focus = false;
}

intptr_t dialog_command(HostWindow dialog, int id, int code) {
    switch (id) {
    case IDC_INSTALL:
        if (take_typed_destination(dialog)) host_end_dialog(dialog, 1);
        return 1;
    case IDOK:
        // Enter in the directory list opens the selected directory and keeps the dialog open. In
        // the edit box it accepts the destination, and anywhere else it does nothing.
        if (state.list_focus) enter_selected_directory(dialog);
        if (state.edit_focus && take_typed_destination(dialog)) host_end_dialog(dialog, 1);
        return 1;
    case IDCANCEL: host_end_dialog(dialog, 0); return 1;
    case IDC_DRIVES:
        // The other notifications of the combo box must not trigger a listing, which would replace
        // the destination.
        if (code != CBN_SELCHANGE) return 0;
        list_selected(dialog, IDC_DRIVES);
        return 1;
    case IDC_DIRECTORIES:
        if (code == LBN_DBLCLK) {
            enter_selected_directory(dialog);
            return 1;
        }
        if (code == LBN_SETFOCUS || code == LBN_KILLFOCUS) {
            state.list_focus = code == LBN_SETFOCUS;
            // Gaining the focus selects the first line; losing it removes the selection with -1.
            host_dialog_select_item(dialog, IDC_DIRECTORIES, state.list_focus ? 0 : -1);
        }
        return 0;
    case IDC_DESTINATION:
        if (code == EN_SETFOCUS || code == EN_KILLFOCUS) state.edit_focus = code == EN_SETFOCUS;
        return 0;
    default: return 0;
    }
}

}  // namespace

// Replaces the first "%s" only. text is never used as a format itself, so other percent signs in
// it or in value come through unchanged. A result that is too long is cut to size.
void fill_in(char* out, size_t size, const char* text, const char* value) {
    const char* at = std::strstr(text, "%s");
    if (!at) {
        copy_text(out, size, text);
        return;
    }
    std::snprintf(out, size, "%.*s%s%s", static_cast<int>(at - text), text, value, at + 2);
}

bool ends_with_backslash(const char* path) {
    bool last_is_backslash = false;
    for (const char* s = path; *s;) {
        last_is_backslash = *s == '\\';
        // Steps over whole characters, because the trail byte of a double-byte character may be
        // 0x5C, the code of a backslash. A lead byte right before the terminator counts as one
        // byte, so the walk can't run past the end.
        s += is_sjis_lead_byte(static_cast<unsigned char>(*s)) && s[1] ? 2 : 1;
    }
    return last_is_backslash;
}

const HostDialogTemplate* install_dir_dialog() {
    const HostDialogControl controls[] = {
        {HOST_CONTROL_EDIT, IDC_DESTINATION, 5, 5, 155, 12, ""},
        {HOST_CONTROL_COMBO, IDC_DRIVES, 5, 20, 155, 50, ""},
        {HOST_CONTROL_LIST, IDC_DIRECTORIES, 5, 35, 155, 45, ""},
        {HOST_CONTROL_BUTTON, IDC_INSTALL, 165, 50, 40, 14, SJ("実行")},
        {HOST_CONTROL_BUTTON, IDCANCEL, 165, 65, 40, 14, SJ("ｷｬﾝｾﾙ")},
        {HOST_CONTROL_STATIC, 0xFFFF, 165, 7, 40, 8, SJ("転送先")},
        {HOST_CONTROL_STATIC, 0xFFFF, 165, 22, 40, 8, SJ("ﾄﾞﾗｲﾌﾞ")},
        {HOST_CONTROL_STATIC, 0xFFFF, 165, 37, 40, 8, SJ("ﾃﾞｨﾚｸﾄﾘ")},
    };
    // The local array must have exactly as many entries as dialog_controls, and the count in the
    // template must agree with both.
    std::memcpy(dialog_controls, controls, sizeof controls);
    dialog_template = HostDialogTemplate{SJ("インストール先を指定してください"), 211, 84, dialog_controls, 8};
    return &dialog_template;
}

intptr_t install_dir_dialog_proc(HostWindow dialog, uint32_t message, uintptr_t wparam, intptr_t) {
    if (message == WM_INITDIALOG) {
        init_dialog(dialog);
        return 1;
    }
    if (message != WM_COMMAND) return 0;
    // WM_COMMAND packs the control's id into the low word and the notification code into the high
    // word: 0x00020065 gives id 0x65 and code 2.
    return dialog_command(dialog, static_cast<int>(wparam & 0xFFFF),
                          static_cast<int>((wparam >> 16) & 0xFFFF));
}

bool choose_install_dir(char* out) {
    char remembered[HOST_MAX_PATH];
    // Browsing in the dialog moves the current directory. It is put back on both ways out, because
    // the files to install are found relative to it.
    host_get_current_directory(remembered, sizeof remembered);
    char windows[HOST_MAX_PATH];
    host_get_windows_directory(windows, sizeof windows);
    // Keeps only the root of the Windows drive: "C:\WINDOWS" becomes "C:\", which gives
    // "C:\Program Files\NOVARI" as the suggestion and "C:\*.*" as the first listing.
    char* backslash = std::strchr(windows, '\\');
    if (backslash) {
        backslash[1] = 0;
    } else {
        windows[0] = 0;
    }
    state = InstallDialog{};
    copy_text(state.destination, sizeof state.destination,
              (std::string(windows) + "Program Files\\NOVARI").c_str());
    copy_text(state.spec, sizeof state.spec, (std::string(windows) + "*.*").c_str());
    intptr_t result = host_dialog_box(main_window(), install_dir_dialog(), install_dir_dialog_proc);
    // 0 is a cancel, and a negative result means that the dialog could not be run.
    if (result <= 0) {
        host_set_current_directory(remembered);
        return false;
    }
    tidy_destination(state.destination);
    host_set_current_directory(remembered);
    char text[HOST_MAX_PATH + 64];
    fill_in(text, sizeof text, SJ("[%s]にインストールします"), state.destination);
    if (!ask_ok_cancel(text)) return false;
    // out must hold HOST_MAX_PATH bytes. It is written only when the function returns true.
    std::memcpy(out, state.destination, HOST_MAX_PATH);
    return true;
}

const char* path_prefix(const char* path, int n) {
    // The result lives in this one static buffer and is overwritten by the next call.
    static char copy[HOST_MAX_PATH];
    copy_text(copy, sizeof copy, path);
    int seen = 0;
    // What the character before stands for; a trail byte of a double-byte
    // character may be 0x5C, and it is neither a separator nor the mark
    // that makes the next backslash no separator.
    bool after_backslash = false, after_colon = false;
    size_t i = 0;
    while (i < HOST_MAX_PATH - 1 && copy[i]) {
        bool lead = is_sjis_lead_byte(static_cast<unsigned char>(copy[i])) && copy[i + 1];
        bool backslash = !lead && copy[i] == '\\';
        // Cuts at separator number n, counted from 0. A backslash at the very start and the second
        // of a doubled pair are not counted. For "C:\A\B", n = 0, 1 and 2 give "C:\", "C:\A" and
        // the whole path.
        if (i > 0 && backslash && !after_backslash && seen++ == n) {
            // Directly after a colon the backslash is kept, because "C:" alone would mean the
            // current directory of that drive and not its root.
            copy[after_colon ? i + 1 : i] = 0;
            return copy;
        }
        after_backslash = backslash;
        after_colon = !lead && copy[i] == ':';
        i += lead ? 2 : 1;
    }
    return copy;
}

int create_directory_path(const char* path) {
    // An empty path fails without a message of its own.
    if (!path || path[0] == 0) return 1;
    char remembered[HOST_MAX_PATH];
    host_get_current_directory(remembered, sizeof remembered);
    int result = 0;
    for (int n = 0; n < MAX_LEVELS; ++n) {
        const char* prefix = path_prefix(path, n);
        // Each level is looked for from the same directory, so a relative
        // path is made where it names and not below its own first level.
        bool there = host_set_current_directory(prefix);
        host_set_current_directory(remembered);
        if (!there && !host_create_directory(prefix)) {
            char text[HOST_MAX_PATH + 32];
            fill_in(text, sizeof text, SJ("[%s]作成できません"), path);
            show_error(text);
            result = 1;
            break;
        }
        // The prefix equals the path once no separator is left to cut at, so the last level has
        // been handled.
        if (std::strcmp(prefix, path) == 0) break;
    }
    host_set_current_directory(remembered);
    return result;
}

void copy_to_system_directory(const char* name) {
    char system[HOST_MAX_PATH];
    host_get_system_directory(system, sizeof system);
    char target[HOST_MAX_PATH * 2], source[HOST_MAX_PATH];
    // A system directory that already ends in a backslash gets no second one.
    std::snprintf(target, sizeof target, "%s%s%s", system, ends_with_backslash(system) ? "" : "\\", name);
    std::snprintf(source, sizeof source, "BIN\\%s", name);
    // A copy that fails is passed over without a message and does not stop the installation.
    if (host_copy_file(source, target, true)) host_set_file_attributes(target, FILE_ATTRIBUTE_ARCHIVE);
}

void copy_directdraw_files() {
    copy_to_system_directory("DDRAW.DLL");
    copy_to_system_directory("DDRAW16.DLL");
}

int copy_game_program(const char* directory) {
    char target[HOST_MAX_PATH * 2], source[HOST_MAX_PATH];
    std::snprintf(target, sizeof target, "%s\\%s", directory, GAME_PROGRAM);
    std::snprintf(source, sizeof source, "BIN\\%s", GAME_PROGRAM);
    // target is twice HOST_MAX_PATH so that a long path can be built in full and then refused
    // here, where it is reported like any other failed copy.
    if (std::strlen(target) < HOST_MAX_PATH && host_copy_file(source, target, false)) {
        host_set_file_attributes(target, FILE_ATTRIBUTE_ARCHIVE);
        return 0;
    }
    char text[128];
    fill_in(text, sizeof text, SJ("ファイル[ %s ]のコピーに失敗しました"), GAME_PROGRAM);
    show_error(text);
    return 1;
}

void show_info(const char* text) { host_message_box(main_window(), text, program_title(), MB_OK); }

// Returns 0 on success, 2 when the directory can't be made and 1 for every other end, including a
// cancel. The window mode is written only when reset_window_mode is nonzero.
int install_game(int reset_window_mode) {
    if (!ask_ok_cancel(SJ("インストールを開始します\nインストール先を指定してください"))) {
        show_error(SJ("インストールを中止しました"));
        return 1;
    }
    char dir[HOST_MAX_PATH];
    if (!choose_install_dir(dir)) {
        show_error(SJ("インストールを中止しました"));
        return 1;
    }
    if (create_directory_path(dir) != 0) {
        show_error(SJ("指定されたディレクトリが無効又は作成できません"));
        return 2;
    }
    copy_directdraw_files();
    // copy_game_program has already told the player what failed. The settings come after it, so
    // "Installed" is not written unless the program was copied.
    if (copy_game_program(dir) != 0) return 1;
    // A settings file that cannot be written would leave the game refusing
    // to start after a success message: say so instead.
    bool written = host_write_profile_string(SETTINGS_SECTION, "Installed", "1", SETTINGS_FILE) &&
                   host_write_profile_string(SETTINGS_SECTION, "SaveDir", dir, SETTINGS_FILE) &&
                   (!reset_window_mode ||
                    host_write_profile_string(SETTINGS_SECTION, "WinShow", "Normal", SETTINGS_FILE));
    if (!written) {
        show_error(SJ("設定ファイルに書き込めませんでした"));
        return 1;
    }
    show_info(SJ("インストールを正常に終了しました"));
    return 0;
}
