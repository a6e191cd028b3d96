// Installing the game: the directory dialog, the directories made level by
// level, the copies from the medium's BIN directory and the settings.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/host.h"

// 0 installed | 1 cancelled or copy failed | 2 directory invalid.
// reset_window_mode: 1 from the reinstall item (WinShow becomes "Normal").
int install_game(int reset_window_mode);

// The chosen directory into out (HOST_MAX_PATH bytes); false when cancelled.
bool choose_install_dir(char* out);

// The dialog "SETUP" and its procedure.
constexpr int IDC_DESTINATION = 1000;
constexpr int IDC_DRIVES = 1001;
constexpr int IDC_DIRECTORIES = 1005;
constexpr int IDC_INSTALL = 1006;
const HostDialogTemplate* install_dir_dialog();
intptr_t install_dir_dialog_proc(HostWindow dialog, uint32_t message, uintptr_t wparam, intptr_t lparam);

// 0 made (or there already) | 1 a level can be neither found nor made.
int create_directory_path(const char* path);
// The path cut at its (n + 1)-th separator (a drive root keeps its
// backslash); the whole path when it has fewer. Static; the next call
// overwrites it.
const char* path_prefix(const char* path, int n);

void copy_directdraw_files();
void copy_to_system_directory(const char* name);
// 0 copied | 1 failed (after the message).
int copy_game_program(const char* directory);

// Message box owned by the setup window with the program title, OK alone.
void show_info(const char* text);

// A message with the value in place of its "%s" (texts are Shift-JIS, so the
// message is no format string), cut to the buffer.
void fill_in(char* out, size_t size, const char* text, const char* value);

// The last character of a Shift-JIS path is a backslash (not the trail
// byte of a double-byte character).
bool ends_with_backslash(const char* path);
