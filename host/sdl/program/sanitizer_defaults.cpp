// Compiled into every program that links the SDL backend.
//
// A windowed program loads the X, GL and audio driver libraries, which keep
// allocations for the life of the process, some from modules without symbols
// that no suppression can name; in the sanitizer build their leak reports
// would turn every clean exit into status 1. Leak checking of our own code
// is the headless tests' job; the window tests turn it back on with their
// suppressions, and ASAN_OPTIONS always overrides this default.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
