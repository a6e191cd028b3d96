// The dialog box shared by both backends: its controls, the modal loop and
// the dialog manager's keyboard rules (Enter is IDOK unless a push button
// has the focus, Escape is IDCANCEL, Tab walks the tab stops).
#include "host/common/dialog.h"

#include <algorithm>
#include <cstring>

#include "host/common/file_view.h"

namespace {

DialogState dialog;

// The id is cut to 16 bits before it is joined, so a negative id can't spill into the notification
// code. Id 5 with code 2 gives 0x20005.
uintptr_t command_wparam(int id, uint16_t code) {
    return (static_cast<uintptr_t>(code) << 16) | static_cast<uint16_t>(id);
}

void send_command(int id, uint16_t code) {
    if (dialog.proc) dialog.proc(DIALOG_WINDOW, WM_COMMAND, command_wparam(id, code), 0);
}

// Statics are never found, so a label that shares an id with another control can't hide it. Among
// other controls with the same id the first in the template wins. The pointer goes into
// dialog.controls and is good only until dialog_run resets the state.
DialogControl* find(HostWindow window, int id) {
    if (!dialog.active || window != DIALOG_WINDOW) return nullptr;
    for (DialogControl& c : dialog.controls) {
        if (c.control.id == id && c.control.kind != HOST_CONTROL_STATIC) return &c;
    }
    return nullptr;
}

bool is_tab_stop(const DialogControl& c) { return c.control.kind != HOST_CONTROL_STATIC; }
bool has_items(const DialogControl& c) {
    return c.control.kind == HOST_CONTROL_LIST || c.control.kind == HOST_CONTROL_COMBO;
}

// 0xFFFF stands for "no notification"; notify_focus tests for it before it sends anything.
uint16_t focus_code(HostControlKind kind, bool gets) {
    switch (kind) {
    case HOST_CONTROL_EDIT: return gets ? EN_SETFOCUS : EN_KILLFOCUS;
    case HOST_CONTROL_LIST: return gets ? LBN_SETFOCUS : LBN_KILLFOCUS;
    case HOST_CONTROL_COMBO: return gets ? CBN_SETFOCUS : CBN_KILLFOCUS;
    default: return 0xFFFF;  // buttons say nothing
    }
}

void notify_focus(int index, bool gets) {
    if (index < 0) return;
    const DialogControl& c = dialog.controls[static_cast<size_t>(index)];
    uint16_t code = focus_code(c.control.kind, gets);
    if (code != 0xFFFF) send_command(c.control.id, code);
}

// A negative from starts at the first control, or at the last when walking backwards. With 3
// controls, 0 and step -1 give (0 - 1 + 3) % 3 = 2. The n tries end on from itself, so a lone tab
// stop yields its own index; -1 means there is no tab stop at all.
int next_tab_stop(int from, int step) {
    int n = static_cast<int>(dialog.controls.size());
    int i = from;
    for (int k = 0; k < n; ++k) {
        i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
        if (is_tab_stop(dialog.controls[static_cast<size_t>(i)])) return i;
    }
    return -1;
}

// ASCII letters without regard to case; other bytes as they are.
bool begins_with(const std::string& text, const char* prefix) {
    size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char a = text[i], b = prefix[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
        if (a != b) return false;
    }
    return true;
}

// Folding to upper case matters for the order of a listing: '[' comes after 'Z', so bracketed
// directories sort behind file names that begin with a letter.
std::string folded(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return out;
}

// With nothing selected either direction picks item 0. At the ends the clamp leaves the selection
// where it is, and the procedure hears nothing. The new selection is stored before the
// notification, so a procedure that asks for it gets the new item.
void move_selection(DialogControl& c, int step) {
    if (c.items.empty()) return;
    int last = static_cast<int>(c.items.size()) - 1;
    int to = std::clamp(c.selected < 0 ? 0 : c.selected + step, 0, last);
    if (to == c.selected) return;
    c.selected = to;
    send_command(c.control.id, c.control.kind == HOST_CONTROL_COMBO ? CBN_SELCHANGE : LBN_SELCHANGE);
}

// Keeps the WM_QUIT taken from the queue, so that dialog_run can post it again once the dialog is
// gone. The result becomes 0 even if nobody called host_end_dialog.
void end_with_quit(const HostMessage& quit, bool* seen, HostMessage* kept) {
    *kept = quit;
    *seen = true;
    dialog.ended = true;
    dialog.result = 0;  // as cancelled
}

}  // namespace

