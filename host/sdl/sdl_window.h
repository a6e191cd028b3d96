// What the parts of the SDL backend's window share among themselves.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "host/common/window_state.h"
#include "host/host.h"

// The window (sdl_window.cpp) ------------------------------------------------

SDL_Window* sdl_window();
SDL_Renderer* sdl_renderer();
// Turns pending SDL events into messages (called by host_peek_message).
void sdl_translate_events();
// Draws the picture, the menu strip and any box, and shows the result.
void sdl_draw_frame();
// Asks for frames until the menu and the boxes have settled.
void sdl_want_frames(int count);
void sdl_window_shutdown();
// The strip came or went: the window grows or shrinks by its height.
void sdl_menu_changed();
bool sdl_full_screen();
// The size ImGui works in: the window, or the logical screen in full screen.
void sdl_ui_size(int* width, int* height);

// ImGui on SDL_Renderer (sdl_imgui.cpp) ----------------------------------------

bool sdl_imgui_start(SDL_Window* window, SDL_Renderer* renderer);
// Feeds an event to ImGui.
void sdl_imgui_event(const SDL_Event& event);
// Starts a frame over a UI of the given size with the pointer at (x, y);
// nav_input (>= 0) is an ImGui navigation input pressed in this frame.
void sdl_imgui_new_frame(int width, int height, int mouse_x, int mouse_y, int nav_input);
void sdl_imgui_render();
void sdl_imgui_shutdown();

// The menu strip (sdl_menu.cpp) --------------------------------------------------

bool sdl_menu_present();
// Draws the strip in the current ImGui frame when visible; closing a menu
// sends WM_MENUSELECT as the menu loop does.
void sdl_menu_draw(bool visible);
// Alt and the & letters: true when the key went to the menu.
bool sdl_menu_key_event(const SDL_Event& event);
bool sdl_menu_open();
// The ImGui navigation input to press in this frame, or -1.
int sdl_menu_take_nav_input();
// Sends what the frame's menu changes call for (outside the frame).
void sdl_menu_after_frame();

// Message boxes (sdl_message_box.cpp) ----------------------------------------------

bool sdl_box_active();
void sdl_box_draw();
bool sdl_box_key_event(const SDL_Event& event);

// The dialog box (sdl_dialog.cpp) -------------------------------------------------

bool sdl_dialog_active();
void sdl_dialog_draw();
// Carries out what the frame's clicks asked for (outside the frame).
void sdl_dialog_after_frame();
// The keys of the dialog manager: true when the dialog took the key.
bool sdl_dialog_key_event(const SDL_Event& event);

// Game pads (sdl_gamepad.cpp) ----------------------------------------------------

// Where the key events that a pad stands for go (the window's own event
// translation).
using SdlEventSink = void (*)(const SDL_Event& event);
// A controller's event: plugged in or out, a button, the stick; true when it
// was one (its keys, if any, went to deliver).
bool sdl_gamepad_event(const SDL_Event& event, SdlEventSink deliver);
void sdl_gamepad_shutdown();

// The port's options window (sdl_options.cpp) -----------------------------------

bool sdl_options_active();
void sdl_options_draw();
// Esc and Enter; true while the window is up (every key is its own).
bool sdl_options_key_event(const SDL_Event& event);

// The picture position shown at a client position (clamped to the picture).
void sdl_client_to_picture(int client_x, int client_y, int* x, int* y);

// Screenshots (sdl_screenshot.cpp) ----------------------------------------------

// Keeps a copy of the picture painted, for F12.
void sdl_screenshot_keep(const HostPicture* picture);
// Saves the kept picture at that size; *name gets the file's name. A note
// says where it went (or why not).
bool sdl_screenshot(int width, int height, std::string* name);
// The note is up (its two seconds not over); drawn with ImGui under top.
bool sdl_note_active();
void sdl_note_draw(int top);

// The session journal of --record (sdl_record.cpp) ------------------------------

bool sdl_record_start(const char* host_path, std::string* error);
// A message the program took from the queue: the player's input is written down.
void sdl_record_taken(const HostMessage& msg);
// The player's answer to a message box of that style.
void sdl_record_answer(uint32_t style, int answer);
void sdl_record_screenshot(const std::string& name);
// How the player left the options window.
void sdl_record_options(const HostPortOptions& before, const HostPortOptions& after, bool taken);

// Shift-JIS to UTF-8 as a string.
std::string sdl_utf8(const char* sjis);
