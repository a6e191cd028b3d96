/*
 * Keeps one menu for the process as a flat list, in which submenu and end items mark the nesting.
 * menu_model_set checks a whole new list before replacing the old one. The host functions find a
 * command through menu_model_command, change it and call the observer.
 */
#include "host/common/menu_model.h"

namespace {

struct MenuModel {
    HostWindow window = HOST_NO_WINDOW;
    std::vector<MenuModelItem> items;
    int right_aligned = -1;
    void (*changed)() = nullptr;
};

MenuModel& model() {
    static MenuModel m;
    return m;
}

// Submenu, command, end gives depths 1, 1, 0 and passes; a command at depth 0 or an end too many
// fails. An empty list passes too, and leaves no menu present.
bool nests(const HostMenuItem* items, int count) {
    int depth = 0;
    for (int i = 0; i < count; ++i) {
        if (items[i].kind == HOST_MENU_SUBMENU) ++depth;
        if (items[i].kind == HOST_MENU_END && --depth < 0) return false;
        if (depth == 0 && items[i].kind != HOST_MENU_END) return false;  // outside every menu
    }
    return depth == 0;
}

void notify() {
    if (model().changed) model().changed();
}

}  // namespace

bool menu_model_set(HostWindow window, const HostMenuItem* items, int count, int right_aligned) {
    if (count < 0 || count > HOST_MENU_ITEMS || !nests(items, count)) return false;
    MenuModel& m = model();
    m.window = window;
    m.items.clear();
    for (int i = 0; i < count; ++i)
        m.items.push_back(
            MenuModelItem{items[i].kind, items[i].id, false, true, items[i].text ? items[i].text : ""});
    m.right_aligned = right_aligned;
    return true;
}

const std::vector<MenuModelItem>& menu_model_items() { return model().items; }

int menu_model_right_aligned() { return model().right_aligned; }

bool menu_model_present() { return !model().items.empty(); }

HostWindow menu_model_window() { return model().window; }

// The pointer leads into the stored list, so it holds only until the next menu_model_set or reset.
MenuModelItem* menu_model_command(HostWindow window, uint16_t id) {
    if (window == HOST_NO_WINDOW || window != model().window) return nullptr;
    for (MenuModelItem& item : model().items) {
        if (item.kind == HOST_MENU_COMMAND && item.id == id) return &item;
    }
    return nullptr;
}

// The observer outlives a new menu; only menu_model_reset or another call here removes it.
void menu_model_set_observer(void (*changed)()) { model().changed = changed; }

void menu_model_reset() { model() = MenuModel{}; }

bool host_check_menu_item(HostWindow window, uint16_t id, bool checked) {
    MenuModelItem* item = menu_model_command(window, id);
    if (item) item->checked = checked;
    // The observer is called even when no command matched or the state was already the same.
    notify();
    return item != nullptr;
}

bool host_menu_item_checked(HostWindow window, uint16_t id) {
    MenuModelItem* item = menu_model_command(window, id);
    return item && item->checked;
}

bool host_enable_menu_item(HostWindow window, uint16_t id, bool enabled) {
    MenuModelItem* item = menu_model_command(window, id);
    if (item) item->enabled = enabled;
    notify();
    return item != nullptr;
}
