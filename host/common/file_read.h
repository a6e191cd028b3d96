// Reading whole host files of a bounded size.
#pragma once

#include <cstddef>
#include <string>

// Reads a regular host file into *out, but at most max_size + 1 bytes of it:
// a caller sees from out->size() > max_size that the file is larger than it
// can be, without reading a file of gigabytes first (the first bytes are
// there to tell what kind of file it is). False, with errno set, when the
// file cannot be opened or read or is no regular file (a directory, a pipe
// or a device, which could block or never end). With streams, a pipe or a
// device (standard input) is read as well, still at most max_size + 1 bytes.
enum class FileKinds { regular, streams };
bool read_host_file(const char* host_path, size_t max_size, std::string* out,
                    FileKinds kinds = FileKinds::regular);
