// The menu strip, drawn by ImGui above the client area: top-level menus
// with commands, check marks, separators and submenus; the help menu at the
// right end. A chosen command posts WM_COMMAND with its id. Alt alone opens
// the first menu, Alt and a menu's & letter opens that menu, and inside an
// open menu the & letter of an item chooses it. Right and Left in an open
// menu go on to the neighbouring menu of the strip, as on Windows (Right on
// a submenu's item opens that submenu, Left in a submenu closes it).
#include <imgui.h>
#include <imgui_internal.h>

#include <cctype>
#include <deque>
#include <string>
#include <vector>

#include "host/common/menu_model.h"
#include "host/sdl/sdl_window.h"

namespace {

// How an item of the menu model is drawn.
struct ItemLook {
    char letter = 0;    // the & letter, upper case
    std::string label;  // UTF-8, without the &, unique for ImGui
};

struct Menu {
    std::vector<ItemLook> looks;  // one for each item of the model
    int open_request = -1;        // a top-level menu to open in the next frame
    int open_child = -1;          // an item whose submenu to open in the next frame
    char letter = 0;              // an & letter typed while a menu is open
    bool was_open = false;
    int open_number = -1;           // the top-level menu open in the last frame
    bool focus_on_submenu = false;  // the keys' focus lies on a submenu's item
    bool focus_was_on_submenu = false;
    bool closed_notice = false;  // WM_MENUSELECT to send after the frame
    bool alt_alone = false;
    // Keys for ImGui's navigation of an open menu, one per frame with a
    // frame between: a press and its release often come in one event batch,
    // and ImGui would see neither. Enter counts as ImGui's activate (Space).
    std::deque<int> nav;
    bool nav_gap = false;
};

Menu menu;

const std::vector<MenuModelItem>& model_items() { return menu_model_items(); }

ItemLook make_look(const MenuModelItem& from, int index) {
    ItemLook item;
    std::string text = sdl_utf8(from.text.c_str());
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && !item.letter) {
                item.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
            }
        }
        shown += text[i];
    }
    item.label = shown + "##" + std::to_string(index);
    return item;
}

// The index after the HOST_MENU_END that closes the submenu starting at i.
size_t skip_submenu(size_t i) {
    int depth = 0;
    for (; i < model_items().size(); ++i) {
        if (model_items()[i].kind == HOST_MENU_SUBMENU) ++depth;
        if (model_items()[i].kind == HOST_MENU_END && --depth == 0) return i + 1;
    }
    return i;
}

void choose(const MenuModelItem& item) {
    host_post_message(HOST_MAIN_WINDOW, WM_COMMAND, item.id, 0);
    sdl_want_frames(2);  // the menu closes in the frames after this one
}

void open_popup_of(const ItemLook& look) {
    ImGui::OpenPopupEx(ImGui::GetCurrentWindow()->GetID(look.label.c_str()));
}

// The items of an open menu, from i to its HOST_MENU_END; gives the index
// after that end.
size_t draw_items(size_t i) {
    bool child_open = false;
    size_t first = i;
    while (i < model_items().size() && model_items()[i].kind != HOST_MENU_END) {
        const MenuModelItem& item = model_items()[i];
        const ItemLook& look = menu.looks[i];
        if (item.kind == HOST_MENU_SEPARATOR) {
            ImGui::Separator();
            ++i;
        } else if (item.kind == HOST_MENU_COMMAND) {
            if (ImGui::MenuItem(look.label.c_str(), nullptr, item.checked, item.enabled)) choose(item);
            ++i;
        } else {
            if (menu.open_child == static_cast<int>(i)) {
                open_popup_of(look);
                menu.open_child = -1;
            }
            if (ImGui::GetFocusID() == ImGui::GetID(look.label.c_str())) menu.focus_on_submenu = true;
            if (ImGui::BeginMenu(look.label.c_str(), item.enabled)) {
                child_open = true;
                draw_items(i + 1);
                ImGui::EndMenu();
            }
            i = skip_submenu(i);
            continue;
        }
    }
    if (!child_open && menu.letter) {
        // The & letter goes to the innermost open menu.
        for (size_t k = first; k < i;
             k = model_items()[k].kind == HOST_MENU_SUBMENU ? skip_submenu(k) : k + 1) {
            const MenuModelItem& item = model_items()[k];
            if (menu.looks[k].letter != menu.letter || !item.enabled) continue;
            if (item.kind == HOST_MENU_COMMAND) {
                choose(item);
                ImGui::CloseCurrentPopup();
            } else if (item.kind == HOST_MENU_SUBMENU) {
                menu.open_child = static_cast<int>(k);
            }
            break;
        }
        menu.letter = 0;
    }
    return i + 1;
}

