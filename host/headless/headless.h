// Control of the headless backend, for tests and the headless runner.
// Only tests and tools that link the headless backend include this.
#pragma once

#include "host/host.h"

// Forgets queued messages, scripted answers and the event log.
void headless_reset();
// Queues the answer (IDOK, IDCANCEL, IDYES, IDNO) for the next message box.
void headless_answer(int answer);

// Points the file-system view at host directories: drive C: becomes
// PREFIX/drive_c and the medium directory the current directory (drive D:
// unless it lies inside drive C:).
void headless_set_directories(const char* prefix_dir, const char* medium_dir);
// Fixes what host_local_time gives; null gives the real clock back.
void headless_set_local_time(const HostDateTime* fixed);
