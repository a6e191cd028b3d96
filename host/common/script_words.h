// The words of the headless script that the parts of the host share: the
// script reads key names, the session journal of --record writes them.
#pragma once

#include "host/host.h"

// The virtual-key code of a key name (Enter, Space, A…Z, 0…9, F1…F12,
// Numpad0…9, …, any case), or 0.
int script_key_code(const char* name);
// The name the journal writes for a virtual-key code, or null when the
// script has none.
const char* script_key_name(int virtual_key);
// "left", "right", "middle" for MK_LBUTTON, MK_RBUTTON, MK_MBUTTON (null
// otherwise), and back (0 when unknown).
const char* script_button_name(uintptr_t button);
int script_button_flag(const char* name);
