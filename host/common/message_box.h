// What both backends' message boxes say alike: the name of an answer (the
// event log's, and the headless script's "answer" word) and the event-log
// line of a box.
#pragma once

#include <string>

// "OK", "Cancel", "Yes", "No", or "?" for any other value.
const char* box_answer_name(int answer);
// box [CAPTION] TEXT -> ANSWER, in UTF-8.
void box_log_answer(const char* caption_utf8, const char* text_utf8, int answer);
// A box's text on one line, its line breaks as blanks: one event, one line
// of the log (any other control byte the log escapes).
std::string box_text_on_one_line(const char* text_utf8);
