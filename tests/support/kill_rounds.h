// Writers killed at random moments: a child process runs rounds of writes
// (round from, from + 1, ...) until SIGKILL meets it, at a random moment
// spread over up to three rounds; then the caller looks at what it
// left. And the host files a directory holds, to find leftovers.
#pragma once

#include <functional>
#include <set>
#include <string>

// One round of writes in the child.
using WriteRound = std::function<void(int round)>;
// What the files show after a kill: the round they are whole at (-1 when any
// is short, mixed or empty). The next child starts after the newest round seen.
using RoundOnDisk = std::function<int()>;

struct KillResult {
    int kills = 0;
    int newer = 0;       // kills after which the files held a newer round
    int first_bad = -1;  // the first kill after which they were broken or older, or -1
    long round_us = 0;   // how long one round took
};

// Runs `kills` kills, starting from the round already on disk.
KillResult kill_writers(int kills, unsigned seed, const WriteRound& write, const RoundOnDisk& on_disk);

// The names in a host directory (no dot entries).
std::set<std::string> directory_entries(const std::string& dir);

// A full disk for the files of a host directory: as root the directory
// becomes a small tmpfs (size as mount takes it, "16k") until the end of the
// object, and fill() fills it up; otherwise fill() tells the host to fail
// every write as a full disk does.
struct FullDisk {
    FullDisk(const std::string& dir, const char* size);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    void fill() const;
    const char* kind() const { return mounted ? "a filled tmpfs" : "injected at the host"; }

    std::string dir;
    bool mounted = false;
};
