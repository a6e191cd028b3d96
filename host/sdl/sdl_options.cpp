// The port's options window: a modal ImGui window inside the main window,
// as a message box is, with its labels in Japanese or English as the
// desktop's language is. While it is up a nested loop keeps dispatching the
// queued messages; the keys and the pointer are its own. Esc cancels; Enter
// (outside the path's edit box) confirms.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/common/language.h"
#include "host/common/midi_synth.h"
#include "host/common/soundfont_files.h"
#include "host/common/window_state.h"
#include "host/sdl/sdl_window.h"

namespace {

// One label in both languages.
struct Label {
    const char* ja;
    const char* en;
};

// The widgets edit `shown`, a working copy of the caller's settings, so cancelling needs no undo.
// host_port_options resets the whole struct at each opening, which also forgets the previous
// answer and soundfont verdict.
struct Options {
    bool active = false;
    bool japanese = false;
    HostPortOptions shown{};
    // Zero means unanswered and keeps run_options_loop turning; IDOK and IDCANCEL are both
    // nonzero.
    int answer = 0;         // IDOK or IDCANCEL once answered
    bool choosing = false;  // the soundfont chooser is open
    std::string chooser_dir;
    std::vector<ChooserEntry> entries;
    std::string checked_path;  // the soundfont path last checked, and its verdict
    bool checked_usable = true;
};

Options options;

const char* text(const Label& label) { return options.japanese ? label.ja : label.en; }

constexpr Label TITLE = {"オプション", "Options"};
constexpr Label MUSIC = {"音楽", "Music"};
constexpr Label VOLUME = {"音量", "Volume"};
constexpr Label MUTE = {"消音", "Mute"};
constexpr Label SOUNDFONT = {"サウンドフォント (空欄: システムのもの)", "Soundfont (empty: the system's)"};
constexpr Label CHOOSE = {"選ぶ...", "Choose..."};
constexpr Label CLOSE_CHOOSER = {"閉じる", "Close"};
constexpr Label SYSTEM_SOUNDFONT = {"システムのもの", "The system's"};
constexpr Label NOT_A_SOUNDFONT = {"サウンドフォントとして読めないファイルです",
                                   "This file cannot be read as a soundfont"};
constexpr Label UNREADABLE_DIR = {"このフォルダは読めません", "This folder cannot be read"};
constexpr Label SCALING = {"全画面の拡大", "Full-screen scaling"};
constexpr Label SCALE_FIT = {"縦横比を保って画面に合わせる", "Fit, keeping the proportions"};
constexpr Label SCALE_WHOLE = {"整数倍だけ", "Whole multiples only"};
constexpr Label SCALE_STRETCH = {"画面いっぱいに引き伸ばす", "Stretch over the screen"};
constexpr Label WINDOW_SIZE = {"ウィンドウの大きさ", "Window size"};
constexpr Label TEXT_SPEED = {"文字の速さ", "Text speed"};
constexpr Label TEXT_SCENARIO = {"シナリオのとおり", "As the scenario says"};
constexpr Label TEXT_INSTANT = {"瞬時に", "Instant"};
constexpr Label AUTO_MODE = {"オートモード（F2）", "Auto mode (F2)"};
constexpr Label OK = {"OK", "OK"};
constexpr Label CANCEL = {"キャンセル", "Cancel"};

// Asked while drawing and again on Enter, so the verdict is kept until the text differs from the
// path last checked; otherwise the file would be examined anew on each frame. An empty path counts
// as usable and never reaches the cache.
bool soundfont_usable() {
    const char* path = options.shown.soundfont;
    if (!*path) return true;
    if (options.checked_path != path) {
        options.checked_path = path;
        options.checked_usable = midi_soundfont_usable(path);
    }
    return options.checked_usable;
}

void open_chooser() {
    options.choosing = true;
    options.chooser_dir = chooser_start_directory(options.shown.soundfont);
    // The listing is taken here and on entering a directory, not per frame; draw_chooser just
    // shows the stored entries.
    list_soundfont_directory(options.chooser_dir, &options.entries);
}

// Entering a directory or taking a file, after the frame that drew them.
void choose_entry(const ChooserEntry& entry) {
    std::string path = chooser_enter(options.chooser_dir, entry.name);
    if (!entry.directory) {
        // snprintf keeps the copy within the fixed array and terminates it. The new path then goes
        // through soundfont_usable like a typed one.
        std::snprintf(options.shown.soundfont, sizeof options.shown.soundfont, "%s", path.c_str());
        options.choosing = false;
        return;
    }
    options.chooser_dir = path;
    list_soundfont_directory(path, &options.entries);
}

void draw_chooser() {
    ImGui::TextUnformatted(options.chooser_dir.c_str());
    // A click is remembered and acted on after the loop, because entering a directory refills the
    // vector being iterated.
    const ChooserEntry* picked = nullptr;
    ImGui::BeginChild("##chooser", ImVec2(440, 150), true);
    if (options.entries.empty()) ImGui::TextUnformatted(text(UNREADABLE_DIR));
    for (const ChooserEntry& e : options.entries) {
        std::string label = e.directory ? "[" + e.name + "]" : e.name;
        if (ImGui::Selectable(label.c_str(), false)) picked = &e;
    }
    // ImGui wants EndChild after BeginChild whatever BeginChild returned, so its result is not
    // tested.
    ImGui::EndChild();
    if (ImGui::Button(text(CLOSE_CHOOSER))) options.choosing = false;
    if (picked) {
        // A copy, since `picked` points into options.entries, which choose_entry has refilled
        // while its argument is still in scope.
        ChooserEntry entry = *picked;
        choose_entry(entry);
    }
}

void draw_music() {
    HostPortOptions& o = options.shown;
    ImGui::TextUnformatted(text(MUSIC));
    ImGui::SetNextItemWidth(240);
    // Without AlwaysClamp, a number typed into the slider with Ctrl+click could fall outside 0 to
    // 100.
    ImGui::SliderInt(text(VOLUME), &o.music_volume, 0, 100, "%d %%", ImGuiSliderFlags_AlwaysClamp);
    ImGui::SameLine();
    ImGui::Checkbox(text(MUTE), &o.music_muted);
    ImGui::TextUnformatted(text(SOUNDFONT));
    ImGui::SetNextItemWidth(300);
    ImGui::InputText("##soundfont", o.soundfont, sizeof o.soundfont);
    ImGui::SameLine();
    // This sets `choosing` before sdl_options_draw tests it, so the chooser appears in the same
    // frame as the click.
    if (ImGui::Button(text(CHOOSE))) open_chooser();
    ImGui::SameLine();
    if (ImGui::Button(text(SYSTEM_SOUNDFONT))) o.soundfont[0] = '\0';
    if (!soundfont_usable()) ImGui::TextColored(ImVec4(0.8f, 0.1f, 0.1f, 1), "%s", text(NOT_A_SOUNDFONT));
}

void draw_choices() {
    HostPortOptions& o = options.shown;
    ImGui::TextUnformatted(text(SCALING));
    // RadioButton writes through an int pointer, so the enum passes through a local int and is
    // cast back below.
    int scaling = o.scaling;
    ImGui::RadioButton(text(SCALE_FIT), &scaling, HOST_SCALING_FIT);
    ImGui::RadioButton(text(SCALE_WHOLE), &scaling, HOST_SCALING_WHOLE);
    ImGui::RadioButton(text(SCALE_STRETCH), &scaling, HOST_SCALING_STRETCH);
    o.scaling = static_cast<HostScaling>(scaling);
    ImGui::Spacing();
    ImGui::TextUnformatted(text(WINDOW_SIZE));
    for (int i = 0; i < HOST_OPTION_SIZES; ++i) {
        const HostWindowSize& size = o.sizes[i];
        // Room to spare: two ints of at most 11 characters, two spaces, the two UTF-8 bytes of the
        // sign and the terminator make 27 bytes.
        char label[40];
        std::snprintf(label, sizeof label, "%d × %d", size.width, size.height);
        if (i) ImGui::SameLine();
        // A size that does not fit is greyed out but still listed, so the index stored in o.size
        // keeps matching o.sizes. BeginDisabled and EndDisabled must pair, and `fits` does not
        // change in between.
        if (!size.fits) ImGui::BeginDisabled();
        ImGui::RadioButton(label, &o.size, i);
        if (!size.fits) ImGui::EndDisabled();
    }
    ImGui::Spacing();
    ImGui::TextUnformatted(text(TEXT_SPEED));
    int instant = o.instant_text ? 1 : 0;
    ImGui::RadioButton(text(TEXT_SCENARIO), &instant, 0);
    ImGui::SameLine();
    ImGui::RadioButton(text(TEXT_INSTANT), &instant, 1);
    o.instant_text = instant != 0;
    // On the text speed's line, so that the window keeps its height.
    ImGui::SameLine(0, 40);
    ImGui::Checkbox(text(AUTO_MODE), &o.auto_mode);
}

void draw_buttons() {
    // Read once, so that BeginDisabled and EndDisabled are called under the same condition.
    bool usable = soundfont_usable();
    if (!usable) ImGui::BeginDisabled();
    if (ImGui::Button(text(OK), ImVec2(96, 0))) options.answer = IDOK;
    if (!usable) ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button(text(CANCEL), ImVec2(96, 0))) options.answer = IDCANCEL;
}

