// Dear ImGui on the window's SDL_Renderer: ImGui's own SDL2 input backend
// for the events, and a small renderer of our own on SDL_RenderGeometryRaw.
// The font is IPAGothic (found through fontconfig, else at its usual path)
// at 16 pixels, so the strip and the boxes show Japanese.
#include <backends/imgui_impl_sdl.h>
#include <fontconfig/fontconfig.h>
#include <imgui.h>

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/sdl/sdl_window.h"

namespace {

// Feeds SDL input into one ImGui context and turns the draw lists it gives back into SDL_Renderer
// calls. The functions share the gui object: start fills in the renderer and the font texture,
// events set the button flags, the next new frame consumes them, and render draws with the
// texture. Events and shutdown do nothing until start has succeeded, but new frame and render make
// no such check and must come after it. A frame is new frame, then the widget calls, then render.
struct SdlImgui {
    bool started = false;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* font_texture = nullptr;
    // Performance counter value at the last new frame; 0 means there has been none.
    uint64_t last_frame = 0;
    bool held[3] = {};     // buttons held, from the events
    bool pressed[3] = {};  // pressed since the last frame, however short the press
};

SdlImgui gui;

constexpr const char* KNOWN_FONT = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

std::string find_font() {
    std::string found;
    if (!FcInit()) return KNOWN_FONT;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic:lang=ja"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    // Fontconfig answers with its nearest font even when the one asked for is not installed, so
    // the family name is checked before the file is accepted.
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        std::strstr(reinterpret_cast<const char*>(family), "IPA")) {
        // The string belongs to the match, so it is copied before the match is destroyed.
        found = reinterpret_cast<const char*>(file);
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return found.empty() ? KNOWN_FONT : found;
}

void load_font(ImGuiIO& io) {
    std::string path = find_font();
    ImFontConfig config;
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.PixelSnapH = true;
    io.Fonts->TexDesiredWidth = 2048;
    // ImGui asserts on a font file it cannot open, hence the trial opening first.
    if (FILE* probe = std::fopen(path.c_str(), "rb")) {
        std::fclose(probe);
        io.Fonts->AddFontFromFileTTF(path.c_str(), 16.0f, &config, io.Fonts->GetGlyphRangesJapanese());
    } else {
        std::fprintf(stderr, "novari: no Japanese font found (%s); menus show Latin letters only\n",
                     path.c_str());
        io.Fonts->AddFontDefault();
    }
}

bool make_font_texture(ImGuiIO& io) {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // This call builds the atlas, so the font must have been added before it.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    gui.font_texture =
        SDL_CreateTexture(gui.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!gui.font_texture) return false;
    SDL_UpdateTexture(gui.font_texture, nullptr, pixels, 4 * width);
    SDL_SetTextureBlendMode(gui.font_texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(gui.font_texture, SDL_ScaleModeNearest);
    // The same value comes back from GetTexID() in render_list, which casts it to the texture
    // again. The pixels can then go, as SDL has its own copy.
    io.Fonts->SetTexID(static_cast<ImTextureID>(gui.font_texture));
    io.Fonts->ClearTexData();
    return true;
}

// A light look close to the desktop's menus and boxes.
void set_style() {
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    style.FramePadding = ImVec2(6, 2);
    style.ItemSpacing = ImVec2(8, 4);
    style.WindowRounding = 0;
    style.FrameRounding = 0;
    style.PopupRounding = 0;
    style.WindowBorderSize = 1;
    style.PopupBorderSize = 1;
    style.DisplaySafeAreaPadding = ImVec2(0, 0);
    style.WindowMinSize = ImVec2(1, 1);  // the strip is exactly its height
    style.Colors[ImGuiCol_MenuBarBg] = ImVec4(0.94f, 0.94f, 0.94f, 1.0f);
}

void render_list(const ImDrawList* list, ImVec2 origin) {
    const ImDrawVert* vertices = list->VtxBuffer.Data;
    const ImDrawIdx* indices = list->IdxBuffer.Data;
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
        // ImDrawCallback_ResetRenderState is a marker value, not a function, and must not be
        // called. It needs no work here because the clip and the texture are given anew for each
        // command.
        if (cmd.UserCallback) {
            if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
            continue;
        }
        // ClipRect holds two corners while SDL wants a corner and a size: (10, 20, 110, 50) with
        // origin (0, 0) becomes x 10, y 20, w 100, h 30.
        SDL_Rect clip{static_cast<int>(cmd.ClipRect.x - origin.x),
                      static_cast<int>(cmd.ClipRect.y - origin.y),
                      static_cast<int>(cmd.ClipRect.z - cmd.ClipRect.x),
                      static_cast<int>(cmd.ClipRect.w - cmd.ClipRect.y)};
        if (clip.w <= 0 || clip.h <= 0) continue;
        SDL_RenderSetClipRect(gui.renderer, &clip);
        const ImDrawVert* first = vertices + cmd.VtxOffset;
        // Position, colour and texture coordinates are interleaved in ImDrawVert, so all three
        // share its size as stride. Indices count from VtxOffset, so only the vertices after it
        // are offered: 1000 with an offset of 400 leave 600.
        SDL_RenderGeometryRaw(gui.renderer, static_cast<SDL_Texture*>(cmd.GetTexID()), &first->pos.x,
                              sizeof(ImDrawVert), reinterpret_cast<const SDL_Color*>(&first->col),
                              sizeof(ImDrawVert), &first->uv.x, sizeof(ImDrawVert),
                              list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset), indices + cmd.IdxOffset,
                              static_cast<int>(cmd.ElemCount), sizeof(ImDrawIdx));
    }
}

}  // namespace

