// Seam check: what the system may do builds under the same rules, so that
// the failures of the other checks come from the rule they break.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"
#include "resources/memory.h"
#include "resources/resource.h"

struct Stamp {
    char time[9];  // a field may carry a name the rules keep for calls
};

int seam_check(const char* path) {
    FILE* f = host_fopen(path, "rb");
    if (!f) return 0;
    char buffer[16];
    size_t n = std::fread(buffer, 1, sizeof buffer, f);
    std::fclose(f);
    std::vector<int> v{3, 1, 2};
    v.erase(std::remove(v.begin(), v.end(), 1), v.end());
    Stamp s{};
    std::snprintf(s.time, sizeof s.time, "%02d", 1);
    void* block = mem_alloc(n);
    mem_free(block);
    host_write_stdout("Internal Error!\n");
    return static_cast<int>(n + v.size() + std::strlen(s.time));
}
