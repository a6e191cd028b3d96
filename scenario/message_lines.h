// The messages as the player reads them, one line each, for the host's text
// out: the characters drawn, without control codes, handed over when the
// text shown so far is complete (a click wait, or the end of a message that
// the next one does not continue).
#pragma once

#include <cstddef>

// A character drawn (one or two bytes of Shift-JIS).
void message_line_add(const char* sjis, size_t length);
// The text so far is complete: it goes out, unless nothing was drawn.
void message_line_end();
// The player went on past a click wait.
void message_line_moved_on();
void reset_message_lines();
