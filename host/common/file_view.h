// The file-system view: Windows paths in, host paths out.
//
// Drive C: is PREFIX/drive_c (with C:\WINDOWS and C:\WINDOWS\SYSTEM made on
// first use); the directory the program started in is the medium, drive D:,
// unless it already lies inside drive C:. Every component is matched without
// regard to case. A path that would leave its drive's root, name a host path,
// or lead (through a symbolic link) outside the mapped drives is refused.
#pragma once

#include <cstdint>
#include <string>

// Sets the prefix and the start directory (host paths) and makes the start
// directory the current directory. Nothing is created until a path is used.
void file_view_configure(const char* prefix_dir, const char* start_dir);

// The host path of a Windows path; false when the path is refused. Existing
// components take the case they have on disk, missing ones keep their own.
bool file_view_map(const char* windows_path, std::string* host_path);

// The Windows form of the current directory, such as "D:\" or "C:\GAMES".
std::string file_view_current_directory();
// Makes a Windows path the current directory; false when it is refused or
// not an existing directory.
bool file_view_set_current_directory(const char* windows_path);

// True when the Windows path names the root of its drive ("C:\", "\").
bool file_view_is_drive_root(const char* windows_path);

// Where the last component of a Windows path starts: past its last '\', '/'
// or drive colon, skipping the trail bytes of Shift-JIS characters (the
// trail byte of "表" is a backslash).
size_t windows_name_start(const char* windows_path);

// Bit n for each mapped drive ('A' + n).
uint32_t file_view_drives();

// For fuzz targets only: a host file that reading a missing file opens
// instead, so that a scenario naming files that are not there goes on
// without the retry box that only a player can answer (null: none).
void file_view_set_stand_in(const char* host_path);
const char* file_view_stand_in();

// The host prefix directory.
const std::string& file_view_prefix();
