// Seam check: a backend's private header is not on the system's include path.
#include "host/headless/headless.h"

int seam_check() { return 0; }
