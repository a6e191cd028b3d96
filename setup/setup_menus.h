// The setup program's start and its four text menus, each with a help strip
// under the picture that shows the lines of the highlighted item.
#pragma once

// A help table: texts whose first character is the digit of their item
// ("0" + index) followed by the line shown; null ends it.
using MenuHelpTable = const char* const*;

// The program after the host has started: the window, the parts bank and
// frames, the picture, then the top menu chosen by Installed until the
// player leaves. Ends through exit_program(0).
[[noreturn]] void setup_main();

// The parts bank 0 with frame styles 0 to 3, the picture with its palette,
// black rows 280 to 399, and the finished background copied into buffer 1.
void draw_setup_background();

// 0 = leave the setup program, nonzero = show the top menu again.
int first_run_menu();
int installed_menu();
void maintenance_menu();
void information_menu();

// The help strip: rows 280 to 303.
void save_help_strip(MenuHelpTable table);
void restore_help_strip();
void show_menu_help(int index);

// The settings of the setup program.
constexpr const char* SETTINGS_FILE = "RIVOVORO.INI";
constexpr const char* SETTINGS_SECTION = "NOVARIKETO";
