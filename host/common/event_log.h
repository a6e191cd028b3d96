// The event log kept by the host for both backends.
#pragma once

#include <string>
#include <vector>

// Every line logged since the start (or the last clear), oldest first.
const std::vector<std::string>& event_log_lines();
void event_log_clear();
// Also copy each new line to stderr (the SDL backend with NOVARI_LOG set).
void event_log_echo(bool on);
// Writes all lines to a host file, one per line; false on failure.
bool event_log_write(const char* host_path);
