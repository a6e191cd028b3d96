// Screen transitions: timed palette fades driven by the tick, the scroll of
// the picture over to the other frame buffer and back, and the dissolve of a
// rectangle from one buffer into another.
#pragma once

#include "display/palette.h"

// pump_messages, then 1 while a fade runs, else 0.
int fade_running();
// Polls fade_running until the fade has ended.
void wait_for_fade();
// Moves the 16 colours one level a step toward the target, |speed| ticks a
// step (0 and 1: every tick). A negative speed returns only when the fade has
// ended; a fade already running always finishes first.
void fade_to_palette(const PaletteLevels* target, int speed);
void fade_to_black(int speed);
void fade_to_white(int speed);
// Ends a running fade where it stands: the palette keeps the step reached.
void stop_fade();

// Slides the view to the other buffer in direction 0..3 (0 down, 1 up,
// 2 and 3 sideways), rests there up to 240 ticks, and slides back; a decide
// pauses a slide until the next input, a cancel ends the scroll at once.
void scroll_picture_away(int direction);

// Copies a rectangle (columns of 8 pixels, rows) from one frame buffer into
// another in passes one tick apart: pass i takes the columns k with
// k mod passes = (i + row) mod passes, and of each column the pixels whose
// bit is set in mask (bit 0 the leftmost).
void dissolve_rect(int source_buffer, int source_column, int source_row, int width_columns, int height,
                   int target_buffer, int target_column, int target_row, int mask, int passes);

// Stops any fade and forgets the state (tests).
void reset_transitions();
