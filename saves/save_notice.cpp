#include "saves/save_notice.h"

#include "host/host.h"

// Until the prompts are in place the notice goes to the event log only.
void save_notice(const char* text) {
    char utf8[256];
    host_sjis_to_utf8(text, utf8, sizeof utf8);
    host_log("notice \"%s\"", utf8);
}
