#include "resources/system_reset.h"

#include "display/frame_buffer.h"
#include "display/frames.h"
#include "display/hot_regions.h"
#include "display/palette.h"
#include "display/presentation.h"
#include "game/opening.h"
#include "game/port_settings.h"
#include "game/settings.h"
#include "menus/choice_menu.h"
#include "menus/graphical_menu.h"
#include "menus/prompts.h"
#include "music/music.h"
#include "platform/input.h"
#include "platform/message_pump.h"
#include "platform/text.h"
#include "platform/timer.h"
#include "platform/transitions.h"
#include "resources/edo.h"
#include "resources/parts_bank.h"
#include "resources/program.h"
#include "resources/resource.h"
#include "saves/save_record.h"
#include "saves/system_data.h"
#include "scenario/backlog.h"
#include "scenario/interpreter.h"
#include "scenario/loader.h"
#include "scenario/message_lines.h"
#include "scenario/message_window.h"
#include "scenario/reading.h"
#include "scenario/scene.h"
#include "setup/setup_window.h"
#include "setup/uninstall.h"

void system_reset() {
    // The tick and what runs on it.
    reset_tick_timer();
    reset_transitions();
    reset_music();
    // The game: menus, the message window, the interpreter and its file.
    reset_prompts();
    reset_choice_menu();
    reset_graphical_menu();
    reset_opening();
    clear_message_window_state();
    clear_backlog();
    reset_reading();
    reset_text_speed();
    reset_message_lines();
    clear_scene_state();
    clear_interpreter();
    clear_scenario_file();
    reset_save_snapshot();
    reset_system_data();
    // Text, input and the regions the pointer enters.
    reset_text_renderer();
    reset_input();
    reset_hot_regions();
    // Pictures: frames, parts banks, the picture cache, the frame buffers,
    // the window's layout and the palette.
    reset_frames();
    reset_parts_banks();
    reset_picture_cache();
    reset_presentation();
    reset_frame_buffers();
    reset_palette();
    // The setup program's window and its search of the installed files.
    reset_setup_window();
    reset_file_search();
    // Files, messages and the program itself last.
    reset_settings();
    reset_port_settings();
    reset_resources();
    reset_message_pump();
    reset_program_state();
}
