// The headless backend's text out: the file or FIFO alone.
#include "host/common/text_out.h"
#include "host/host.h"

void host_text_out(const char* sjis) { text_out_write(sjis); }

void host_text_out_moved_on() {}
