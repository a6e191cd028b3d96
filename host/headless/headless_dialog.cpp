// The dialog box of the headless backend: no window to draw, the script's
// answer, press, click and type commands go to it while it is up, and the
// event log says what it showed and how it ended.
#include <string>

#include "host/common/dialog.h"
#include "host/headless/headless_internal.h"
#include "host/host.h"

namespace {

std::string caption_utf8;

std::string utf8(const std::string& sjis) {
    char out[1024];
    host_sjis_to_utf8(sjis.c_str(), out, sizeof out);
    return out;
}

// What the player sees once the procedure has filled the dialog.
void log_contents() {
    for (const DialogControl& c : dialog_state().controls) {
        if (c.control.kind == HOST_CONTROL_EDIT) {
            host_log("dialog edit %u \"%s\"", c.control.id, utf8(c.text).c_str());
        } else if (c.control.kind == HOST_CONTROL_LIST || c.control.kind == HOST_CONTROL_COMBO) {
            std::string items;
            for (size_t i = 0; i < c.items.size(); ++i) {
                if (i) items += ' ';
                items += utf8(c.items[i]);
                if (static_cast<int>(i) == c.selected) items += "*";
            }
            host_log("dialog list %u: %s", c.control.id, items.c_str());
        }
    }
}

// An answer queued before the dialog came up (by a script that answered a
// box and the dialog in one go) is the dialog's.
void dialog_started() {
    log_contents();
    int answer = 0;
    if (headless_take_answer(&answer)) dialog_answer(answer);
}

// A dialog takes the script's input while it is up, unless a box stands
// over it.
bool taking_input() { return dialog_accepting() && !headless_box_up(); }

}  // namespace

intptr_t host_dialog_box(HostWindow owner, const HostDialogTemplate* dialog, HostDialogProc proc) {
    if (!dialog || dialog_active()) return -1;
    HostRect outer{};
    host_window_rect(owner, &outer);
    caption_utf8 = utf8(dialog->caption ? dialog->caption : "");
    host_log("dialog [%s] opens", caption_utf8.c_str());
    intptr_t result =
        dialog_run(owner, dialog, proc, outer.left, outer.top + host_menu_bar_height(owner), dialog_started);
    host_log("dialog [%s] -> %ld", caption_utf8.c_str(), static_cast<long>(result));
    return result;
}

bool headless_dialog_taking_input() { return taking_input(); }

bool headless_dialog_key(int virtual_key, bool shift) {
    if (!taking_input()) return false;
    dialog_key(virtual_key, shift);
    if (taking_input()) log_contents();
    return true;
}

bool headless_dialog_click(int client_x, int client_y) {
    if (!taking_input()) return false;
    dialog_click_at(client_x, client_y);
    if (taking_input()) log_contents();
    return true;
}

bool headless_dialog_answer(int answer) {
    if (!taking_input()) return false;
    dialog_answer(answer);
    return true;
}

bool headless_dialog_type(const char* sjis) {
    if (!taking_input()) return false;
    dialog_type(sjis);
    return true;
}
