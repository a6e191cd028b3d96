// The graphical menu: loading a .gmw file, highlighting its buttons and the
// two modes of play, pointer (hot regions) and keyboard (neighbours).
#include "menus/graphical_menu.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "display/frame_buffer.h"
#include "display/hot_regions.h"
#include "host/host.h"
#include "platform/input.h"
#include "resources/block_codec.h"
#include "resources/memory.h"
#include "resources/program.h"
#include "resources/resource.h"

namespace {

// The state shared by loading and running. Loading fills the header, the blocks and the arguments;
// start_run derives the origin, info and regions from them. The captions, pictures and saved look
// are owned here and released with mem_free. During a run info.id is the highlighted button, or -1
// for none; at the end it is the result.
struct GraphicalMenu {
    bool loaded = false;
    GmwHeader header{};
    char* captions = nullptr;  // caption_size bytes and a zero of our own after them
    uint8_t* pictures[GMW_PICTURES] = {};
    // An arg_x of -1 takes the header's position for both axes; an arg_initial of -1 keeps the
    // header's first button.
    int arg_x = -1, arg_y = -1, arg_initial = -1;
    int origin_column = 0, origin_row = 0;
    MenuItemInfo info{0, 0, 0, 0, 0, 0, 0, 0, -1, nullptr};
    PixelBlock* saved_look = nullptr;  // the area under the current highlight look
    bool done = false;
    MenuHook highlight_hook = nullptr;
    MenuHook unhighlight_hook = nullptr;
    HotRegion regions[GMW_BUTTONS] = {};
    // Holds pointers into the regions array above, so that array must stay in place while the set
    // is in use.
    HotRegionSet set{};
};

GraphicalMenu menu;

// Buttons larger than the picture cannot be drawn; a file that has one is
// taken for damaged rather than asking for memory its numbers claim.
bool button_fits(const GmwButton& button) {
    return button.width >= 0 && button.width <= PICTURE_COLUMNS && button.height >= 0 &&
           button.height <= PICTURE_HEIGHT;
}

// Stops at the end mark; highlight_button tests the size again because its lookup goes further.
bool buttons_fit(const GmwHeader& header) {
    int count = gmw_button_count(header);
    for (int b = 0; b < count; ++b)
        if (!button_fits(header.buttons[b])) return false;
    return true;
}

// The reason goes to the log only; the player sees a general message and the resolved path, cut to
// fit the buffer.
void refuse(const char* path, const std::string& why) {
    host_log("gmw: %s refused: %s", path, why.c_str());
    char text[512];
    std::snprintf(text, sizeof text, "%s\n%s", SJ("メニューファイルが壊れています"),
                  resolve_virtual_path(path));
    show_error(text);
}

// Reads exactly size bytes into a new block, or gives null.
uint8_t* read_block(FILE* f, size_t size, size_t extra) {
    auto* block = static_cast<uint8_t*>(mem_alloc(size + extra));
    // The extra bytes are never read from the file and stay zero. That ends the caption block with
    // a zero, and an empty caption block still gets a one-byte allocation instead of failing.
    std::memset(block, 0, size + extra);
    if (std::fread(block, 1, size, f) != size) {
        mem_free(block);
        return nullptr;
    }
    return block;
}

// Reads straight through without seeking, so the blocks must be taken in file order. On failure
// the blocks read so far stay in the menu, and load_graphical_menu frees them.
bool read_menu_file(FILE* f, std::string* why) {
    uint8_t bytes[GMW_HEADER_SIZE];
    if (std::fread(bytes, 1, sizeof bytes, f) != sizeof bytes) {
        *why = "the file is shorter than its header";
        return false;
    }
    parse_gmw_header(bytes, &menu.header);
    if (!buttons_fit(menu.header)) {
        *why = "a button is larger than the picture";
        return false;
    }
    menu.captions = reinterpret_cast<char*>(read_block(f, menu.header.caption_size, 1));
    if (!menu.captions) {
        *why = "the file ends inside its captions";
        return false;
    }
    for (int p = 0; p < GMW_PICTURES; ++p) {
        uint16_t size = menu.header.picture_sizes[p];
        // An absent picture takes no bytes from the file, and its pointer stays null, which the
        // drawing code tests.
        if (size == 0) continue;
        menu.pictures[p] = read_block(f, size, 0);
        if (!menu.pictures[p]) {
            *why = "the file ends inside picture " + std::to_string(p);
            return false;
        }
        std::string fault;
        if (!check_gmw_picture(menu.pictures[p], size, &fault)) {
            *why = "picture " + std::to_string(p) + " " + fault;
            return false;
        }
    }
    return true;
}

// The picture decoded into new memory (checked when the file was loaded).
PixelBlock* decode_picture(int index) {
    // The index must name a loaded picture; both callers test the pointer first. The caller frees
    // the result.
    const uint8_t* block = menu.pictures[index];
    size_t size = menu.header.picture_sizes[index];
    uint16_t decoded_size = block_decoded_size(block, size);
    auto* decoded = static_cast<uint8_t*>(mem_alloc(decoded_size));
    decode_block(decoded, decoded_size, block, size);
    return reinterpret_cast<PixelBlock*>(decoded);
}

void refresh_mouse_fields() {
    const MouseState* mouse = read_mouse();
    menu.info.pointer_x = static_cast<int16_t>(mouse->x);
    menu.info.pointer_y = static_cast<int16_t>(mouse->y);
    menu.info.left = static_cast<int16_t>(mouse->left);
    menu.info.right = static_cast<int16_t>(mouse->right);
}

// Restores at info.x and info.y, so it must run before they move to another button. Clearing the
// pointer makes a second call do nothing.
void put_back_saved_look() {
    if (!menu.saved_look) return;
    restore_rect(menu.info.x, menu.info.y, menu.saved_look);
    mem_free(menu.saved_look);
    menu.saved_look = nullptr;
}

PixelBlock* save_look_area(int column, int row, int columns, int rows) {
    size_t size = pixel_block_size(columns * 8, rows);
    auto* block = static_cast<PixelBlock*>(mem_alloc(size));
    std::memset(block, 0, size);
    save_rect(column, row, columns, rows, block);
    return block;
}

// When ids repeat, the first record wins.
const GmwButton* find_button(int id) {
    for (const GmwButton& button : menu.header.buttons)
        if (button.id == id) return &button;
    return nullptr;
}

void draw_look(const GmwButton& button) {
    int column = menu.info.x, row = menu.info.y;
    int look = button.look;
    if (look == GMW_LOOK_OTHER_BUFFER) {
        // The area is saved before the copy overwrites it; otherwise the highlight could not be
        // undone.
        menu.saved_look = save_look_area(column, row, button.width, button.height);
        int target = draw_buffer(-1);
        copy_rect(1 - target, column, row, button.width, button.height, target, column, row);
        return;
    }
    // A look that names a picture the file does not have changes nothing.
    if (look < 1 || look >= GMW_PICTURES || !menu.pictures[look]) return;
    PixelBlock* picture = decode_picture(look);
    // The saved area follows the picture, not the button, as the two may differ in size. Widths
    // round up to whole columns: 20 pixels give (20 + 7) / 8 = 3.
    menu.saved_look = save_look_area(column, row, (picture->width + 7) / 8, picture->height);
    restore_rect(column, row, picture);
    mem_free(picture);
}

// An unknown id returns before the old look or info.id is touched. Otherwise the old look goes
// back first, while info still holds its position.
void highlight_button(int id) {
    refresh_mouse_fields();
    const GmwButton* button = find_button(id);
    // The lookup covers all 16 records, also those after the list's end,
    // which the load does not check: one whose size could not be on the
    // picture is treated as no record at all.
    if (!button || !button_fits(*button)) return;
    put_back_saved_look();  // never two looks at once
    menu.info.x = static_cast<int16_t>(menu.origin_column + button->x);
    menu.info.y = static_cast<int16_t>(menu.origin_row + button->y);
    menu.info.width = button->width;
    menu.info.height = button->height;
    menu.info.id = static_cast<int16_t>(id);
    draw_look(*button);
    // The hook runs last, when info and the picture already show the new button.
    if (menu.highlight_hook) menu.highlight_hook();
}

// The hook still finds the id of the button being left; it is cleared only afterwards.
void unhighlight_button() {
    refresh_mouse_fields();
    put_back_saved_look();
    if (menu.unhighlight_hook) menu.unhighlight_hook();
    menu.info.id = -1;
}

// Without permission nothing changes and the menu goes on. The unhighlight hook is not called on
// this way out.
void cancel_menu() {
    if (menu.header.cancel_allowed == 0) return;
    refresh_mouse_fields();
    put_back_saved_look();
    menu.info.id = menu.header.cancel_result;
    menu.done = true;
}

// A highlighted button's id is already the result. With none highlighted, outside_result is used
// if the header allows it; otherwise the press is ignored.
void decide_menu() {
    refresh_mouse_fields();
    if (menu.info.id == -1) {
        if (menu.header.outside_allowed == 0) return;
        menu.info.id = menu.header.outside_result;
    }
    menu.done = true;
    put_back_saved_look();
}

void on_enter(int left, int top) {
    // The handler gets only the region's corner, so the button is found by undoing build_regions:
    // origin column 10 and x 5 give a left edge of 120, and 120 / 8 - 10 is 5 again.
    int column = left / 8 - menu.origin_column, row = top - menu.origin_row;
    for (const GmwButton& button : menu.header.buttons) {
        if (button.x == column && button.y == row) {
            highlight_button(button.id);
            return;
        }
    }
}
void on_leave(int, int) { unhighlight_button(); }
void on_decide(int, int) { decide_menu(); }
void on_cancel(int, int) { cancel_menu(); }

void build_regions() {
    menu.set = HotRegionSet{0, 0, "GMW_MENU", {}};
    int count = gmw_button_count(menu.header);
    for (int b = 0; b < count; ++b) {
        const GmwButton& button = menu.header.buttons[b];
        // Columns become pixels here; rows are pixels already.
        menu.regions[b] = HotRegion{(menu.origin_column + button.x) * 8,
                                    menu.origin_row + button.y,
                                    button.width * 8,
                                    button.height,
                                    on_enter,
                                    on_leave,
                                    on_decide,
                                    on_cancel};
        menu.set.regions[b] = &menu.regions[b];
    }
}

void use_regions() {
    // The fallbacks let decide and cancel reach the menu while the pointer is on no button.
    set_hot_region_fallbacks(on_decide, on_cancel);
    set_hot_region_set(&menu.set);
}

void idle_pass() {
    host_awaiting_input();
    host_idle();
}

// Gives true when the player turned to the keys.
bool run_pointer_mode() {
    use_regions();
    while (!menu.done) {
        // Keys take over only while no button is highlighted. Decide and cancel are masked out, as
        // the region handlers deal with them.
        if (menu.info.id == -1 && (read_pad() & ~(PAD_DECIDE | PAD_CANCEL)) != 0) {
            // Without this wait the key that switched modes would also count as a move in keyboard
            // mode.
            wait_input_release();
            return true;
        }
        track_hot_regions();
        if (!menu.done) idle_pass();
    }
    return false;
}

int neighbour_of(int pad) {
    // Reached after a move to an id with no record, which leaves info.id at -1: the next move
    // starts from the second record.
    int index = 1;  // when no record has the current id
    for (int b = 0; b < GMW_BUTTONS; ++b) {
        if (menu.header.buttons[b].id == menu.info.id) {
            index = b;
            break;
        }
    }
    const GmwButton& button = menu.header.buttons[index];
    switch (pad) {
    case PAD_LEFT: return button.left;
    case PAD_RIGHT: return button.right;
    case PAD_UP:
    case PAD_BACK_TAB: return button.up;
    case PAD_DOWN:
    case PAD_TAB: return button.down;
    default: return -1;
    }
}

void keyboard_step() {
    int pad = read_pad();
    // The whole pad value is compared, so several keys pressed together match no case and do
    // nothing.
    switch (pad) {
    case PAD_CANCEL: cancel_menu(); return;
    case PAD_DECIDE: decide_menu(); return;
    case PAD_LEFT:
    case PAD_RIGHT:
    case PAD_UP:
    case PAD_BACK_TAB:
    case PAD_DOWN:
    case PAD_TAB: {
        // The neighbour must be looked up first, because unhighlight_button clears the id it
        // starts from.
        int next = neighbour_of(pad);
        unhighlight_button();
        highlight_button(next);
        // One press moves one button, however long it is held.
        wait_pad_release();
        return;
    }
    default: return;
    }
}

// Gives true when the pointer took over.
bool run_keyboard_mode() {
    if (menu.info.id == -1) {
        // Set before the call because highlight_button leaves the id alone when it finds no usable
        // record.
        menu.info.id = menu.header.initial;
        highlight_button(menu.header.initial);
    }
    while (!menu.done) {
        if (pointer_over_hot_region()) {
            // Keyboard highlight goes away first, since pointer mode expects to make its own
            // through on_enter.
            unhighlight_button();
            return true;
        }
        if (read_mouse()->right)
            cancel_menu();
        else
            keyboard_step();
        if (!menu.done) idle_pass();
    }
    return false;
}

void start_run() {
    // A look left from an earlier run is dropped without being drawn back.
    if (menu.saved_look) mem_free(menu.saved_look);
    menu.saved_look = nullptr;
    // Only arg_x is tested: x -1 with y 20 uses both header defaults and ignores the 20.
    if (menu.arg_x == -1) {
        menu.origin_column = menu.header.default_x;
        menu.origin_row = menu.header.default_y;
    } else {
        menu.origin_column = menu.arg_x;
        menu.origin_row = menu.arg_y;
    }
    // This overwrites the loaded header, so the replaced value stays until the next load.
    if (menu.arg_initial != -1) menu.header.initial = static_cast<int16_t>(menu.arg_initial);
    menu.info = MenuItemInfo{};
    refresh_mouse_fields();
    menu.info.x = static_cast<int16_t>(menu.arg_x);
    menu.info.y = static_cast<int16_t>(menu.arg_y);
    menu.info.width = menu.header.menu_width;
    menu.info.height = menu.header.menu_height;
    // Picture 0 is the menu's background, which is why draw_look accepts pictures from 1 up.
    if (menu.pictures[0]) {
        PixelBlock* background = decode_picture(0);
        restore_rect(menu.origin_column, menu.origin_row, background);
        mem_free(background);
    }
    build_regions();
    use_regions();
    // Both modes and decide_menu read -1 as no button highlighted.
    menu.info.id = -1;
    menu.done = false;
}

}  // namespace

