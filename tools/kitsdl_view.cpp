// novari-kit view FILE.edo [--screenshot OUT.png]: the picture centred in
// the 640 × 400 picture of a window, its palette faded in from black. The
// window menu offers the three sizes and full screen; Esc or closing the
// window quits. With --screenshot the shown picture is saved once the fade
// has ended, and the viewer quits.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/frame_buffer.h"
#include "display/palette.h"
#include "display/presentation.h"
#include "host/common/png_io.h"
#include "host/host.h"
#include "platform/message_pump.h"
#include "platform/transitions.h"
#include "resources/edo.h"
#include "resources/program.h"
#include "tools/kit.h"

namespace {

// The three sizes must stay consecutive: check_size adds a size index to VIEW_SIZE_1 and choose
// subtracts it again, so VIEW_SIZE_3 gives 3 - 1 = 2, the third row of CLIENT_SIZES. Counting
// starts at 1 because the submenu and separator entries carry id 0.
enum ViewCommand : uint16_t { VIEW_SIZE_1 = 1, VIEW_SIZE_2, VIEW_SIZE_3, VIEW_FULL_SCREEN, VIEW_QUIT };

const HostMenuItem view_menu[] = {
    {HOST_MENU_SUBMENU, 0, "&View"},
    {HOST_MENU_COMMAND, VIEW_SIZE_1, "&1  640 x 400"},
    {HOST_MENU_COMMAND, VIEW_SIZE_2, "&2  960 x 600"},
    {HOST_MENU_COMMAND, VIEW_SIZE_3, "&3  1280 x 800"},
    {HOST_MENU_SEPARATOR, 0, nullptr},
    {HOST_MENU_COMMAND, VIEW_FULL_SCREEN, "&Full screen"},
    {HOST_MENU_SEPARATOR, 0, nullptr},
    {HOST_MENU_COMMAND, VIEW_QUIT, "E&xit"},
    {HOST_MENU_END, 0, nullptr},
};

// Redraws the menu marks from the current state. The size is an index 0..2 into CLIENT_SIZES; -1
// matches no entry and clears all three. In full screen the sizes are cleared whatever index is
// passed, so call this after the mode has changed, not before.
void check_size(int size) {
    for (int i = 0; i < 3; ++i)
        host_check_menu_item(main_window(), uint16_t(VIEW_SIZE_1 + i), !in_full_screen() && i == size);
    host_check_menu_item(main_window(), VIEW_FULL_SCREEN, in_full_screen());
}

void choose(uint16_t id) {
    if (id >= VIEW_SIZE_1 && id <= VIEW_SIZE_3) {
        // Leaving full screen has to come first: check_size asks in_full_screen(), and would
        // otherwise leave the chosen size unmarked.
        if (in_full_screen()) leave_full_screen();
        int i = id - VIEW_SIZE_1;
        host_set_client_size(main_window(), CLIENT_SIZES[i][0], CLIENT_SIZES[i][1]);
        check_size(i);
    } else if (id == VIEW_FULL_SCREEN) {
        if (in_full_screen()) {
            leave_full_screen();
            check_size(0);
        } else {
            enter_full_screen();
            check_size(-1);
        }
    } else if (id == VIEW_QUIT) {
        host_post_quit_message(0);
    }
}

// Returns 1 for a message dealt with here and 0 for one left to others. Quitting just posts a
// message, which takes effect when the loop in kitsdl_view next pumps messages.
int view_handler(HostWindow, uint32_t message, uintptr_t wparam, intptr_t) {
    if (message == WM_COMMAND) {
        // The command id is the low 16 bits of wparam; the high bits carry other data and must be
        // masked off.
        choose(static_cast<uint16_t>(wparam & 0xFFFF));
        return 1;
    }
    if (message == WM_CLOSE || (message == WM_KEYDOWN && wparam == VK_ESCAPE)) {
        host_post_quit_message(0);
        return 1;
    }
    return 0;
}

// The shown picture in the colours it is painted with.
bool save_shown_picture(const char* path) {
    const FrameBuffer* shown = frame_buffer(shown_buffer(-1));
    uint8_t table[PALETTE_ENTRIES * 4];
    copy_shadow_colour_table(table, PALETTE_ENTRIES);
    PngColour palette[PALETTE_ENTRIES];
    // A table entry takes four bytes with blue first, so bytes 2, 1, 0 give red, green, blue and
    // the fourth is dropped.
    for (int i = 0; i < PALETTE_ENTRIES; ++i) palette[i] = {table[4 * i + 2], table[4 * i + 1], table[4 * i]};
    std::vector<uint8_t> rows(PICTURE_PIXELS_SIZE);
    // The frame buffer holds its bottom row first while the PNG wants the top row first, so row y
    // comes from stored row PICTURE_HEIGHT - 1 - y: with 400 rows, row 0 is read from row 399.
    for (int y = 0; y < PICTURE_HEIGHT; ++y)
        std::memcpy(&rows[size_t(y) * PICTURE_WIDTH],
                    shown->pixels + size_t(PICTURE_HEIGHT - 1 - y) * PICTURE_WIDTH, PICTURE_WIDTH);
    std::string error;
    if (png_write_indexed(path, PICTURE_WIDTH, PICTURE_HEIGHT, rows.data(), PICTURE_WIDTH, palette,
                          PALETTE_ENTRIES, 8, &error))
        return true;
    kit_fail("cannot write %s: %s", path, error.c_str());
    return false;
}

bool open_window(const char* path) {
    std::string caption = std::string("novari-kit view - ") + path;
    char sjis[512];
    host_utf8_to_sjis(caption.c_str(), sjis, sizeof sjis);
    HostWindow window = host_create_window(sjis, CLIENT_SIZES[0][0], CLIENT_SIZES[0][1]);
    if (window == HOST_NO_WINDOW) return kit_fail("no display to open a window on"), false;
    set_main_window(window, sjis);
    host_set_window_proc(main_window_proc);
    register_window_handler(view_handler);
    palette_init(16);
    init_frame_buffers();
    host_set_menu(window, view_menu, int(sizeof view_menu / sizeof view_menu[0]), -1);
    // The window was created with CLIENT_SIZES[0], so the first size gets the mark.
    check_size(0);
    return true;
}

}  // namespace