const DialogState& dialog_state() { return dialog; }
bool dialog_active() { return dialog.active; }
bool dialog_accepting() { return dialog.active && !dialog.ended; }
bool dialog_is(HostWindow window) { return dialog.active && window == DIALOG_WINDOW; }

// Doesn't return until the dialog has ended, and gives the result passed to host_end_dialog. It
// returns -1 without sending any message when a dialog is already up or the template or procedure
// is null, so dialogs can't nest.
intptr_t dialog_run(HostWindow owner, const HostDialogTemplate* tmpl, HostDialogProc proc, int owner_client_x,
                    int owner_client_y, void (*started)()) {
    if (dialog.active || !tmpl || !proc) return -1;
    dialog = DialogState{};
    dialog.active = true;
    dialog.caption = tmpl->caption ? tmpl->caption : "";
    dialog.width = tmpl->width * DIALOG_UNIT_X;
    dialog.height = tmpl->height * DIALOG_UNIT_Y;
    for (int i = 0; i < tmpl->count; ++i) {
        DialogControl c;
        c.control = tmpl->controls[i];
        // The text is copied because the dialog changes it later; a null text becomes an empty
        // one.
        c.text = c.control.text ? c.control.text : "";
        dialog.controls.push_back(c);
    }
    dialog.proc = proc;
    dialog.owner = owner;
    dialog.owner_client_x = owner_client_x;
    dialog.owner_client_y = owner_client_y;
    int owner_width = 0, owner_height = 0;
    host_client_size(owner, &owner_width, &owner_height);
    // The 2 is a one-pixel border on either side. An owner 640 pixels wide and a dialog of 200 put
    // the left edge (640 - 200 - 2) / 2 = 219 pixels into the owner's client area.
    dialog.left = owner_client_x + (owner_width - dialog.width - 2) / 2;
    dialog.top = owner_client_y + (owner_height - dialog.height - DIALOG_CAPTION_HEIGHT - 2) / 2;
    // The dialog takes the focus from its owner and gives it back as it
    // closes: the owner forgets keys held as it opened.
    host_send_message(owner, WM_KILLFOCUS, 0, 0);
    // By now the state is active and the controls are filled, so the procedure can already set
    // texts and lists by id. A nonzero answer asks for the default focus, the first tab stop; zero
    // leaves the focus where the procedure put it. The procedure may also end the dialog here, and
    // then the loop below never runs.
    if (proc(DIALOG_WINDOW, WM_INITDIALOG, 0, 0) != 0 && !dialog.ended) {
        dialog_focus(next_tab_stop(-1, 1));
    }
    if (started && !dialog.ended) started();
    HostMessage quit{};
    bool quit_seen = false;
    while (!dialog.ended) {
        HostMessage msg;
        // The end is tested before each peek, so messages queued behind the one that ended the
        // dialog stay in the queue for the owner's loop.
        while (!dialog.ended && host_peek_message(&msg, true)) {
            if (msg.message == WM_QUIT) {
                end_with_quit(msg, &quit_seen, &quit);
                break;
            }
            host_dispatch_message(&msg);
        }
        if (dialog.ended) break;
        host_awaiting_input();
        host_idle();
    }
    // The result is saved first because the reset wipes it. The reset in turn comes before
    // WM_SETFOCUS, so that the owner handles that message with no dialog active.
    intptr_t result = dialog.result;
    dialog = DialogState{};
    host_send_message(owner, WM_SETFOCUS, 0, 0);
    host_invalidate_rect(owner, nullptr, false);
    // Posted again only after the dialog is gone, so that the loop that called us sees the quit
    // too and can end with the same exit code.
    if (quit_seen) host_post_quit_message(static_cast<int>(quit.wparam));
    return result;
}

// Only marks the end: the controls and texts stay readable until the running message returns to
// dialog_run, which does the teardown. A second call before then replaces the result.
void host_end_dialog(HostWindow window, intptr_t result) {
    if (!dialog_is(window)) return;
    dialog.ended = true;
    dialog.result = result;
}

void dialog_window_rect(HostRect* out) {
    *out = HostRect{dialog.left, dialog.top, dialog.left + dialog.width + 2,
                    dialog.top + dialog.height + DIALOG_CAPTION_HEIGHT + 2};
}

void dialog_move(int x, int y) {
    dialog.left = x;
    dialog.top = y;
}

