// For headless tests: a run that gets stuck prints its event log and the
// reason on stderr before it ends, so the failure shows what happened.
#pragma once

void print_log_when_stuck();
