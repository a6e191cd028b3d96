// The scene instructions: pictures, black screens, picture pairs, fades,
// music and random numbers, and the scene state they keep.
#pragma once

#include "display/frame_buffer.h"
#include "display/palette.h"

struct InstructionOperands;

constexpr int PICTURE_NAME_SIZE = 20;  // 19 characters and the terminator
constexpr int PAIR_NAME_SIZE = 24;
constexpr int MUSIC_NAME_LIMIT = 28;

struct PictureCache {
    char name[PICTURE_NAME_SIZE];  // empty: nothing cached
    SavedArea* area;
};

struct SceneState {
    PaletteLevels scene_palette;  // of the last picture shown
    bool screen_faded;            // after a fade-out, until the next fade-in
    bool pair_shown;              // a picture pair is the current scene
    int pair_scroll_type;
    PictureCache cache;
};

extern SceneState scene;

// The flags of a new game (the palette and the cache live on).
void reset_scene_flags();
// Everything forgotten, the cached area freed (program start, tests).
void clear_scene_state();

// The scene operations (sub-opcode 0 and the resume of a saved game use the
// base picture).
void show_base_picture(const char* name, int column, int row);
void show_black_screen();
void show_black_frame();
void show_picture_at(const char* name, int column, int row, int mode);
void show_picture_plain(const char* name, int column, int row);
void show_picture_pair(const char* first, const char* second, int type);

// Instruction handlers: sub-opcodes 0, 1, 2, 3, 34, 5, 6, 7, 8, 9, 15, 25.
void ext_base_picture(const InstructionOperands& operands);
void ext_show_picture(const InstructionOperands& operands);
void ext_show_picture_plain(const InstructionOperands& operands);
void ext_show_pair(const InstructionOperands& operands);
void ext_replay_scroll(const InstructionOperands& operands);
void ext_fade_black(const InstructionOperands& operands);
void ext_fade_white(const InstructionOperands& operands);
void ext_fade_in(const InstructionOperands& operands);
void ext_play_music(const InstructionOperands& operands);
void ext_stop_music(const InstructionOperands& operands);
void ext_random(const InstructionOperands& operands);
void ext_seed_random(const InstructionOperands& operands);
