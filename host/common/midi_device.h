// What both backends' MIDI devices share: loading a tune as the device's open
// command does, with the device's error values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/common/midi_file.h"

// Files larger than this are not taken for MIDI (the largest tunes are a few
// hundred kilobytes).
constexpr size_t MIDI_MAX_FILE_SIZE = 16u << 20;

// Reads and parses the file at a Windows path: HOST_MIDI_OK, or
// HOST_MIDI_ERROR_FILE_NOT_FOUND, or HOST_MIDI_ERROR_INVALID_FILE.
uint32_t midi_load_path(const char* path, MidiFile* out);
uint32_t midi_load_memory(const void* data, size_t size, MidiFile* out);

// Device ids run 1..65535 and then start again, so a notification's low word
// always names one.
uint32_t midi_next_device_id(uint32_t previous);