// Runs the nested loop until the window is answered; gives a WM_QUIT met on
// the way to post again afterwards.
bool run_options_loop(HostMessage* quit) {
    bool quit_seen = false;
    while (!options.answer) {
        HostMessage msg;
        // The answer is tested again before each message is taken, so once the window is answered
        // the remaining messages stay queued for the caller's own loop.
        while (!options.answer && host_peek_message(&msg, true)) {
            if (msg.message == WM_QUIT) {
                *quit = msg;
                quit_seen = true;
                // Quitting counts as cancelling, so the settings stay as they were.
                options.answer = IDCANCEL;
                break;
            }
            host_dispatch_message(&msg);
        }
        // The break on WM_QUIT leaves just the inner loop; this test ends the outer one without
        // another idle.
        if (options.answer) break;
        host_idle();
    }
    return quit_seen;
}

}  // namespace

bool sdl_options_active() { return options.active; }

// While the window is up this returns true for whatever event it is given, key releases included;
// with the window closed it leaves the event alone.
bool sdl_options_key_event(const SDL_Event& event) {
    if (!options.active) return false;
    if (event.type != SDL_KEYDOWN) return true;
    SDL_Keycode key = event.key.keysym.sym;
    if (key == SDLK_ESCAPE) options.answer = IDCANCEL;
    // GetIO needs a current context, hence the test before it. WantTextInput is set while an edit
    // box has the keyboard.
    bool typing = ImGui::GetCurrentContext() && ImGui::GetIO().WantTextInput;
    // Enter obeys the same condition as the OK button, so a path that cannot be read as a
    // soundfont is not confirmed from the keyboard either.
    if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && !typing && soundfont_usable()) options.answer = IDOK;
    return true;
}

