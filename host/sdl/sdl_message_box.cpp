// Message boxes as modal windows inside the main window, captioned as the
// caller asks (the program title). While a box is up, a nested loop keeps
// dispatching the queued messages (painting, timers, music notifications);
// the player's keys and clicks go to the box only.
//
// Keys: Enter or Space chooses the focused button, Tab and the arrows move
// the focus, Escape cancels (OK in a box that has only OK), Y and N answer a
// yes/no box.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/common/message_box.h"
#include "host/sdl/sdl_window.h"

namespace {

struct Button {
    int answer;
    const char* label;  // UTF-8
};

struct Box {
    bool active = false;
    std::string text, caption;
    Button buttons[2] = {};
    int count = 0;
    int focus = 0;
    int escape_answer = 0;  // 0: Escape does nothing
    int answer = 0;
};

Box box;

void set_buttons(uint32_t style) {
    switch (style & 0x0F) {
    case MB_OKCANCEL:
        box.buttons[0] = {IDOK, "OK"};
        box.buttons[1] = {IDCANCEL, "キャンセル"};
        box.count = 2;
        box.escape_answer = IDCANCEL;
        break;
    case MB_YESNO:
        box.buttons[0] = {IDYES, "はい(Y)"};
        box.buttons[1] = {IDNO, "いいえ(N)"};
        box.count = 2;
        box.escape_answer = 0;
        break;
    default:
        box.buttons[0] = {IDOK, "OK"};
        box.count = 1;
        box.escape_answer = IDOK;
        break;
    }
}

// Without a window the box goes to stderr and gives the answer that keeps
// things as they are.
int answer_without_window(uint32_t style) {
    switch (style & 0x0F) {
    case MB_OKCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    default: return IDOK;
    }
}

int cancel_answer() { return box.escape_answer ? box.escape_answer : box.buttons[box.count - 1].answer; }

// Runs the nested loop until the box is answered; gives a WM_QUIT met on
// the way to post again afterwards, as the modal loop of a box does.
bool run_box_loop(HostMessage* quit) {
    bool quit_seen = false;
    while (!box.answer) {
        HostMessage msg;
        while (!box.answer && host_peek_message(&msg, true)) {
            if (msg.message == WM_QUIT) {
                *quit = msg;
                quit_seen = true;
                box.answer = cancel_answer();
                break;
            }
            host_dispatch_message(&msg);
        }
        if (box.answer) break;
        host_idle();
    }
    return quit_seen;
}

}  // namespace

bool sdl_box_active() { return box.active; }

bool sdl_box_key_event(const SDL_Event& event) {
    if (!box.active || event.type != SDL_KEYDOWN) return box.active;
    SDL_Keycode key = event.key.keysym.sym;
    bool shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE: box.answer = box.buttons[box.focus].answer; break;
    case SDLK_ESCAPE:
        if (box.escape_answer) box.answer = box.escape_answer;
        break;
    case SDLK_TAB: box.focus = (box.focus + (shift ? box.count - 1 : 1)) % box.count; break;
    case SDLK_LEFT:
    case SDLK_UP: box.focus = (box.focus + box.count - 1) % box.count; break;
    case SDLK_RIGHT:
    case SDLK_DOWN: box.focus = (box.focus + 1) % box.count; break;
    case SDLK_y:
        if (box.buttons[0].answer == IDYES) box.answer = IDYES;
        break;
    case SDLK_n:
        if (box.count > 1 && box.buttons[1].answer == IDNO) box.answer = IDNO;
        break;
    default: break;
    }
    return true;
}

void sdl_box_draw() {
    if (!box.active) return;
    ImGuiIO& io = ImGui::GetIO();
    ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0, 0), io.DisplaySize, IM_COL32(0, 0, 0, 96));
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x / 2, io.DisplaySize.y / 2), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(240, 0), ImVec2(io.DisplaySize.x - 16, io.DisplaySize.y - 16));
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                             ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize |
                             ImGuiWindowFlags_NoSavedSettings;
    std::string title = box.caption + "##message box";
    ImGui::SetNextWindowFocus();
    ImGui::Begin(title.c_str(), nullptr, flags);
    ImGui::PushTextWrapPos(std::min(io.DisplaySize.x - 48, 480.0f));
    ImGui::TextUnformatted(box.text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::Spacing();
    float width = 96.0f * box.count + ImGui::GetStyle().ItemSpacing.x * (box.count - 1);
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), (ImGui::GetWindowWidth() - width) / 2));
    for (int i = 0; i < box.count; ++i) {
        if (i) ImGui::SameLine();
        bool focused = i == box.focus;
        if (focused) ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(0.1f, 0.3f, 0.8f, 1.0f));
        ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, focused ? 2.0f : 1.0f);
        if (ImGui::Button(box.buttons[i].label, ImVec2(96, 0))) box.answer = box.buttons[i].answer;
        ImGui::PopStyleVar();
        if (focused) ImGui::PopStyleColor();
    }
    ImGui::End();
}

int host_message_box(HostWindow, const char* text, const char* caption, uint32_t style) {
    std::string text_utf8 = sdl_utf8(text ? text : "");
    std::string caption_utf8 = sdl_utf8(caption ? caption : "");
    if (!sdl_window() || box.active) {
        int answer = answer_without_window(style);
        std::fprintf(stderr, "%s: %s\n", caption_utf8.c_str(), text_utf8.c_str());
        box_log_answer(caption_utf8.c_str(), text_utf8.c_str(), answer);
        return answer;
    }
    // A box is a window of its own on Windows, shown even while its owner is
    // not (a start-up error comes before the main window is shown).
    if (!(SDL_GetWindowFlags(sdl_window()) & SDL_WINDOW_SHOWN)) SDL_ShowWindow(sdl_window());
    box = Box{};
    box.active = true;
    box.text = text_utf8;
    box.caption = caption_utf8;
    set_buttons(style);
    sdl_want_frames(3);
    // The box takes the focus from the window and gives it back when it
    // closes: a key held as it opened and released while it was up (the
    // Escape that brought up a question) is not left held in the game.
    host_send_message(HOST_MAIN_WINDOW, WM_KILLFOCUS, 0, 0);
    HostMessage quit{};
    bool quit_seen = run_box_loop(&quit);
    int answer = box.answer;
    box.active = false;
    // Sent even when the program is no longer the active one: a key message
    // queued before the box opened and handled inside it is let go as well.
    host_send_message(HOST_MAIN_WINDOW, WM_SETFOCUS, 0, 0);
    host_invalidate_rect(HOST_MAIN_WINDOW, nullptr, false);
    sdl_want_frames(2);
    box_log_answer(caption_utf8.c_str(), text_utf8.c_str(), answer);
    sdl_record_answer(style, answer);
    if (quit_seen) host_post_quit_message(static_cast<int>(quit.wparam));
    return answer;
}

std::string sdl_utf8(const char* sjis) {
    if (!sjis) return std::string();
    std::string out(std::strlen(sjis) * 3 + 1, '\0');
    size_t length = host_sjis_to_utf8(sjis, out.data(), out.size());
    out.resize(length);
    return out;
}
