/*
 * Keeps one process-wide record of exit handlers, main window and title. Other code registers
 * cleanup functions here; exit_program runs them while pumping messages, then ends the process.
 * The message boxes take their owner and caption from the same record, so both are zero or empty
 * until set_main_window runs.
 */
#include "resources/program.h"

#include <cstring>

#include "platform/message_pump.h"

namespace {

constexpr size_t TITLE_SIZE = 128;  // up to 127 characters

struct ProgramState {
    ExitHandler handlers[EXIT_HANDLER_SLOTS];
    HostWindow window;
    char title[TITLE_SIZE];
};

ProgramState& program() {
    static ProgramState s{};
    return s;
}

}  // namespace

void reset_program_state() { program() = ProgramState{}; }

int add_exit_handler(ExitHandler fn) {
    // Registering again, as load_parts_bank does on every load, must not leave fn in two slots.
    remove_exit_handler(fn);
    ExitHandler* slots = program().handlers;
    for (int i = 0; i < EXIT_HANDLER_SLOTS; ++i) {
        // The first gap is reused, so slot order is not registration order: with slots 0 to 2
        // taken and 1 freed, the next handler runs before slot 2's.
        if (!slots[i]) {
            slots[i] = fn;
            return i;
        }
    }
    return EXIT_HANDLER_SLOTS;
}

int remove_exit_handler(ExitHandler fn) {
    ExitHandler* slots = program().handlers;
    for (int i = 0; i < EXIT_HANDLER_SLOTS; ++i) {
        if (slots[i] == fn) {
            slots[i] = nullptr;
            return i;
        }
    }
    return EXIT_HANDLER_SLOTS;
}

void exit_program(int code) {
    ExitHandler* slots = program().handlers;
    // A nested exit restarts at slot 0, finds only handlers not yet started, and never returns
    // here.
    for (int i = 0; i < EXIT_HANDLER_SLOTS; ++i) {
        pump_messages();
        // Each handler leaves the table before it runs: a quit message met
        // during the exit starts exit_program again, and no handler may run
        // twice (they release resources).
        ExitHandler fn = slots[i];
        slots[i] = nullptr;
        if (fn) fn();
    }
    pump_messages();
    host_exit(code);
}

void set_main_window(HostWindow window, const char* title) {
    program().window = window;
    std::strncpy(program().title, title ? title : "", TITLE_SIZE - 1);
    // strncpy adds no terminator when the title fills all 127 characters.
    program().title[TITLE_SIZE - 1] = '\0';
}

HostWindow main_window() { return program().window; }

const char* program_title() { return program().title; }

void show_error(const char* text) {
    host_message_box(main_window(), text, program_title(), MB_OK | MB_ICONSTOP);
}

bool ask_ok_cancel(const char* text) {
    return host_message_box(main_window(), text, program_title(), MB_OKCANCEL) == IDOK;
}