// The old menu is freed first, so a refused file leaves none loaded. The hooks are untouched and
// may be set before loading.
bool load_graphical_menu(const char* path, int x, int y, int initial) {
    free_graphical_menu();
    FILE* f = open_resource(path, "rb");
    std::string why;
    bool ok = read_menu_file(f, &why);
    close_resource(f);
    if (!ok) {
        free_graphical_menu();
        refuse(path, why);
        return false;
    }
    menu.loaded = true;
    menu.arg_x = x;
    menu.arg_y = y;
    menu.arg_initial = initial;
    return true;
}

// Needs a loaded menu and leaves it loaded, so it can run again; the hooks, though, must be set
// anew for each run.
int run_loaded_menu() {
    start_run();
    // Pointer mode when the pointer stands on a button, else the keys.
    bool pointer = pointer_over_hot_region() != 0;
    // A key still held from before the menu must not decide or cancel it at once.
    wait_input_release();
    // Each mode returns true to hand over to the other and false once done is set, which also ends
    // this loop.
    while (!menu.done) {
        if (pointer)
            pointer = !run_pointer_mode();
        else
            pointer = run_keyboard_mode();
    }
    menu.highlight_hook = nullptr;
    menu.unhighlight_hook = nullptr;
    // The fallback handlers act on this menu's state, so they must not outlast the run.
    set_hot_region_fallbacks(nullptr, nullptr);
    return menu.info.id;
}

