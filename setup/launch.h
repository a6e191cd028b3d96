// Starting the game from its installation directory, and other programs.
#pragma once

// 0 started | 1 installation not done | 2 cannot start. install_first: run
// the installation first (the not-installed menu).
int launch_game(int install_first);

// Starts the command line as a process (the words split as Windows splits
// them, passed as an argument vector: no shell); nonzero when it started.
int run_command_line(const char* text);

// The words of a command line: blanks separate them, double quotes group
// blanks into a word and are dropped. Gives the count (at most max_words).
int split_command_line(const char* text, char words[][260], int max_words);
