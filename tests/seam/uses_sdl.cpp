// Seam check: a system source that includes SDL does not build.
#include <SDL2/SDL_events.h>

int seam_check() { return 0; }
