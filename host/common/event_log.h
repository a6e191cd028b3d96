// The event log kept by the host for both backends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The last lines logged since the start (or the last clear), oldest first:
// at most the last EVENT_LOG_KEPT_LINES of them, so that a long run does not
// grow without end (the file of event_log_open_file has them all).
constexpr size_t EVENT_LOG_KEPT_LINES = 10000;
const std::vector<std::string>& event_log_lines();
void event_log_clear();
// Whether a line logged after the first *seen lines since the clear holds
// text; *seen moves past the first such line, or past every line logged so
// far when none does. Lines dropped from the kept ones are not looked at.
bool event_log_says_since(const std::string& text, uint64_t* seen);
// Also copy each new line to stderr (the SDL backend with NOVARI_LOG set).
void event_log_echo(bool on);
// Writes every line to a host file as it is logged (safely: the file takes
// its place at event_log_close_file); false when it cannot be made.
bool event_log_open_file(const char* host_path);
// Completes that file; false when a write to it failed.
bool event_log_close_file();
// Once the lines logged since the clear pass max_bytes (0 = no limit), calls
// on_full once, with a sentence saying why, outside the log's lock.
void event_log_set_limit(uint64_t max_bytes, void (*on_full)(const char* why));
