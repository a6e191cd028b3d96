// The backlog: the last messages of the game as the player saw them, kept
// so that a click wait can show them again (the wheel turned up or Page Up).
// Control codes are not kept; each character keeps the colour it was drawn
// in. The backlog is not saved with a game: a new game and every load start
// it empty.
#pragma once

#include <cstdint>

constexpr int BACKLOG_MESSAGES = 200;
// Characters (and line breaks) one message keeps; a longer one is cut.
constexpr int BACKLOG_MESSAGE_CHARACTERS = 512;

struct BacklogCharacter {
    char bytes[2];
    uint8_t length;  // 1 or 2 bytes of Shift-JIS; 0 for a line break
    int32_t colour;  // the text colour it was drawn with
};

struct BacklogMessage {
    int count;
    BacklogCharacter characters[BACKLOG_MESSAGE_CHARACTERS];
};

// From the printer: a message starts (continues: it goes on from the last
// one's line, which it then joins), a character is drawn, a line or page
// breaks. A message that draws nothing leaves no entry.
void backlog_begin_message(bool continues);
void backlog_add_character(const char* bytes, int length, int colour);
void backlog_add_line_break();
void clear_backlog();

int backlog_size();
// 0 is the oldest message kept; null outside 0..backlog_size() - 1.
const BacklogMessage* backlog_message(int index);

// Shows the backlog over the picture, the newest messages at the bottom,
// until the player closes it: Esc, a decide or cancel key, a click, or the
// wheel (or Page Down) turned down past the end. The wheel, Page Up and Page
// Down, the arrows, Home and End scroll. The frame buffers are left exactly as
// they were, and the key or button that closed it is waited out. Nothing is
// shown while the backlog is empty.
void show_backlog();
