// The dialog box of either backend: the controls with their texts, items,
// selection and focus, the modal loop, and what the player's keys, clicks
// and typing do to them. The SDL backend draws it with ImGui and the
// headless backend drives it from the script; both go through here, so a
// dialog procedure hears the same notifications from each.
#pragma once

#include <string>
#include <vector>

#include "host/host.h"

// The handle of the one dialog that can be up.
constexpr HostWindow DIALOG_WINDOW = 0x100;

// Pixels per dialog unit (a 16-pixel font with 8-pixel half-width
// characters: a quarter of the width, an eighth of the height) and the
// caption bar above the dialog's client area.
constexpr int DIALOG_UNIT_X = 2;
constexpr int DIALOG_UNIT_Y = 2;
constexpr int DIALOG_CAPTION_HEIGHT = 20;
constexpr int DIALOG_LIST_LINE = 20;
// Two clicks on one list item within this time are a double click.
constexpr uint32_t DIALOG_DOUBLE_CLICK_MS = 500;

struct DialogControl {
    HostDialogControl control;
    std::string text;                // Shift-JIS
    std::vector<std::string> items;  // lists and combo boxes, Shift-JIS
    int selected = -1;
};

struct DialogState {
    bool active = false;
    std::string caption;        // Shift-JIS
    int width = 0, height = 0;  // client area in pixels
    std::vector<DialogControl> controls;
    HostDialogProc proc = nullptr;
    HostWindow owner = HOST_NO_WINDOW;
    bool ended = false;
    intptr_t result = 0;
    int focus = -1;                              // index into controls
    int left = 0, top = 0;                       // outer rectangle on the screen
    int owner_client_x = 0, owner_client_y = 0;  // the owner's client area on the screen
    uint32_t last_click_ms = 0;
    int last_click_control = -1, last_click_item = -1;
};

// What the backends draw from.
const DialogState& dialog_state();
bool dialog_active();
// Up and not yet ended: the player's input goes to it.
bool dialog_accepting();
bool dialog_is(HostWindow window);

// The modal loop of host_dialog_box. owner_client_x, y is where the owner's
// client area stands on the screen (the dialog opens centred over it until
// its procedure moves it). Each pass dispatches the queued messages, says
// host_awaiting_input and idles.
// started, when given, runs once the dialog has been initialised.
intptr_t dialog_run(HostWindow owner, const HostDialogTemplate* dialog, HostDialogProc proc,
                    int owner_client_x, int owner_client_y, void (*started)());

// The dialog's outer rectangle on the screen, and moving it.
void dialog_window_rect(HostRect* out);
void dialog_move(int x, int y);
// The dialog's client area in the owner's client coordinates.
void dialog_client_origin(int* x, int* y);
// A control's rectangle in the dialog's client area, in pixels.
HostRect dialog_control_rect(const DialogControl& control);

// The player's actions.
void dialog_focus(int index);
void dialog_press_button(int index);
// Enter, Escape, Tab (Shift for backwards), Space, Up and Down.
void dialog_key(int virtual_key, bool shift);
// A click on a list or combo item: focus, selection, a double click.
void dialog_choose_item(int index, int item);
// A click at a position in the owner's client area: the control there.
void dialog_click_at(int client_x, int client_y);
// The text of an edit box as typed: focuses the first edit box first.
void dialog_type(const char* sjis);
// What the edit box holds now (the SDL backend edits it in place).
void dialog_set_edit_text(int index, const char* sjis);
// "answer ok" presses the first push button, "answer cancel" is Escape.
void dialog_answer(int answer);