bool sdl_imgui_start(SDL_Window* window, SDL_Renderer* renderer) {
    if (gui.started) return true;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NoMouseCursorChange;
    gui.renderer = renderer;
    set_style();
    load_font(io);
    if (!make_font_texture(io) || !ImGui_ImplSDL2_InitForSDLRenderer(window)) {
        ImGui::DestroyContext();
        return false;
    }
    gui.started = true;
    return true;
}

namespace {

// ImGui numbers right before middle, SDL the other way round; -1 marks a button that is not
// tracked.
int imgui_button(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

}  // namespace

void sdl_imgui_event(const SDL_Event& event) {
    if (!gui.started) return;
    ImGui_ImplSDL2_ProcessEvent(&event);  // keys, wheel
    if (event.type != SDL_MOUSEBUTTONDOWN && event.type != SDL_MOUSEBUTTONUP) return;
    int button = imgui_button(event.button.button);
    if (button < 0) return;
    gui.held[button] = event.type == SDL_MOUSEBUTTONDOWN;
    if (gui.held[button]) gui.pressed[button] = true;
}

// The input backend's own frame start asks the X server for the pointer and
// sets the cursor on every frame; the events already say all of it.
void sdl_imgui_new_frame(int width, int height, int mouse_x, int mouse_y, int nav_input) {
    ImGuiIO& io = ImGui::GetIO();
    uint64_t now = SDL_GetPerformanceCounter();
    // The first frame has nothing to measure from and counts as 1/60 second. A zero difference
    // gets the same value below, since ImGui requires a positive DeltaTime.
    double seconds = gui.last_frame ? static_cast<double>(now - gui.last_frame) /
                                          static_cast<double>(SDL_GetPerformanceFrequency())
                                    : 1.0 / 60;
    io.DeltaTime = seconds > 0 ? static_cast<float>(seconds) : 1.0f / 60;
    gui.last_frame = now;
    for (int i = 0; i < 3; ++i) {
        // A press and release between two frames leaves held false and pressed true: this frame
        // reports the button down, the next one up, and ImGui sees a whole click.
        io.MouseDown[i] = gui.held[i] || gui.pressed[i];
        gui.pressed[i] = false;
    }
    SDL_Keymod mod = SDL_GetModState();
    io.KeyShift = (mod & KMOD_SHIFT) != 0;
    io.KeyCtrl = (mod & KMOD_CTRL) != 0;
    io.KeyAlt = (mod & KMOD_ALT) != 0;
    // Cleared each frame, so an input lasts one frame only. A value out of range, such as the -1
    // of sdl_menu_take_nav_input, presses nothing.
    std::memset(io.NavInputs, 0, sizeof io.NavInputs);
    if (nav_input >= 0 && nav_input < ImGuiNavInput_COUNT) io.NavInputs[nav_input] = 1.0f;
    // The input backend measures the window; in full screen the UI is the
    // logical screen, and the pointer is the one SDL gave in its events.
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    // A negative x means no pointer, which ImGui expects as -FLT_MAX.
    io.MousePos = mouse_x < 0 ? ImVec2(-FLT_MAX, -FLT_MAX)
                              : ImVec2(static_cast<float>(mouse_x), static_cast<float>(mouse_y));
    ImGui::NewFrame();
}

void sdl_imgui_render() {
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    for (int i = 0; i < data->CmdListsCount; ++i) render_list(data->CmdLists[i], data->DisplayPos);
    // Otherwise the last command's clip would also cut whatever is drawn next.
    SDL_RenderSetClipRect(gui.renderer, nullptr);
}

void sdl_imgui_shutdown() {
    if (!gui.started) return;
    // The backend keeps its state in the context's IO, so it shuts down before the context goes.
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    if (gui.font_texture) SDL_DestroyTexture(gui.font_texture);
    // Back to the initial state: events are ignored again and a new start is possible.
    gui = SdlImgui{};
}
