// Seam check: a system source that includes FluidSynth does not build.
#include <fluidsynth.h>

int seam_check() { return 0; }
