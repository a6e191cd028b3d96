// Prompts, notices and the yes/no question, built on the frames, the text
// drawing and the choice menu.
#include "menus/prompts.h"

#include <cstring>

#include "display/frame_buffer.h"
#include "display/frames.h"
#include "display/palette.h"
#include "host/host.h"
#include "menus/choice_menu.h"
#include "platform/input.h"
#include "platform/text.h"

namespace {

constexpr int PROMPT_LINE = 9;
constexpr int PROMPT_TEXT_Y = 182;
constexpr int PROMPT_STYLE = 1;
constexpr int PROMPT_COLOUR = 15;

struct Prompt {
    SavedArea* area;        // the screen under the prompt frame; null: no prompt
    ColourLevels colour15;  // as they were when the prompt was shown
    bool remembered;
};

Prompt prompt;

// Draws on the screen itself, whatever the draw buffer is.
void draw_on_screen() {
    push_draw_buffer();
    draw_buffer(shown_buffer(-1));
}

void log_text(const char* what, const char* text) {
    char utf8[1024];
    host_sjis_to_utf8(text, utf8, sizeof utf8);
    host_log("%s \"%s\"", what, utf8);
}

}  // namespace

void show_prompt(const char* text) {
    int style = PROMPT_STYLE;
    if (text[0] == '*') {
        style = static_cast<unsigned char>(text[1]) - '0';
        // A lone '*' has no second character to step over.
        text += text[1] ? 2 : 1;
    }
    draw_on_screen();
    if (prompt.area) close_prompt();
    int length = static_cast<int>(std::strlen(text));
    int x16 = 20 - length / 4;
    prompt.area = open_frame(x16, PROMPT_LINE, length / 2, 1, style);
    draw_text(x16 * 2, PROMPT_TEXT_Y, PROMPT_COLOUR, -1, text);
    prompt.colour15 = current_levels(PROMPT_COLOUR);
    prompt.remembered = true;
    ColourLevels paper = current_levels(0);
    set_palette_entry(PROMPT_COLOUR, 15 - paper.green, 15 - paper.red, 15 - paper.blue);
    pop_draw_buffer();
    log_text("prompt:", text);
}

void close_prompt() {
    draw_on_screen();
    if (prompt.area) {
        restore_area_and_free(prompt.area);
        prompt.area = nullptr;
    }
    // Never shown in this run: there are no levels to give back.
    if (prompt.remembered) {
        const ColourLevels& c = prompt.colour15;
        set_palette_entry(PROMPT_COLOUR, c.green, c.red, c.blue);
    }
    pop_draw_buffer();
}

void show_notice(const char* text) {
    push_draw_buffer();
    wait_input_release();
    show_prompt(text);
    wait_any_input();
    close_prompt();
    pop_draw_buffer();
}

int ask_yes_no(int x, int row) {
    ChoiceMenuParams yes_no{};
    yes_no.min_width = 12;
    yes_no.count = 2;
    yes_no.x = static_cast<int16_t>(x);
    yes_no.row = static_cast<int16_t>(row);
    yes_no.cancel_allowed = 1;
    yes_no.decide_outside_cancels = 0;
    yes_no.initial_and_cancel = 0x0101;
    yes_no.items[0] = SJ("はい");
    yes_no.items[1] = SJ("いいえ");
    SavedArea* frame = open_frame(x, row, 12, 2, 1);
    int line = run_choice_menu(&yes_no);
    restore_area_and_free(frame);
    return 1 - line;
}

void reset_prompts() { prompt = Prompt{}; }
