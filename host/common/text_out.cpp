#include "host/common/text_out.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include "host/host.h"

namespace {

struct TextOut {
    std::string path;
    bool fifo = false;
    int fd = -1;
};

TextOut& out() {
    static TextOut s;
    return s;
}

// A FIFO is opened without waiting: with no reader the open fails (ENXIO)
// and the next line tries again.
bool open_fifo() {
    TextOut& t = out();
    t.fd = open(t.path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    return t.fd >= 0;
}

// A line no longer than PIPE_BUF goes into a pipe whole or not at all.
constexpr size_t LINE_MAX_BYTES = PIPE_BUF;

size_t utf8_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

}  // namespace

std::string text_out_line(const char* sjis, size_t max_bytes) {
    size_t size = std::strlen(sjis);
    std::vector<char> utf8(size * 3 + 1);
    host_sjis_to_utf8(sjis, utf8.data(), utf8.size());
    std::string line;
    for (const char* p = utf8.data(); *p;) {
        auto c = static_cast<unsigned char>(*p);
        size_t n = utf8_length(c);
        if (std::strlen(p) < n) break;
        bool control = c < 0x20 || c == 0x7F || (c == 0xC2 && static_cast<unsigned char>(p[1]) < 0xA0);
        if (!control) {
            if (line.size() + n + 1 > max_bytes) break;
            line.append(p, n);
        }
        p += n;
    }
    line += '\n';
    return line;
}

bool text_out_open(const char* host_path, std::string* error) {
    text_out_close();
    TextOut& t = out();
    t.path = host_path;
    struct stat st {};
    t.fifo = stat(host_path, &st) == 0 && S_ISFIFO(st.st_mode);
    if (t.fifo) {
        // A reader that goes away must not end the game with SIGPIPE.
        std::signal(SIGPIPE, SIG_IGN);
        if (!open_fifo() && errno != ENXIO) {
            *error = std::string(host_path) + ": " + std::strerror(errno);
            t.path.clear();
            return false;
        }
        return true;
    }
    t.fd = open(host_path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (t.fd < 0) {
        *error = std::string(host_path) + ": " + std::strerror(errno);
        t.path.clear();
        return false;
    }
    return true;
}

bool text_out_active() { return !out().path.empty(); }

void text_out_write(const char* sjis) {
    TextOut& t = out();
    if (t.path.empty()) return;
    if (t.fd < 0 && (!t.fifo || !open_fifo())) return;
    std::string line = text_out_line(sjis, LINE_MAX_BYTES);
    const char* p = line.data();
    size_t left = line.size();
    while (left > 0) {
        ssize_t n = write(t.fd, p, left);
        if (n > 0) {
            p += n;
            left -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A full pipe drops the line; a reader gone (EPIPE) or a failing
        // file closes it, and a FIFO is opened again for a later line.
        if (n < 0 && errno == EAGAIN) return;
        close(t.fd);
        t.fd = -1;
        return;
    }
}

void text_out_close() {
    TextOut& t = out();
    if (t.fd >= 0) close(t.fd);
    t = TextOut{};
}
