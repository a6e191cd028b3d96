// Writes the small test medium of the setup program into a directory, for
// the end-to-end test and for trying the setup program by hand.
#include <cstdio>
#include <string>

#include "tests/support/setup_medium.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: e2e_setup_medium DIR\n");
        return 2;
    }
    std::string error;
    if (!write_setup_medium(argv[1], &error)) {
        std::fprintf(stderr, "e2e_setup_medium: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
