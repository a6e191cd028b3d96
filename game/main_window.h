// The game's main window: its creation with the services in their order,
// the window menu "ACMAIN" and its commands (exit, sizes, full screen, fonts,
// help, about box), the close request and the installation test.
#pragma once

#include <cstdint>

#include "host/host.h"

// Window menu commands.
constexpr uint16_t IDM_EXIT = 40002;
constexpr uint16_t IDM_FONT_GOTHIC = 40003;
constexpr uint16_t IDM_FONT_MINCHO = 40004;
constexpr uint16_t IDM_HELP = 40006;
constexpr uint16_t IDM_ABOUT = 40007;
constexpr uint16_t IDM_FONT_TERMINAL = 40008;
constexpr uint16_t IDM_FONT_SYSTEM = 40009;
constexpr uint16_t IDM_FONT_DEFAULT = 40010;
constexpr uint16_t IDM_SIZE_640 = 40012;
constexpr uint16_t IDM_SIZE_960 = 40013;
constexpr uint16_t IDM_SIZE_1280 = 40014;
constexpr uint16_t IDM_FULL_SCREEN = 40015;
// The port's options window: no menu item (the menu is the original's), the
// accelerator Ctrl+O only.
constexpr uint16_t IDM_PORT_OPTIONS = 40100;

// The font commands by font index.
constexpr uint16_t FONT_MENU_IDS[5] = {IDM_FONT_GOTHIC, IDM_FONT_MINCHO, IDM_FONT_TERMINAL, IDM_FONT_SYSTEM,
                                       IDM_FONT_DEFAULT};

constexpr const char* HELP_FILE_NAME = "Wnovari.Hlp";

// Everything up to a shown, sized window with its services; ends the
// program (code 1) when the installation is incomplete.
void create_main_window();
// The services of the main window, in the game's order: the palette, the
// frame buffers, the text renderer, the keyboard, mouse and music handlers.
void start_window_services();

// The window menu as the host's menu strip shows it.
void install_main_menu(HostWindow window);

// Fills the placement from the window (outer position, client size).
void read_window_rect();
// Full screen when asked for and possible; else a window of the client size,
// kept on the screen.
void set_window_client_size(HostWindow window, int client_width, int client_height, int full);
// A check mark on the font command of the index, none on the other four.
void check_font_menu(int index);
int main_command_handler(HostWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam);
// Asks; unless cancelled, stores the settings and posts the quit message.
void confirm_exit(HostWindow window);
// The about box "ABOUTDIALOG" and its procedure.
void show_about_box(HostWindow window);
intptr_t about_dialog_proc(HostWindow dialog, uint32_t message, uintptr_t wparam, intptr_t lparam);
void open_help(HostWindow window);
