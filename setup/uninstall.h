// Uninstalling: the settings section goes, then, once the player has
// confirmed the directory's name, its plain files and the directory.
#pragma once

// 0 done | 1 cancelled or failed.
int uninstall_game();

// Why a recorded directory must not be emptied, or null when it may: the
// root of a drive, the Windows or system directory, anything outside drive
// C: (Shift-JIS message with the directory in it, in a static buffer).
const char* refused_directory_reason(const char* directory);

// Deletes every plain file that the pattern names, relative to directory.
void delete_directory_files(const char* directory, const char* pattern);
// 0 found | 1 none. Closes a search still open.
int find_first_file(const char* pattern);
// The next plain file's name, or null at the end (the search is closed).
const char* find_next_file();

// Closes the search (tests).
void reset_file_search();
