// Writes the game's test medium into a directory, for the window tests and
// the start-up benchmark: e2e_game_medium DIR.
#include <cstdio>
#include <string>

#include "tests/support/game_medium.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: e2e_game_medium DIR\n");
        return 2;
    }
    std::string error;
    if (!write_game_medium(argv[1], &error)) {
        std::fprintf(stderr, "e2e_game_medium: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
