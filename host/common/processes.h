// Starting programs and opening documents for host_create_process and
// host_open_help. Only the SDL backend really starts anything; the headless
// backend logs what would have started.
#pragma once

#include <string>

// The directory of the running program, with its final slash (empty when
// it cannot be read): the port's programs stand side by side.
std::string program_directory();

// Lets the calls start processes (the SDL backend, at start).
void processes_allow_start(bool allow);
