#include "host/common/safe_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

namespace {

constexpr char TEMP_MARK[] = ".new-";
constexpr size_t TEMP_RANDOM = 6;  // the XXXXXX of mkstemp
constexpr int MAX_LINK_HOPS = 40;  // as the kernel's limit

struct InjectedFailure {
    SafeWriteStep step = SafeWriteStep::create;
    int error = 0;
    int count = 0;  // -1: for ever
};

InjectedFailure injected;

// True when this step of the current write is to fail (errno set).
bool injected_at(SafeWriteStep step) {
    if (injected.count == 0 || injected.step != step) return false;
    if (injected.count > 0) --injected.count;
    errno = injected.error;
    return true;
}

// A disk that fills up takes part of the data first.
bool injected_short_write(FILE* file) {
    if (injected.count == 0 || injected.step != SafeWriteStep::write) return false;
    off_t size = lseek(fileno(file), 0, SEEK_END);
    if (size > 0 && ftruncate(fileno(file), size / 2) != 0) return true;
    return injected_at(SafeWriteStep::write);
}

std::string without_trailing_slashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string directory_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void sync_directory(const std::string& dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// The path a chain of symbolic links ends at (the path itself when it is
// none), whether or not that file exists yet.
std::string resolve_links(const std::string& path) {
    std::string at = without_trailing_slashes(path);
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        struct stat st;
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        char link[PATH_MAX];
        ssize_t n = readlink(at.c_str(), link, sizeof link - 1);
        if (n <= 0) return at;
        std::string next(link, static_cast<size_t>(n));
        at = without_trailing_slashes(next[0] == '/' ? next : directory_of(at) + "/" + next);
    }
    return at;  // still a link: refused as a loop
}

// A temporary file or directory that an earlier write of this target left
// when it was killed: NAME.new-XXXXXX.
bool is_leftover_of(const char* entry, const std::string& name) {
    size_t length = std::strlen(entry);
    size_t mark = name.size() + sizeof TEMP_MARK - 1;
    if (length != mark + TEMP_RANDOM || name.compare(0, name.size(), entry, name.size()) != 0 ||
        std::strncmp(entry + name.size(), TEMP_MARK, sizeof TEMP_MARK - 1) != 0)
        return false;
    for (size_t i = mark; i < length; ++i) {
        auto c = static_cast<unsigned char>(entry[i]);
        if (!std::isalnum(c)) return false;
    }
    return true;
}

// Removes what earlier writes of the target left. A write in progress holds
// a lock on its temporary file, so only the dead ones are taken; links are
// removed themselves, never followed.
void remove_leftovers(const std::string& target) {
    std::string dir = directory_of(target), name = name_of(target);
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        if (!is_leftover_of(e->d_name, name)) continue;
        std::string path = dir + "/" + e->d_name;
        int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            if (errno == ELOOP) unlink(path.c_str());
            continue;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        close(fd);
    }
    closedir(d);
}

// The mode the new file takes: the target's own, else what a new file gets.
// False (errno set) when the target may not be replaced.
bool target_mode(const std::string& target, mode_t* mode) {
    struct stat st;
    if (lstat(target.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            errno = ELOOP;
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
            return false;
        }
        if (!(st.st_mode & S_IWUSR)) {
            errno = EACCES;
            return false;
        }
        *mode = st.st_mode & 07777;
        return true;
    }
    if (errno != ENOENT) return false;
    mode_t mask = umask(0);
    umask(mask);
    *mode = 0666 & ~mask;
    return true;
}

}  // namespace

void safe_write_inject_failure(SafeWriteStep step, int error, int count) {
    injected = InjectedFailure{step, error, count};
}

bool safe_output_open(const char* host_path, SafeOutput* out) {
    *out = SafeOutput{};
    std::string target = resolve_links(host_path);
    mode_t mode;
    if (!target_mode(target, &mode)) return false;
    remove_leftovers(target);
    std::string temp = target + TEMP_MARK + std::string(TEMP_RANDOM, 'X');
    if (injected_at(SafeWriteStep::create)) return false;
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // The lock lives as long as the descriptor: until the rename is done.
    FILE* file = nullptr;
    if (flock(fd, LOCK_EX) != 0 || fchmod(fd, mode) != 0 || !(file = fdopen(fd, "wb"))) {
        int saved = errno;
        close(fd);
        unlink(temp.c_str());
        errno = saved;
        return false;
    }
    out->file = file;
    out->target = target;
    out->temp = temp;
    return true;
}

