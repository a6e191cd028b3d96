// What both backends do first in host_start: take the shared options out of
// the command line and set up the file-system view.
#pragma once

// Removes --prefix DIR (or --prefix=DIR) from argv. The prefix is, in this
// order: that option, NOVARI_PREFIX, $XDG_DATA_HOME/novari,
// $HOME/.local/share/novari; it is put into NOVARI_PREFIX so that programs
// started from this one inherit it. The current directory becomes the medium,
// or the directory of --medium DIR. --text-out PATH names the file or FIFO
// that every message goes to.
// With usage given, --help or -h prints usage and help and ends the process
// with 0 first. False with a message on stderr when the host cannot start.
bool host_common_start(int* argc, char** argv, const char* program_name, const char* usage = nullptr,
                       const char* help = nullptr);
