// Force-included into every source of the system's folders (novari_system):
// the services of the machine (files, the environment, clocks, random
// numbers, processes, the console, the end of the process) belong to the
// host, and the system reaches them through host/host.h only. Naming one of
// the C library's calls for them, or a type of the libraries the backends
// use, stops the build.
#pragma once

// The standard headers that declare or mention these names come first, so
// that they are read before the names are poisoned; a source may include
// them again at no cost.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

// Files are opened by the host (host_fopen and the file-system view); the
// streams it gives may be read, written and closed here.
#pragma GCC poison fopen freopen tmpfile tmpnam
// The environment, processes, clocks and random numbers: time comes from the
// host's tick and clock.
#pragma GCC poison getenv setenv putenv unsetenv popen
#pragma GCC poison difftime mktime localtime gmtime rand srand
// The console: every line goes through the host (host_log, host_write_stdout).
#undef stdout
#undef stderr
#pragma GCC poison printf puts putchar perror stdout stderr
// The end of the process is host_exit, after the exit handlers.
#pragma GCC poison _Exit quick_exit atexit at_quick_exit
// The heap belongs to the memory module (mem_alloc: the player is told when
// it runs dry), the only source built with NOVARI_MEMORY_MODULE.
#pragma GCC poison calloc realloc aligned_alloc
#ifndef NOVARI_MEMORY_MODULE
#pragma GCC poison malloc
#endif

// Names that are also plain words (a save record's time, a list's remove):
// only a call is refused, and the error names what to use instead.
#define time(...) time_comes_from_the_host_tick(__VA_ARGS__)
#define clock(...) time_comes_from_the_host_tick(__VA_ARGS__)
#define system(...) processes_belong_to_the_host(__VA_ARGS__)
#define rename(...) files_belong_to_the_host(__VA_ARGS__)
#define exit(...) the_program_ends_through_exit_program(__VA_ARGS__)
#define abort(...) the_program_ends_through_exit_program(__VA_ARGS__)
#ifndef NOVARI_MEMORY_MODULE
#define free(...) memory_comes_from_mem_alloc_and_goes_back_by_mem_free(__VA_ARGS__)
#endif

// The libraries of the backends: a type or name that each of their headers
// declares (SDL, Dear ImGui, FluidSynth, FreeType, fontconfig, iconv, libpng).
#pragma GCC poison SDL_bool ImGui ImVec2 fluid_synth_t FT_Error FcBool iconv_t png_structp
