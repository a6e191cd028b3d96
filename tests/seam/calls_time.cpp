// Seam check: a system source that reads the clock itself does not build.
#include <ctime>

long seam_check() { return static_cast<long>(std::time(nullptr)); }