void draw_top_level(size_t i, int number) {
    const MenuModelItem& item = model_items()[i];
    const ItemLook& look = menu.looks[i];
    if (number == menu_model_right_aligned()) {
        float width =
            ImGui::CalcTextSize(look.label.c_str(), nullptr, true).x + 2 * ImGui::GetStyle().ItemSpacing.x;
        float x = ImGui::GetWindowWidth() - width;
        if (x > ImGui::GetCursorPosX()) ImGui::SetCursorPosX(x);
    }
    if (ImGui::BeginMenu(look.label.c_str(), item.enabled && !sdl_box_active())) {
        menu.open_number = number;
        draw_items(i + 1);
        ImGui::EndMenu();
    }
}

// Before any menu of the strip is drawn: a menu opened in place of another
// replaces it in this frame (opened after the other has begun, ImGui would
// drop both).
void open_requested_menu() {
    if (menu.open_request < 0) return;
    int number = 0;
    for (size_t i = 0; i < model_items().size(); i = skip_submenu(i), ++number)
        if (number == menu.open_request) open_popup_of(menu.looks[i]);
    menu.open_request = -1;
    // Asked for from the keys: the keys' focus shows on the first item and
    // Enter chooses it, also where ImGui has seen no key for the strip yet
    // (in full screen the strip was away); the pointer takes over when it
    // moves.
    ImGuiContext& g = *ImGui::GetCurrentContext();
    g.NavDisableHighlight = false;
    g.NavDisableMouseHover = true;
}

int top_level_count() {
    int count = 0;
    for (size_t i = 0; i < model_items().size(); i = skip_submenu(i)) ++count;
    return count;
}

// Right or Left while a menu is open: the neighbouring menu, round the
// strip, in place of the open one; false where ImGui's own navigation acts
// (opening the submenu under the focus, closing an open submenu).
bool switch_menu(SDL_Keycode key) {
    if (menu.open_number < 0 || menu.open_request >= 0) return false;
    int depth = ImGui::GetCurrentContext()->OpenPopupStack.Size;
    if (key == SDLK_RIGHT && menu.focus_was_on_submenu) return false;
    if (key == SDLK_LEFT && depth > 1) return false;
    int count = top_level_count();
    int step = key == SDLK_RIGHT ? 1 : count - 1;
    menu.open_request = (menu.open_number + step) % count;
    // ImGui has had the key among the others: its own navigation would take
    // the focus back to the strip and close the menu this opens.
    ImGuiIO& io = ImGui::GetIO();
    io.KeysDown[io.KeyMap[ImGuiKey_LeftArrow]] = false;
    io.KeysDown[io.KeyMap[ImGuiKey_RightArrow]] = false;
    menu.nav.clear();
    menu.nav_gap = true;  // no navigation in the frame that opens the menu
    sdl_want_frames(3);
    return true;
}

int top_level_with_letter(char letter) {
    int number = 0;
    for (size_t i = 0; i < model_items().size(); i = skip_submenu(i), ++number) {
        if (menu.looks[i].letter == letter) return number;
    }
    return -1;
}

int nav_input_of(SDL_Keycode key) {
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE: return ImGuiNavInput_Activate;
    case SDLK_ESCAPE: return ImGuiNavInput_Cancel;
    case SDLK_UP: return ImGuiNavInput_KeyUp_;
    case SDLK_DOWN: return ImGuiNavInput_KeyDown_;
    case SDLK_LEFT: return ImGuiNavInput_KeyLeft_;
    case SDLK_RIGHT: return ImGuiNavInput_KeyRight_;
    default: return -1;
    }
}

void request_open(int number) {
    // The menu loop starts with SC_KEYMENU; in full screen it slides the strip in.
    host_send_message(HOST_MAIN_WINDOW, WM_SYSCOMMAND, SC_KEYMENU, 0);
    menu.open_request = number;
    menu.nav_gap = true;  // no navigation in the frame that opens the menu
    sdl_want_frames(3);
}

}  // namespace

