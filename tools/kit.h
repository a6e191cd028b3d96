// novari-kit: one command with subcommands. Each subcommand is a function
// that takes the arguments after its name and gives the exit code.
#pragma once

#include <cstdio>

// Prints "novari-kit: <message>" on stderr and gives 1, for one-line errors.
int kit_fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Whole host files, for the subcommands that read and write them.
bool kit_read_file(const char* host_path, unsigned char** data, size_t* size);
bool kit_write_file(const char* host_path, const void* data, size_t size);

// Runs novari-kit-sdl (the same subcommands on the SDL backend, for those
// that open a window or play sound in real time) from the directory of this
// program, with argv as its arguments after the program name, and gives its
// exit status (128 + the signal when it was killed). No shell is involved.
int kit_run_sdl_program(int argc, char** argv);
