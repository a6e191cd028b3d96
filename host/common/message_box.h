// What both backends' message boxes say alike: the name of an answer (the
// event log's, and the headless script's "answer" word) and the event-log
// line of a box.
#pragma once

// "OK", "Cancel", "Yes", "No", or "?" for any other value.
const char* box_answer_name(int answer);
// box [CAPTION] TEXT -> ANSWER, in UTF-8.
void box_log_answer(const char* caption_utf8, const char* text_utf8, int answer);