// Steps over the border pixel and the caption bar, then turns screen coordinates into the owner's
// by subtracting where its client area stands.
void dialog_client_origin(int* x, int* y) {
    *x = dialog.left + 1 - dialog.owner_client_x;
    *y = dialog.top + 1 + DIALOG_CAPTION_HEIGHT - dialog.owner_client_y;
}

// A control at x 10 with width 50 covers pixels 20 to 119; the right and bottom edges are
// exclusive, as dialog_click_at tests them.
HostRect dialog_control_rect(const DialogControl& c) {
    int left = c.control.x * DIALOG_UNIT_X, top = c.control.y * DIALOG_UNIT_Y;
    int height = c.control.height * DIALOG_UNIT_Y;
    // A drop-down list's height is that of its open list; closed it is one line.
    if (c.control.kind == HOST_CONTROL_COMBO) height = 12 * DIALOG_UNIT_Y;
    return HostRect{left, top, left + c.control.width * DIALOG_UNIT_X, top + height};
}

// Controls -------------------------------------------------------------------------

void host_set_dialog_item_text(HostWindow window, int id, const char* text) {
    if (DialogControl* c = find(window, id)) c->text = text ? text : "";
}

// Returns the bytes copied without the terminating null. A buffer of 4 takes "hel" from "hello"
// and the result is 3. For an unknown id the buffer holds an empty string.
uint32_t host_get_dialog_item_text(HostWindow window, int id, char* out, uint32_t size) {
    if (!out || size == 0) return 0;
    out[0] = 0;
    DialogControl* c = find(window, id);
    if (!c) return 0;
    size_t n = std::min(c->text.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, c->text.data(), n);
    out[n] = 0;
    return static_cast<uint32_t>(n);
}

// Index -1 clears the selection and counts as success; another index out of range clears it as
// well but returns false. The procedure isn't notified, unlike when the player selects.
bool host_dialog_select_item(HostWindow window, int id, int index) {
    DialogControl* c = find(window, id);
    if (!c || !has_items(*c)) return false;
    bool in_range = index >= 0 && index < static_cast<int>(c->items.size());
    c->selected = in_range ? index : -1;
    return in_range || index == -1;
}

int host_dialog_selected_item(HostWindow window, int id) {
    DialogControl* c = find(window, id);
    return c && has_items(*c) ? c->selected : -1;
}

int host_dialog_select_string(HostWindow window, int id, int start, const char* text) {
    DialogControl* c = find(window, id);
    if (!c || !has_items(*c) || !text) return -1;
    int n = static_cast<int>(c->items.size());
    // The search begins after start, wraps around and tries start itself last: with 3 items and
    // start 1 the order is 2, 0, 1. With start -1 it is 0, 1, 2. An empty list never enters the
    // loop, which keeps the remainder from dividing by zero.
    for (int k = 1; k <= n; ++k) {
        int i = ((start < 0 ? -1 : start) + k) % n;
        if (begins_with(c->items[static_cast<size_t>(i)], text)) {
            c->selected = i;
            return i;
        }
    }
    return -1;
}

// Directory listings ------------------------------------------------------------------

