// The dialog box as a modal ImGui window inside the main window, laid out
// from its template in dialog units. The controls' state and the keyboard
// rules live in host/common/dialog; this file draws them and turns clicks
// and typing into the dialog's actions. Enter, Escape, Tab, Space and the
// arrows of a list go to the dialog manager, the other keys to the edit box.
#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "host/common/dialog.h"
#include "host/sdl/sdl_window.h"

namespace {

// A click seen while drawing, carried out after the frame: the procedure
// may refill the lists being drawn.
struct Pending {
    enum Kind { none, focus, press, choose } kind = none;
    int index = -1;
    int item = -1;
};

Pending pending;

void want(Pending::Kind kind, int index, int item = -1) {
    if (pending.kind == Pending::none) pending = Pending{kind, index, item};
}

void draw_focus_frame() {
    ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddRect(ImVec2(a.x - 1, a.y - 1), ImVec2(b.x + 1, b.y + 1),
                                        IM_COL32(30, 80, 200, 255));
}

// The edit box: its text with a caret at the end while it has the focus.
// Typing goes to its end and Backspace takes the last character (keys
// handled in sdl_dialog_key_event), so ImGui's own focus rules never decide
// where a typed key goes.
void draw_edit(int index, const DialogControl& c, float width, bool focused) {
    ImVec2 at = ImGui::GetCursorScreenPos();
    float height = ImGui::GetFrameHeight();
    if (ImGui::InvisibleButton("##edit", ImVec2(width, height))) want(Pending::focus, index);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(at, ImVec2(at.x + width, at.y + height), ImGui::GetColorU32(ImGuiCol_FrameBg));
    std::string text = sdl_utf8(c.text.c_str());
    if (focused) text += "|";
    ImVec2 pad = ImGui::GetStyle().FramePadding;
    draw->PushClipRect(at, ImVec2(at.x + width, at.y + height), true);
    // A long path shows its end, where the caret is.
    float text_width = ImGui::CalcTextSize(text.c_str()).x;
    float x = at.x + pad.x - std::max(0.0f, text_width - (width - 2 * pad.x));
    draw->AddText(ImVec2(x, at.y + pad.y), ImGui::GetColorU32(ImGuiCol_Text), text.c_str());
    draw->PopClipRect();
}

// Typed text and Backspace for the focused edit box; true when taken.
bool edit_key(const SDL_Event& event) {
    const DialogState& d = dialog_state();
    if (d.focus < 0 || d.controls[static_cast<size_t>(d.focus)].control.kind != HOST_CONTROL_EDIT)
        return false;
    std::string text = d.controls[static_cast<size_t>(d.focus)].text;
    if (event.type == SDL_TEXTINPUT) {
        char sjis[HOST_MAX_PATH];
        // A character without a Shift-JIS form, or one past the buffer, is not taken.
        if (!host_utf8_to_sjis(event.text.text, sjis, sizeof sjis) ||
            text.size() + std::strlen(sjis) >= HOST_MAX_PATH)
            return true;
        text += sjis;
    } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_BACKSPACE) {
        size_t last = 0;
        for (size_t i = 0; i < text.size();) {
            last = i;
            auto b = static_cast<unsigned char>(text[i]);
            i += ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < text.size() ? 2 : 1;
        }
        text.resize(text.empty() ? 0 : last);
    } else {
        return event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_BACKSPACE;
    }
    dialog_set_edit_text(d.focus, text.c_str());
    sdl_want_frames(2);
    return true;
}

void draw_combo(int index, const DialogControl& c, float width) {
    std::string shown = c.selected >= 0 && c.selected < static_cast<int>(c.items.size())
                            ? sdl_utf8(c.items[static_cast<size_t>(c.selected)].c_str())
                            : std::string();
    ImGui::SetNextItemWidth(width);
    if (ImGui::BeginCombo("##combo", shown.c_str())) {
        for (size_t k = 0; k < c.items.size(); ++k) {
            ImGui::PushID(static_cast<int>(k));
            bool selected = static_cast<int>(k) == c.selected;
            if (ImGui::Selectable(sdl_utf8(c.items[k].c_str()).c_str(), selected))
                want(Pending::choose, index, static_cast<int>(k));
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    if (ImGui::IsItemActivated()) want(Pending::focus, index);
}

void draw_list(int index, const DialogControl& c, float width, float height) {
    if (ImGui::BeginListBox("##list", ImVec2(width, height))) {
        for (size_t k = 0; k < c.items.size(); ++k) {
            ImGui::PushID(static_cast<int>(k));
            bool selected = static_cast<int>(k) == c.selected;
            if (ImGui::Selectable(sdl_utf8(c.items[k].c_str()).c_str(), selected))
                want(Pending::choose, index, static_cast<int>(k));
            if (selected && ImGui::IsWindowAppearing()) ImGui::SetScrollHereY();
            ImGui::PopID();
        }
        if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(0)) want(Pending::focus, index);
        ImGui::EndListBox();
    }
}

void draw_control(int index, const DialogControl& c, bool focused) {
    HostRect r = dialog_control_rect(c);
    float width = static_cast<float>(r.right - r.left);
    float height = static_cast<float>(r.bottom - r.top);
    ImGui::SetCursorPos(
        ImVec2(static_cast<float>(r.left + 1), static_cast<float>(r.top + DIALOG_CAPTION_HEIGHT + 1)));
    ImGui::PushID(index);
    switch (c.control.kind) {
    case HOST_CONTROL_STATIC: ImGui::TextUnformatted(sdl_utf8(c.text.c_str()).c_str()); break;
    case HOST_CONTROL_EDIT: draw_edit(index, c, width, focused); break;
    case HOST_CONTROL_COMBO: draw_combo(index, c, width); break;
    case HOST_CONTROL_LIST: draw_list(index, c, width, height); break;
    case HOST_CONTROL_BUTTON:
        if (ImGui::Button(sdl_utf8(c.text.c_str()).c_str(), ImVec2(width, height)))
            want(Pending::press, index);
        break;
    }
    if (focused && c.control.kind != HOST_CONTROL_STATIC) draw_focus_frame();
    ImGui::PopID();
}

}  // namespace