void sdl_options_draw() {
    if (!options.active) return;
    ImGuiIO& io = ImGui::GetIO();
    ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0, 0), io.DisplaySize, IM_COL32(0, 0, 0, 96));
    // The pivot of one half puts the window's centre, not its corner, at the middle: on a 640 x
    // 400 display a 440 x 300 window starts at 100, 50.
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x / 2, io.DisplaySize.y / 2), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    // The maximum is 8 less than the display, which leaves a margin of 4 on each side of the
    // centred window.
    ImGui::SetNextWindowSizeConstraints(ImVec2(320, 0), ImVec2(io.DisplaySize.x - 8, io.DisplaySize.y - 8));
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                             ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize |
                             ImGuiWindowFlags_NoSavedSettings;
    // ImGui does not show what follows ##, but counts it in the window's ID, which sets this
    // window apart from another with the same visible title.
    std::string title = std::string(text(TITLE)) + "##port options";
    ImGui::Begin(title.c_str(), nullptr, flags);
    // Taken before drawing, as the music section can open the chooser and the chooser can close
    // itself.
    bool was_choosing = options.choosing;
    draw_music();
    ImGui::Separator();
    // The chooser stands where the other settings were, so the window keeps
    // about its size and fits the picture.
    if (options.choosing) {
        draw_chooser();
    } else {
        draw_choices();
    }
    ImGui::Separator();
    draw_buttons();
    ImGui::End();
    // The window takes its new size over the next frames.
    if (options.choosing != was_choosing) sdl_want_frames(3);
}

bool host_port_options(HostWindow, HostPortOptions* given) {
    // A refusal returns false just as Cancel does, and leaves *given untouched. Testing `active`
    // keeps a message dispatched by the nested loop from opening a second window over the first
    // and resetting its state.
    if (!given || !sdl_window() || options.active || sdl_box_active() || sdl_dialog_active()) return false;
    options = Options{};
    options.active = true;
    options.japanese = desktop_language_is_japanese();
    options.shown = *given;
    host_log("options: open");
    sdl_want_frames(3);
    // The keys held as it opens are let go in the game (the Ctrl of Ctrl+O).
    host_send_message(HOST_MAIN_WINDOW, WM_KILLFOCUS, 0, 0);
    // SDL delivers typed characters as text events, which the soundfont's edit box needs, between
    // this call and SDL_StopTextInput.
    SDL_StartTextInput();
    HostMessage quit{};
    bool quit_seen = run_options_loop(&quit);
    SDL_StopTextInput();
    bool taken = options.answer == IDOK;
    // Comes before *given is overwritten, because the record takes both the old and the new
    // settings; a cancelled window is recorded too.
    sdl_record_options(*given, options.shown, taken);
    if (taken) *given = options.shown;
    // Cleared before the focus returns, so that sdl_options_active is already false while the game
    // handles WM_SETFOCUS.
    options.active = false;
    host_send_message(HOST_MAIN_WINDOW, WM_SETFOCUS, 0, 0);
    host_invalidate_rect(HOST_MAIN_WINDOW, nullptr, false);
    sdl_want_frames(2);
    host_log("options: -> %s", taken ? "OK" : "Cancel");
    // Posted last, after the focus is restored, with the original exit code, so the caller's loop
    // meets the quit this window took from the queue.
    if (quit_seen) host_post_quit_message(static_cast<int>(quit.wparam));
    return taken;
}
