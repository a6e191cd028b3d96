// SDL keys as the system's virtual-key codes.
#pragma once

#include <SDL.h>

#include "host/host.h"
#include "host/sdl/sdl_key_map.h"

// Posts the messages of a key press or release (WM_KEYDOWN / WM_KEYUP, or the
// WM_SYS… pair while Alt is held) and of focus changes (WM_SETFOCUS /
// WM_KILLFOCUS) to the window; false for any other event.
bool sdl_translate_key_event(const SDL_Event& event, HostWindow window);

// Moves the key state by a key message taken from the queue.
void sdl_note_key_message_taken(const HostMessage& msg);
// Moves the key state by a key event that posts no message.
void sdl_note_unposted_key_event(const SDL_Event& event);