bool safe_output_commit(SafeOutput* out) {
    if (!out->file) return false;
    // Renamed while the file is still open, so that no other write takes it
    // for a leftover in between.
    bool ok = std::fflush(out->file) == 0 && !std::ferror(out->file) && !injected_short_write(out->file) &&
              !injected_at(SafeWriteStep::sync) && fsync(fileno(out->file)) == 0 &&
              !injected_at(SafeWriteStep::rename) && rename(out->temp.c_str(), out->target.c_str()) == 0;
    int saved = errno;
    std::fclose(out->file);
    out->file = nullptr;
    if (!ok) {
        unlink(out->temp.c_str());
        errno = saved;
        return false;
    }
    sync_directory(directory_of(out->target));
    return true;
}

void safe_output_abandon(SafeOutput* out) {
    if (!out->file) return;
    int saved = errno;  // the failure that led here, for the message
    std::fclose(out->file);
    out->file = nullptr;
    unlink(out->temp.c_str());
    errno = saved;
}

bool write_file_safely(const char* host_path, const void* data, size_t size) {
    SafeOutput out;
    if (!safe_output_open(host_path, &out)) return false;
    if (size > 0 && std::fwrite(data, 1, size, out.file) != size) {
        safe_output_abandon(&out);
        return false;
    }
    return safe_output_commit(&out);
}

std::string safe_write_reason(const char* host_path, int error) {
    struct stat st;
    if ((error == EINVAL || error == EISDIR) && lstat(resolve_links(host_path).c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return "is a directory, not a regular file";
        if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device, not a regular file";
        if (S_ISFIFO(st.st_mode)) return "is a named pipe, not a regular file";
        if (S_ISSOCK(st.st_mode)) return "is a socket, not a regular file";
    }
    // A stream error that left no errno (an earlier buffered write).
    return error ? std::strerror(error) : "write error";
}

bool safe_directory_open(const char* host_path, SafeDirectory* out) {
    *out = SafeDirectory{};
    std::string target = resolve_links(host_path);
    struct stat st;
    if (lstat(target.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        errno = S_ISLNK(st.st_mode) ? ELOOP : ENOTDIR;
        return false;
    }
    remove_leftovers(target);
    std::string temp = target + TEMP_MARK + std::string(TEMP_RANDOM, 'X');
    // Made private (0700) by mkdtemp: no one can plant a link in it.
    if (!mkdtemp(temp.data())) return false;
    int fd = open(temp.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || flock(fd, LOCK_EX) != 0) {
        int saved = errno;
        if (fd >= 0) close(fd);
        rmdir(temp.c_str());
        errno = saved;
        return false;
    }
    out->target = target;
    out->temp = temp;
    out->lock_fd = fd;
    return true;
}

bool safe_directory_commit(SafeDirectory* out) {
    if (out->lock_fd < 0) return false;
    sync_directory(out->temp);
    bool ok;
    struct stat st;
    if (lstat(out->target.c_str(), &st) != 0) {
        mode_t mask = umask(0);
        umask(mask);
        ok = chmod(out->temp.c_str(), 0777 & ~mask) == 0 &&
             rename(out->temp.c_str(), out->target.c_str()) == 0;
    } else {
        // rename replaces an entry (a planted link too) and never writes through it.
        ok = true;
        DIR* d = opendir(out->temp.c_str());
        if (!d) ok = false;
        while (ok) {
            dirent* e = readdir(d);
            if (!e) break;
            if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
            ok = rename((out->temp + "/" + e->d_name).c_str(), (out->target + "/" + e->d_name).c_str()) == 0;
        }
        if (d) closedir(d);
        sync_directory(out->target);
    }
    safe_directory_abandon(out);  // what was not moved
    if (ok) sync_directory(directory_of(out->target));
    return ok;
}

void safe_directory_abandon(SafeDirectory* out) {
    if (out->lock_fd < 0) return;
    int saved = errno;
    std::error_code ignored;
    std::filesystem::remove_all(out->temp, ignored);
    close(out->lock_fd);
    out->lock_fd = -1;
    errno = saved;
}