bool host_dlg_dir_list(HostWindow window, char* spec, int id, uint32_t file_type) {
    DialogControl* c = find(window, id);
    if (!c || !has_items(*c) || !spec) return false;
    std::string whole = spec;
    size_t name_at = windows_name_start(whole.c_str());
    std::string dir = whole.substr(0, name_at), pattern = whole.substr(name_at);
    // A path without wildcards that names a directory means everything in it. Otherwise its last
    // part would be taken for a file pattern.
    if (pattern.find_first_of("*?") == std::string::npos && !pattern.empty() &&
        host_directory_exists(whole.c_str())) {
        dir = whole;
        pattern = "*.*";
    }
    if (pattern.empty()) pattern = "*.*";
    // This comes before spec and the list are touched, so a directory that can't be entered leaves
    // both as they were.
    if (!dir.empty() && !host_set_current_directory(dir.c_str())) return false;
    std::snprintf(spec, HOST_MAX_PATH, "%s", pattern.c_str());
    std::vector<std::string> items;
    HostFindData found{};
    char current[HOST_MAX_PATH];
    host_get_current_directory(current, sizeof current);
    // Directories are looked up with *.* whatever the pattern, so that *.TXT still shows the ways
    // to other directories. A drive root already ends in a backslash and gets no second one.
    std::string all = std::string(current) + (file_view_is_drive_root(current) ? "" : "\\") + "*.*";
    if (file_type & DDL_DIRECTORY) {
        if (!file_view_is_drive_root(current)) items.push_back("[..]");
        if (HostFindHandle h = host_find_first(all.c_str(), &found)) {
            do {
                bool dots = !std::strcmp(found.name, ".") || !std::strcmp(found.name, "..");
                if (found.is_directory && !dots) items.push_back("[" + std::string(found.name) + "]");
            } while (host_find_next(h, &found));
            host_find_close(h);
        }
    }
    if (!(file_type & DDL_EXCLUSIVE)) {
        std::string files = std::string(current) + (file_view_is_drive_root(current) ? "" : "\\") + pattern;
        if (HostFindHandle h = host_find_first(files.c_str(), &found)) {
            do {
                if (!found.is_directory) items.push_back(found.name);
            } while (host_find_next(h, &found));
            host_find_close(h);
        }
    }
    // Sorting comes before the drives are added, which keeps them at the end in letter order.
    std::sort(items.begin(), items.end(),
              [](const std::string& a, const std::string& b) { return folded(a) < folded(b); });
    if (file_type & DDL_DRIVES) {
        uint32_t drives = host_logical_drives();
        for (int d = 0; d < 26; ++d) {
            // Bit 0 is drive A, so bit 2 gives "[-c-]". host_dlg_dir_select relies on this exact
            // five-character form.
            if (drives & (1u << d)) items.push_back(std::string("[-") + static_cast<char>('a' + d) + "-]");
        }
    }
    c->items = items;
    c->selected = -1;
    return true;
}

// Undoes the listing's brackets: "[-c-]" gives "c:", "[DATA]" gives "DATA\" and a file name is
// returned as it is. True means a directory or drive. False means a file or no selection; with no
// selection out is empty.
bool host_dlg_dir_select(HostWindow window, char* out, int out_size, int id) {
    DialogControl* c = find(window, id);
    if (!c || !has_items(*c) || !out || out_size <= 0) return false;
    out[0] = 0;
    if (c->selected < 0 || c->selected >= static_cast<int>(c->items.size())) return false;
    const std::string& item = c->items[static_cast<size_t>(c->selected)];
    std::string path = item;
    bool directory = false;
    // Drives are tested first because their entries would also pass the test for a bracketed
    // directory.
    if (item.size() == 5 && item.compare(0, 2, "[-") == 0 && item.compare(3, 2, "-]") == 0) {
        path = std::string(1, item[2]) + ":";
        directory = true;
    } else if (item.size() >= 2 && item.front() == '[' && item.back() == ']') {
        path = item.substr(1, item.size() - 2) + "\\";
        directory = true;
    }
    std::snprintf(out, static_cast<size_t>(out_size), "%s", path.c_str());
    return directory;
}

// The player -------------------------------------------------------------------------------

void dialog_focus(int index) {
    if (!dialog.active || index == dialog.focus) return;
    if (index >= static_cast<int>(dialog.controls.size())) return;
    int old = dialog.focus;
    dialog.focus = index;
    notify_focus(old, false);
    if (!dialog.ended) notify_focus(index, true);
}

void dialog_press_button(int index) {
    if (!dialog.active || index < 0 || index >= static_cast<int>(dialog.controls.size())) return;
    dialog_focus(index);
    // The focus notifications may have made the procedure end the dialog, in which case the click
    // is dropped.
    if (!dialog.ended) send_command(dialog.controls[static_cast<size_t>(index)].control.id, BN_CLICKED);
}

void dialog_key(int vk, bool shift) {
    if (!dialog.active) return;
    DialogControl* focused =
        dialog.focus >= 0 ? &dialog.controls[static_cast<size_t>(dialog.focus)] : nullptr;
    bool on_button = focused && focused->control.kind == HOST_CONTROL_BUTTON;
    switch (vk) {
    case VK_RETURN:
        if (on_button) {
            dialog_press_button(dialog.focus);
        } else {
            send_command(IDOK, BN_CLICKED);
        }
        return;
    case VK_ESCAPE: send_command(IDCANCEL, BN_CLICKED); return;
    case VK_TAB: dialog_focus(next_tab_stop(dialog.focus, shift ? -1 : 1)); return;
    case VK_SPACE:
        if (on_button) dialog_press_button(dialog.focus);
        return;
    case VK_UP:
    case VK_DOWN:
        if (focused && has_items(*focused)) move_selection(*focused, vk == VK_UP ? -1 : 1);
        return;
    default: return;
    }
}

