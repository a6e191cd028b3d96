// Control of the headless backend, for tests and the headless runner.
// Only tests and tools that link the headless backend include this.
#pragma once

// Forgets queued messages, scripted answers and the event log.
void headless_reset();
// Queues the answer (IDOK, IDCANCEL, IDYES, IDNO) for the next message box.
void headless_answer(int answer);
