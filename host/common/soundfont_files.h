// What the options window's soundfont chooser lists of a host directory.
#pragma once

#include <string>
#include <vector>

struct ChooserEntry {
    std::string name;
    bool directory;
};

// ".." (below the root), then the subdirectories, then the files named
// .sf2 or .sf3 (any case), each group sorted by name; names starting with
// a dot are left out. False when the directory cannot be read.
bool list_soundfont_directory(const std::string& dir, std::vector<ChooserEntry>* out);
// The directory an entry leads to ("/a/b" and ".." give "/a"; "/" stays).
std::string chooser_enter(const std::string& dir, const std::string& name);
// The directory a chooser starts in: that of the path when it has one that
// exists, else the system's soundfonts, else the home directory, else "/".
std::string chooser_start_directory(const std::string& path);
