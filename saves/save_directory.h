// Where saved games and the system data file live: the installation
// directory that the setup program recorded in the settings file.
#pragma once

#include <string>

// The save directory joined with name, a Windows path for the file-system
// view. Without a SaveDir setting the root of the Windows drive ("C:\") is
// used; an empty setting gives the root of the current drive ("\").
std::string save_path(const char* name);