int run_graphical_menu(const char* path, int x, int y, int initial) {
    if (!load_graphical_menu(path, x, y, initial)) {
        // run_loaded_menu is not reached here, so the hooks are cleared by hand and cannot leak
        // into the next menu.
        menu.highlight_hook = nullptr;
        menu.unhighlight_hook = nullptr;
        return GRAPHICAL_MENU_REFUSED;
    }
    int result = run_loaded_menu();
    free_graphical_menu();
    return result;
}

// May be called with nothing loaded. The header, info, hooks and saved look are left as they are.
void free_graphical_menu() {
    if (menu.captions) mem_free(menu.captions);
    menu.captions = nullptr;
    for (uint8_t*& picture : menu.pictures) {
        if (picture) mem_free(picture);
        picture = nullptr;
    }
    menu.loaded = false;
}

void set_menu_highlight_hook(MenuHook fn) { menu.highlight_hook = fn; }
void set_menu_unhighlight_hook(MenuHook fn) { menu.unhighlight_hook = fn; }

// The caption is looked up afresh on each call and points into the caption block, so it ends with
// free_graphical_menu. It is null when no entry matches or its offset is bad.
const MenuItemInfo* current_menu_item() {
    menu.info.caption = nullptr;
    if (menu.info.id != -1) {
        for (const GmwCaption& caption : menu.header.captions) {
            if (caption.id == menu.info.id) {
                menu.info.caption = gmw_caption_text(menu.captions, menu.header.caption_size, caption.offset);
                break;
            }
        }
    }
    return &menu.info;
}

const GmwHeader* loaded_menu_header() { return menu.loaded ? &menu.header : nullptr; }

void reset_graphical_menu() {
    free_graphical_menu();
    // Must come before the assignment below, which would lose the pointer.
    if (menu.saved_look) mem_free(menu.saved_look);
    menu = GraphicalMenu{};
    menu.info.id = -1;
}
