// The text out: each message as the player sees it, one UTF-8 line, for
// translators' tools, subtitles and screen readers. The file or FIFO named
// by --text-out PATH gets every line at once; the game never waits for it.
#pragma once

#include <string>

// The settings that turn the desktop's outlets on (the SDL backend reads
// them for each line, so a change takes effect at the next message).
constexpr const char* TEXT_OUT_SETTINGS_FILE = "RIVOVORO.INI";
constexpr const char* TEXT_OUT_SETTINGS_SECTION = "Port";
constexpr const char* TEXT_OUT_SPEAK_KEY = "SpeakText";  // 1: to speech-dispatcher
constexpr const char* TEXT_OUT_COPY_KEY = "CopyText";    // 1: to the clipboard

// Names the file or FIFO (a host path). A regular file is created or
// emptied at once; a FIFO without a reader yet is opened when a line comes
// and it has one. False, with the reason, when the path cannot be written.
bool text_out_open(const char* host_path, std::string* error);
// Whether a path was named.
bool text_out_active();
// A message (Shift-JIS) to the file or FIFO. A FIFO that is full or has no
// reader drops the line.
void text_out_write(const char* sjis);
void text_out_close();

// The line as it is written: UTF-8, control characters (C0, DEL and C1)
// dropped, ending in one line feed; at most max_bytes long, cut between
// characters.
std::string text_out_line(const char* sjis, size_t max_bytes);
