// The desktop's language, for the port's own windows (the game's texts are
// Japanese whatever it is).
#pragma once

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty
// decides, as for any program's messages: "ja..." is Japanese, anything
// else (C, POSIX, en_US.UTF-8, none at all) English.
bool language_is_japanese(const char* lc_all, const char* lc_messages, const char* lang);
// The same for this process's environment.
bool desktop_language_is_japanese();
