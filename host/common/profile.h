// Private-profile (settings) files with the rules of the Windows profile
// functions, on host paths; host_get_profile_string and friends put the
// file-system view in front of these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// GetPrivateProfileStringA for one key of a host file.
uint32_t profile_get_string(const char* host_path, const char* section, const char* key, const char* fallback,
                            char* out, uint32_t out_size);
// GetPrivateProfileIntA for one key of a host file.
uint32_t profile_get_int(const char* host_path, const char* section, const char* key, int32_t fallback);
// WritePrivateProfileStringA on a host file: a null value removes the key, a
// null key the section. The file is rewritten safely; false leaves it as it was.
// *written (when given) tells whether the file was rewritten.
bool profile_write_string(const char* host_path, const char* section, const char* key, const char* value,
                          bool* written = nullptr);

// The same rules on text in memory.
// The value of the first matching key in the first matching section.
bool profile_find_value(const char* text, size_t size, const char* section, const char* key,
                        std::string* value);
// Integer reading: leading blanks, an optional sign, digits up to the first
// other character, modulo 2^32; no digits give 0.
uint32_t profile_parse_int(const std::string& value);
// Applies one write to the text of a file; false when the arguments cannot be
// written (no section, or a line end inside a name or value). Sets *changed.
bool profile_edit(std::string* text, const char* section, const char* key, const char* value, bool* changed);
