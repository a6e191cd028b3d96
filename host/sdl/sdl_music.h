// The SDL backend's MIDI device, as the rest of the backend needs it.
#pragma once

#include <SDL.h>

// Turns the device's own end-of-tune event (pushed by the audio thread or
// the silent timer) into MM_MCINOTIFY on the queue; false for other events.
bool sdl_translate_music_event(const SDL_Event& event);
// Stops the audio before the backend shuts SDL down.
void sdl_music_shutdown();
