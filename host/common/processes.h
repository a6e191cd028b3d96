// Starting programs and opening documents for host_create_process and
// host_open_help. Only the SDL backend really starts anything; the headless
// backend logs what would have started.
#pragma once

#include <string>
#include <vector>

// The directory of the running program, with its final slash (empty when
// it cannot be read): the port's programs stand side by side.
std::string program_directory();

// Lets the calls start processes (the SDL backend, at start).
void processes_allow_start(bool allow);

// Starts a program of the desktop found on PATH (the opener, the speech
// client) with an argument vector, never a shell. Gives its process id, or
// -1 when it could not start (or starting is not allowed: 0).
int spawn_desktop_program(const std::vector<std::string>& argv);
// Runs such a program to its end and gives what it wrote to its standard
// output; false when it could not run or did not exit with 0.
bool desktop_program_output(const std::vector<std::string>& argv, std::string* out);
