// The window's menu as both backends keep it: the items in their order with
// check marks and enabled state, the right-aligned menu, and the window the
// menu belongs to. host_check_menu_item, host_menu_item_checked and
// host_enable_menu_item live here; a backend's host_set_menu checks that the
// window is its own and hands the items to menu_model_set, and draws the
// strip from menu_model_items.
#pragma once

#include <string>
#include <vector>

#include "host/host.h"

struct MenuModelItem {
    HostMenuItemKind kind;
    uint16_t id;
    bool checked;
    bool enabled;
    std::string text;  // Shift-JIS, with its & letter
};

// Takes a new menu for the window: false, and the menu kept as it was, when
// count is out of range or the items do not nest (every item inside a
// top-level menu, each submenu and menu closed by its HOST_MENU_END).
bool menu_model_set(HostWindow window, const HostMenuItem* items, int count, int right_aligned);
const std::vector<MenuModelItem>& menu_model_items();
int menu_model_right_aligned();
bool menu_model_present();
// The command with the id in the menu of that window, or null (another
// window, no such command, separators and submenus).
MenuModelItem* menu_model_command(HostWindow window, uint16_t id);
// The window the menu belongs to (HOST_NO_WINDOW before the first menu).
HostWindow menu_model_window();
// Called after a check mark or the enabled state changed (the SDL backend
// draws the strip again); may be null.
void menu_model_set_observer(void (*changed)());
// No menu, no window, no observer.
void menu_model_reset();
