/*
 * Measures how long a round of writes takes, then repeatedly forks a writer, kills it and compares
 * the round on disk with the last one seen. The other helpers support such tests: one lists a
 * directory, and FullDisk makes writes run out of space, by a real mount or by an injected error.
 */
#include "tests/support/kill_rounds.h"

#include <dirent.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>

#include "host/headless/headless.h"

KillResult kill_writers(int kills, unsigned seed, const WriteRound& write, const RoundOnDisk& on_disk) {
    KillResult result;
    int last = on_disk();
    // How long one round takes here, to spread the kills over it.
    auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= 3; ++i) write(last + i);
    last = on_disk();
    // The added 1 keeps the time above zero: 3000 us for three rounds gives 1001, and delays of 0
    // to 3003 us.
    result.round_us =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
                .count() /
            3 +
        1;
    std::mt19937 random(seed);
    // Up to three rounds: a new child takes a while to begin.
    std::uniform_int_distribution<long> delay(0, 3 * result.round_us);
    for (int n = 0; n < kills; ++n) {
        // The child inherits unflushed stdio buffers, and their text could otherwise come out
        // twice.
        std::fflush(nullptr);
        pid_t child = fork();
        if (child < 0) break;
        if (child == 0) {
            // This loop has no exit, so the child never runs on into the parent's code.
            for (int k = last + 1;; ++k) write(k);
        }
        usleep(static_cast<useconds_t>(delay(random)));
        kill(child, SIGKILL);
        int status = 0;
        // The child must be gone before on_disk() looks, or the files could still change.
        waitpid(child, &status, 0);
        ++result.kills;
        int now = on_disk();
        // An equal round is fine: the child died before completing a new one.
        if (now < last) {
            result.first_bad = n;
            break;
        }
        result.newer += now > last;
        last = now;
    }
    return result;
}

std::set<std::string> directory_entries(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

FullDisk::FullDisk(const std::string& d, const char* size) : dir(d) {
    std::string options = std::string("size=") + size;
    mounted = geteuid() == 0 && mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

FullDisk::~FullDisk() {
    // Detaching works even while a file on the mount is still open.
    if (mounted) umount2(dir.c_str(), MNT_DETACH);
}

void FullDisk::fill() const {
    if (!mounted) {
        headless_write_fail(HeadlessWriteStep::write, ENOSPC, -1);
        return;
    }
    std::ofstream filler(dir + "/filler", std::ios::binary);
    std::string block(1024, 'f');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
}