void dialog_choose_item(int index, int item) {
    if (!dialog.active || index < 0 || index >= static_cast<int>(dialog.controls.size())) return;
    DialogControl& c = dialog.controls[static_cast<size_t>(index)];
    if (!has_items(c) || item < 0 || item >= static_cast<int>(c.items.size())) return;
    dialog_focus(index);
    if (dialog.ended) return;
    uint32_t now = host_tick_count_ms();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x64 is 356
    // ms, still a double click.
    bool double_click = c.control.kind == HOST_CONTROL_LIST && dialog.last_click_control == index &&
                        dialog.last_click_item == item &&
                        now - dialog.last_click_ms <= DIALOG_DOUBLE_CLICK_MS;
    // Forgetting the control after a double click makes a third quick click the first of a new
    // pair instead of another double click.
    dialog.last_click_control = double_click ? -1 : index;
    dialog.last_click_item = item;
    dialog.last_click_ms = now;
    if (c.selected != item) {
        c.selected = item;
        send_command(c.control.id, c.control.kind == HOST_CONTROL_COMBO ? CBN_SELCHANGE : LBN_SELCHANGE);
    }
    // The first click of the pair has normally selected the item already, so the second sends only
    // this notification.
    if (double_click && !dialog.ended) send_command(c.control.id, LBN_DBLCLK);
}

void dialog_click_at(int client_x, int client_y) {
    if (!dialog.active) return;
    int ox = 0, oy = 0;
    dialog_client_origin(&ox, &oy);
    int x = client_x - ox, y = client_y - oy;
    for (size_t i = 0; i < dialog.controls.size(); ++i) {
        const DialogControl& c = dialog.controls[i];
        HostRect r = dialog_control_rect(c);
        // Labels let the click through, and where controls overlap the first in the template takes
        // it.
        if (!is_tab_stop(c) || x < r.left || x >= r.right || y < r.top || y >= r.bottom) continue;
        int index = static_cast<int>(i);
        if (c.control.kind == HOST_CONTROL_BUTTON) {
            dialog_press_button(index);
        } else if (c.control.kind == HOST_CONTROL_LIST) {
            // One line per item from the top of the box, as the SDL backend
            // draws them (a 16-pixel font and 4 pixels between lines).
            int item = (y - r.top - 2) / DIALOG_LIST_LINE;
            // A click 45 pixels below the top gives (45 - 2) / 20 = 2, the third item. The two
            // topmost pixels divide to 0 and count as the first item. Below the last item the box
            // only gets the focus and keeps its selection.
            if (item >= 0 && item < static_cast<int>(c.items.size())) {
                dialog_choose_item(index, item);
            } else {
                dialog_focus(index);
            }
        } else {
            dialog_focus(index);
        }
        return;
    }
}

void dialog_type(const char* sjis) {
    if (!dialog.active) return;
    for (size_t i = 0; i < dialog.controls.size(); ++i) {
        if (dialog.controls[i].control.kind != HOST_CONTROL_EDIT) continue;
        dialog_focus(static_cast<int>(i));
        // Replaces the whole text rather than adding to it, and sends no change notification. The
        // focus notifications run first, so a text the procedure sets in answer to them is
        // overwritten.
        if (!dialog.ended) dialog.controls[i].text = sjis ? sjis : "";
        return;
    }
}

// Neither moves the focus nor notifies the procedure, and doesn't check that the control is an
// edit box; the caller picks the index.
void dialog_set_edit_text(int index, const char* sjis) {
    if (!dialog.active || index < 0 || index >= static_cast<int>(dialog.controls.size())) return;
    dialog.controls[static_cast<size_t>(index)].text = sjis ? sjis : "";
}

void dialog_answer(int answer) {
    if (!dialog.active) return;
    // IDNO is sent as IDCANCEL too, so the procedure can't tell the two apart. Any other answer
    // presses the first button, whatever its id.
    if (answer == IDCANCEL || answer == IDNO) {
        send_command(IDCANCEL, BN_CLICKED);
        return;
    }
    for (size_t i = 0; i < dialog.controls.size(); ++i) {
        if (dialog.controls[i].control.kind == HOST_CONTROL_BUTTON) {
            dialog_press_button(static_cast<int>(i));
            return;
        }
    }
    send_command(IDOK, BN_CLICKED);
}
