// Writing a whole host file so that a crash or a full disk never leaves it
// half-written.
#pragma once

#include <cstddef>

// Writes to a new file beside the target, flushes and syncs it, checks every
// step, then renames it over the target and syncs the directory. False, with
// the old file untouched, when any step fails; a target whose owner may not
// write it (read-only) is refused as Windows refuses it.
bool write_file_safely(const char* host_path, const void* data, size_t size);