bool sdl_menu_present() { return menu_model_present(); }

bool sdl_menu_open() { return menu.was_open; }

int sdl_menu_take_nav_input() {
    if (menu.nav.empty() || menu.nav_gap) {
        menu.nav_gap = false;
        if (!menu.nav.empty()) sdl_want_frames(2);
        return -1;
    }
    int nav = menu.nav.front();
    menu.nav.pop_front();
    menu.nav_gap = true;
    sdl_want_frames(2);
    return nav;
}

void sdl_menu_draw(bool visible) {
    bool open = false;
    menu.open_number = -1;
    menu.focus_on_submenu = false;
    if (visible) {
        int width = 0, height = 0;
        sdl_ui_size(&width, &height);
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), HOST_MENU_BAR_HEIGHT));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
        ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_MenuBar |
                                 ImGuiWindowFlags_NoBringToFrontOnFocus;
        ImGui::Begin("##menu strip", nullptr, flags);
        ImGui::PopStyleVar(2);  // the menus themselves keep the usual padding
        if (ImGui::BeginMenuBar()) {
            open_requested_menu();
            int number = 0;
            for (size_t i = 0; i < model_items().size(); i = skip_submenu(i), ++number) {
                draw_top_level(i, number);
            }
            ImGui::EndMenuBar();
        }
        ImGui::End();
        open = ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    }
    // A menu asked for while the strip cannot show is not opened later on.
    if (!visible) menu.open_request = -1;
    menu.focus_was_on_submenu = menu.focus_on_submenu;
    if (menu.was_open && !open) menu.closed_notice = true;
    if (menu.was_open != open) sdl_want_frames(1);
    menu.was_open = open;
}

void sdl_menu_after_frame() {
    if (!menu.closed_notice) return;
    menu.closed_notice = false;
    host_send_message(HOST_MAIN_WINDOW, WM_MENUSELECT, uintptr_t{0xFFFF} << 16, 0);
}

bool sdl_menu_key_event(const SDL_Event& event) {
    if (!sdl_menu_present()) return false;
    SDL_Keycode key = event.key.keysym.sym;
    bool alt_key = key == SDLK_LALT || key == SDLK_RALT;
    if (event.type == SDL_KEYUP) {
        if (alt_key && menu.alt_alone && !menu.was_open) request_open(0);
        menu.alt_alone = false;
        return false;
    }
    if (alt_key) {
        menu.alt_alone = !event.key.repeat && !menu.was_open;
        return false;
    }
    menu.alt_alone = false;
    // Keys typed after the one that opens a menu belong to it even when they
    // come in the same event batch, before the frame that opens it.
    bool open = menu.was_open || menu.open_request >= 0;
    int nav = open ? nav_input_of(key) : -1;
    if ((key == SDLK_RIGHT || key == SDLK_LEFT) && menu.was_open && menu.nav.empty() && switch_menu(key))
        return true;
    if (nav >= 0) {
        if (menu.nav.size() < 16) menu.nav.push_back(nav);
        sdl_want_frames(2);
        return true;
    }
    bool letter = (key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9);
    if (!letter) return false;
    char upper = static_cast<char>(std::toupper(static_cast<int>(key)));
    if (open) {
        menu.letter = upper;
        return true;
    }
    if (!(event.key.keysym.mod & KMOD_ALT)) return false;
    int number = top_level_with_letter(upper);
    if (number < 0) return false;
    request_open(number);
    return true;
}

// The seam -------------------------------------------------------------------------

bool host_set_menu(HostWindow window, const HostMenuItem* items, int count, int right_aligned) {
    // A menu belongs to the open window.
    if (!window_state_is(window)) return false;
    bool had_menu = sdl_menu_present();
    if (!menu_model_set(window, items, count, right_aligned)) return false;
    menu.looks.clear();
    for (size_t i = 0; i < menu_model_items().size(); ++i)
        menu.looks.push_back(make_look(menu_model_items()[i], static_cast<int>(i)));
    menu_model_set_observer([] { sdl_want_frames(1); });
    if (had_menu != sdl_menu_present()) sdl_menu_changed();
    sdl_want_frames(2);
    return true;
}
