// The game program: wnovari [--medium DIR] [--prefix DIR] [--text-out PATH]
// [--record FILE].
//
// The host takes the options: the medium directory (default: the current
// directory) becomes drive D: and the directory the game starts in; the
// prefix holds drive C:.
#include <cstdio>

#include "game/startup.h"
#include "host/host.h"

namespace {

// Starts the host with the command line, refuses whatever the host did not take, and hands over to
// the game. The exit status tells the early endings apart: 1 when the host does not start, 2 for
// an unknown option.
constexpr const char* USAGE =
    "usage: wnovari [--medium DIR] [--prefix DIR] [--text-out PATH] [--record FILE]\n";

// Written by hand apart from the code that handles the keys and options, so a change there has to
// be repeated here, and a new option in USAGE as well.
constexpr const char* HELP =
    "\n"
    "Plays the game on a medium installed with setup.\n"
    "\n"
    "  --medium DIR   the medium (drive D:); default: the current directory\n"
    "  --prefix DIR   holds drive C: with the settings and the saves; default:\n"
    "                 $NOVARI_PREFIX, else $XDG_DATA_HOME/novari, else\n"
    "                 ~/.local/share/novari\n"
    "  --text-out PATH  each message as shown, one UTF-8 line, to a file or a FIFO\n"
    "                 (a FIFO that nobody reads never holds the game up)\n"
    "  --record FILE  the session's input as a headless script; replay it with\n"
    "                 novari-kit game MEDIUM --script FILE\n"
    "  -h, --help     this text\n"
    "\n"
    "Keys:\n"
    "  Enter, Space, left button   go on, choose\n"
    "  Esc, right button           the picture behind the text, then the system menu\n"
    "  arrows, Tab                 move in a menu\n"
    "  Alt                         the window menu (sizes, full screen, fonts, help)\n"
    "  F1                          help\n"
    "  wheel up, Page Up           the backlog at a click wait (Esc, a click or\n"
    "                              the wheel down past its end close it)\n"
    "  Ctrl held                   skip: text at once, click waits pass\n"
    "  F2                          auto mode on or off\n"
    "  game pad                    d-pad or stick: arrows; A: Enter; B, Start: Esc\n"
    "  Ctrl+O                      the port's options: music volume and mute, soundfont,\n"
    "                              full-screen scaling, larger windows, text speed\n"
    "  F12                         save the picture as a 640x400 PNG in the pictures\n"
    "                              directory, under novari/ (Shift+F12: at the window's size)\n"
    "\n"
    "Settings ([Port] in RIVOVORO.INI, 1 turns them on):\n"
    "  CopyText                    each message to the clipboard\n"
    "  SpeakText                   each message read aloud through speech-dispatcher\n";

}  // namespace

int main(int argc, char** argv) {
    // Static storage keeps the structure valid until the program ends, even if the host holds on
    // to the pointer.
    static const HostProgramInfo info{"wnovari", USAGE, HELP};
    // argc goes by address so that the host can take out the arguments it understands. This has to
    // come before the check below, which treats everything left after the program name as unknown.
    if (!host_start(&argc, argv, &info)) return 1;
    if (argc > 1) {
        // Names just the first leftover; a plain word without dashes is refused in the same way.
        std::fprintf(stderr, "wnovari: unknown option %s\n%s", argv[1], USAGE);
        return 2;
    }
    // Does not return: the game ends through exit_program, which also sets the exit status, so
    // code placed after this call would not run.
    run_game();
}
