// Talking to the player outside the message window: a one-line framed
// prompt in the middle of the screen, the same waiting for any input (a
// notice), and a yes/no question.
#pragma once

// Frames and shows one line of text on line 9, centred; a prompt already on
// screen is removed first. A text beginning with '*' and a digit uses that
// frame style and is shown without those two characters; otherwise style 1.
// Colour 15 becomes the complement of colour 0 until close_prompt.
void show_prompt(const char* text);
// Removes the prompt and gives colour 15 its levels back.
void close_prompt();
// show_prompt, a wait for any input, close_prompt.
void show_notice(const char* text);
// A framed "はい" / "いいえ" menu at x (16-pixel units) and row (20-pixel
// lines): 1 for yes, 0 for no or cancel.
int ask_yes_no(int x, int row);

// Forgets the prompt without restoring anything (tests).
void reset_prompts();
