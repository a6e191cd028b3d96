/*
 * Gives out the local time from the system clock or from a fixed value. Either reading then passes
 * through the hook, if one is set, so the hook has the last word.
 */
#include "host/common/local_time.h"

#include <ctime>

namespace {

struct LocalTime {
    bool fixed = false;
    HostDateTime value{};
    void (*hook)(HostDateTime*) = nullptr;
};

LocalTime& clock_state() {
    static LocalTime s;
    return s;
}

}  // namespace

void local_time_fix(const HostDateTime* fixed) {
    // Null only clears the flag; the old value stays behind unread.
    clock_state().fixed = fixed != nullptr;
    if (fixed) clock_state().value = *fixed;
}

void local_time_set_hook(void (*hook)(HostDateTime* reading)) { clock_state().hook = hook; }

namespace {

void read_clock(HostDateTime* out) {
    if (clock_state().fixed) {
        *out = clock_state().value;
        return;
    }
    timespec now;
    // One reading supplies both the seconds and the milliseconds, so they belong together.
    clock_gettime(CLOCK_REALTIME, &now);
    tm local;
    localtime_r(&now.tv_sec, &local);
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    out->year = static_cast<uint16_t>(local.tm_year + 1900);
    out->month = static_cast<uint16_t>(local.tm_mon + 1);
    out->day_of_week = static_cast<uint16_t>(local.tm_wday);
    out->day = static_cast<uint16_t>(local.tm_mday);
    out->hour = static_cast<uint16_t>(local.tm_hour);
    out->minute = static_cast<uint16_t>(local.tm_min);
    out->second = static_cast<uint16_t>(local.tm_sec);
    out->milliseconds = static_cast<uint16_t>(now.tv_nsec / 1000000);
}

}  // namespace

void host_local_time(HostDateTime* out) {
    read_clock(out);
    if (clock_state().hook) clock_state().hook(out);
}
