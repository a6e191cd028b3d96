// The system's standard output, which both backends keep as the process's own.
#include <cstdio>

#include "host/host.h"

void host_write_stdout(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}