int kitsdl_view(int argc, char** argv) {
    const char* screenshot = nullptr;
    if (argc == 4 && !std::strcmp(argv[2], "--screenshot"))
        screenshot = argv[3];
    else if (argc != 2)
        return kit_fail("usage: view FILE.edo [--screenshot OUT.png]");
    std::vector<uint8_t> file;
    // The file is read before the window is opened, so an unreadable picture ends with status 1
    // and no window appears.
    if (!kit_read_picture(argv[1], &file) || !open_window(argv[1])) return 1;
    // The palette goes black before anything is drawn, and the window is shown after the picture
    // is in the buffer, so the first thing seen is black and the fade reveals the picture.
    PaletteLevels black{};
    set_palette16(&black);
    draw_buffer(0);
    shown_buffer(0);
    // Around the picture: an index past its 16 colours, which stays black
    // whatever the picture's palette.
    clear_screen(PICTURE_COLOURS);
    const uint8_t* header = file.data();
    // Horizontal positions count columns of 8 pixels, and 40 is the middle of the 80 columns. A
    // picture of 320 × 200 has 40 columns, so it starts at column 40 - 20 = 20 and row (400 - 200)
    // / 2 = 100.
    load_picture_image(file.data(), file.size(), 40 - edo_width_cols(header) / 2,
                       (PICTURE_HEIGHT - edo_height(header)) / 2);
    host_show_window(main_window(), true);
    PaletteLevels target;
    edo_unpack_palette(header, target.level);
    fade_to_palette(&target, -1);
    if (screenshot) {
        host_update_window(main_window());
        // The exit status tells a calling script whether the PNG was written.
        exit_program(save_shown_picture(screenshot) ? 0 : 1);
    }
    for (;;) {
        pump_messages();  // the quit message ends the program here
        host_idle();
    }
}
