// A small distribution medium for the setup program's tests: the picture
// ts1.edo, the parts bank with the four frame styles, BIN\WNOVARI.EXE naming
// the port's game program, the two DirectDraw stand-ins, the catalogue
// document and the help file.
#pragma once

#include <string>

// Writes the medium into the host directory (made as needed); false with a
// reason when a file cannot be built or written.
bool write_setup_medium(const std::string& dir, std::string* error);
