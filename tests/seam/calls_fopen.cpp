// Seam check: a system source that opens a file itself does not build.
#include <cstdio>

int seam_check() {
    FILE* f = std::fopen("RIVOVORO.INI", "rb");
    return f != nullptr;
}