bool sdl_dialog_active() { return dialog_active(); }

void sdl_dialog_draw() {
    if (!dialog_accepting()) return;
    const DialogState& d = dialog_state();
    int x = 0, y = 0;
    dialog_client_origin(&x, &y);
    y += host_menu_bar_height(d.owner);  // UI rows: the strip stands above the client area
    ImGuiIO& io = ImGui::GetIO();
    ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0, 0), io.DisplaySize, IM_COL32(0, 0, 0, 96));
    ImGui::SetNextWindowPos(
        ImVec2(static_cast<float>(x - 1), static_cast<float>(y - DIALOG_CAPTION_HEIGHT - 1)));
    ImGui::SetNextWindowSize(
        ImVec2(static_cast<float>(d.width + 2), static_cast<float>(d.height + DIALOG_CAPTION_HEIGHT + 2)));
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                             ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    // A message box over the dialog (a refused directory) takes the input.
    if (sdl_box_active()) flags |= ImGuiWindowFlags_NoInputs;
    std::string title = sdl_utf8(d.caption.c_str()) + "##dialog";
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::Begin(title.c_str(), nullptr, flags);
    for (size_t i = 0; i < d.controls.size(); ++i) {
        draw_control(static_cast<int>(i), d.controls[i], d.focus == static_cast<int>(i));
    }
    ImGui::End();
    ImGui::PopStyleVar();
}

void sdl_dialog_after_frame() {
    Pending p = pending;
    pending = Pending{};
    switch (p.kind) {
    case Pending::focus: dialog_focus(p.index); break;
    case Pending::press: dialog_press_button(p.index); break;
    case Pending::choose: dialog_choose_item(p.index, p.item); break;
    case Pending::none: return;
    }
    sdl_want_frames(2);
}

bool sdl_dialog_key_event(const SDL_Event& event) {
    if (!dialog_accepting() || sdl_box_active()) return false;
    if (edit_key(event)) return true;
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
    const DialogState& d = dialog_state();
    HostControlKind focused =
        d.focus >= 0 ? d.controls[static_cast<size_t>(d.focus)].control.kind : HOST_CONTROL_STATIC;
    int vk = 0;
    switch (event.key.keysym.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: vk = VK_RETURN; break;
    case SDLK_ESCAPE: vk = VK_ESCAPE; break;
    case SDLK_TAB: vk = VK_TAB; break;
    case SDLK_SPACE:
        if (focused == HOST_CONTROL_BUTTON) vk = VK_SPACE;
        break;
    case SDLK_UP:
    case SDLK_DOWN:
        if (focused == HOST_CONTROL_LIST || focused == HOST_CONTROL_COMBO)
            vk = event.key.keysym.sym == SDLK_UP ? VK_UP : VK_DOWN;
        break;
    default: break;
    }
    if (vk == 0) return false;
    if (event.type == SDL_KEYDOWN) {
        dialog_key(vk, (event.key.keysym.mod & KMOD_SHIFT) != 0);
        sdl_want_frames(2);
    }
    return true;
}

intptr_t host_dialog_box(HostWindow owner, const HostDialogTemplate* dialog, HostDialogProc proc) {
    if (!sdl_window() || sdl_box_active() || dialog_active()) return -1;
    if (!(SDL_GetWindowFlags(sdl_window()) & SDL_WINDOW_SHOWN)) SDL_ShowWindow(sdl_window());
    int x = 0, y = 0;
    SDL_GetWindowPosition(sdl_window(), &x, &y);
    std::string caption = sdl_utf8(dialog && dialog->caption ? dialog->caption : "");
    SDL_StartTextInput();
    // The dialog manager has the keys (Tab, Enter, the arrows); ImGui's own
    // keyboard navigation would take the mouse's hover from the edit box.
    ImGuiIO& io = ImGui::GetIO();
    ImGuiConfigFlags flags = io.ConfigFlags;
    io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableKeyboard;
    sdl_want_frames(3);
    intptr_t result = dialog_run(owner, dialog, proc, x, y + host_menu_bar_height(owner), nullptr);
    SDL_StopTextInput();
    io.ConfigFlags = flags;
    pending = Pending{};
    sdl_want_frames(2);
    host_log("dialog [%s] -> %ld", caption.c_str(), static_cast<long>(result));
    return result;
}
