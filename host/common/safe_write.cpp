/*
 * Replaces a file by writing a temporary one in the same directory and renaming it over the
 * target, since rename cannot cross file systems. The permissions are settled first; the data is
 * then written in full, synced and closed before the new file takes the target's name.
 */
#include "host/common/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

bool write_all(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string directory_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void sync_directory(const std::string& dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

bool write_file_safely(const char* host_path, const void* data, size_t size) {
    std::string target = host_path;
    struct stat st;
    mode_t mode = 0666;
    if (stat(host_path, &st) == 0) {
        if (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR)) return false;
        mode = st.st_mode & 07777;
    } else {
        // The umask can only be read by setting it, so the old value goes straight back; 022 turns
        // 0666 into 0644.
        mode_t mask = umask(0);
        umask(mask);
        mode &= ~mask;
    }
    std::string dir = directory_of(target);
    std::string temp = target + ".new-XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = fchmod(fd, mode) == 0 && write_all(fd, static_cast<const unsigned char*>(data), size) &&
              fsync(fd) == 0;
    // The close stands first so that it runs even after a failed step.
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temp.c_str(), host_path) != 0) {
        unlink(temp.c_str());
        return false;
    }
    sync_directory(dir);
    return true;
}
