// Seam check: heap blocks come from mem_alloc, outside the memory module.
#include <cstdlib>

void* seam_check() { return std::malloc(16); }
