/*
 * Opens the path, checks through the open descriptor what kind of file it is, then reads in chunks
 * up to the limit. Checking the descriptor rather than the path means the file tested is the file
 * read.
 */
#include "host/common/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

bool read_host_file(const char* host_path, size_t max_size, std::string* out, FileKinds kinds) {
    out->clear();
    // Not blocking on open: a pipe with no writer would hold the program.
    bool streams = kinds == FileKinds::streams;
    int fd = open(host_path, O_RDONLY | O_CLOEXEC | (streams ? 0 : O_NONBLOCK));
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || (!streams && !S_ISREG(st.st_mode))) {
        int saved = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        close(fd);
        errno = saved;
        return false;
    }
    // The extra byte shows that a file is too large; at SIZE_MAX adding it would wrap to 0.
    size_t limit = max_size == SIZE_MAX ? max_size : max_size + 1;
    if (S_ISREG(st.st_mode))
        out->reserve(static_cast<size_t>(st.st_size) < limit ? static_cast<size_t>(st.st_size) : limit);
    char buffer[65536];
    bool ok = true;
    while (out->size() < limit) {
        size_t want = limit - out->size() < sizeof buffer ? limit - out->size() : sizeof buffer;
        ssize_t n = read(fd, buffer, want);
        // A signal interrupted the read before any data came, so it is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        out->append(buffer, static_cast<size_t>(n));
    }
    // close may change errno.
    int saved = errno;
    close(fd);
    errno = saved;
    return ok;
}
