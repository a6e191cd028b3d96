// Writing host files so that a crash, a kill or a full disk never leaves
// one half-written.
//
// Every output goes to a new file NAME.new-XXXXXX beside its target,
// is flushed and synced with every step checked, and only then renamed over
// the target (and the directory synced). A write that fails removes only its
// own new file: the target is as it was. A target that is a symbolic link
// has the file it leads to replaced and keeps the link. A target that is not
// a regular file (a directory, a device) or whose owner may not write it
// (read-only) is refused, as Windows refuses it. New files left by earlier
// writes of the same target that were killed are removed by the next one.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// A file being written. Write to `file`, then commit or abandon it.
struct SafeOutput {
    FILE* file = nullptr;
    std::string target;  // the file that will be replaced (links followed)
    std::string temp;    // locked while open, so no other write takes it for a leftover
};

// Opens the new file for a host path; false (errno set) when the target is
// refused or the new file cannot be made.
bool safe_output_open(const char* host_path, SafeOutput* out);
// Flushes, syncs and closes the new file and renames it over the target;
// false, with the new file removed and the target as it was, when any step
// (or an earlier write to `file`) failed.
bool safe_output_commit(SafeOutput* out);
// Closes and removes the new file; the target stays as it was (and errno
// as the failure that led here left it).
void safe_output_abandon(SafeOutput* out);

// The whole file in one call.
bool write_file_safely(const char* host_path, const void* data, size_t size);

// Why a safe write of host_path failed with error (the errno it left), for a
// message: what the target is when it was refused for being no regular file,
// else the system's own text.
std::string safe_write_reason(const char* host_path, int error);

// A directory written as a whole: files go into a new directory
// DIR.new-XXXXXX beside it, which becomes DIR on commit (when DIR exists,
// its entries are moved in, replacing files of the same name and never
// following a link that stands there). A failed or abandoned one leaves
// nothing of its own behind.
struct SafeDirectory {
    std::string target;
    std::string temp;  // write the files here
    int lock_fd = -1;
};
bool safe_directory_open(const char* host_path, SafeDirectory* out);
bool safe_directory_commit(SafeDirectory* out);
void safe_directory_abandon(SafeDirectory* out);

// The steps of a safe write, for tests that make one of them fail.
enum class SafeWriteStep { create, write, sync, rename };
// The next count safe writes (-1: every one from now on; 0: none) fail at
// that step with the error, as a full disk or a failing device would: a
// failing write keeps half the data in the new file first. The target stays
// untouched.
void safe_write_inject_failure(SafeWriteStep step, int error, int count);
