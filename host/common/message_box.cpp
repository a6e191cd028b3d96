/*
 * Names a box's answer and logs the box as one line, with line breaks turned to blanks.
 */
#include "host/common/message_box.h"

#include "host/host.h"

const char* box_answer_name(int answer) {
    switch (answer) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return "?";
    }
}

void box_log_answer(const char* caption_utf8, const char* text_utf8, int answer) {
    host_log("box [%s] %s -> %s", caption_utf8, box_text_on_one_line(text_utf8).c_str(), box_answer_name(answer));
}

std::string box_text_on_one_line(const char* text_utf8) {
    // Works on a copy, so the caller's text is unchanged; the text must not be null.
    std::string line = text_utf8;
    for (char& c : line)
        if (c == '\n') c = ' ';
    return line;
}
