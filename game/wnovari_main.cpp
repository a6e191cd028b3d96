// The game program.
#include "host/host.h"

int main(int argc, char** argv) {
    static const HostProgramInfo info{"wnovari"};
    if (!host_start(&argc, argv, &info)) return 1;
    // Until the game's start-up lands: wait for the window to be closed.
    for (;;) {
        HostMessage msg;
        while (host_peek_message(&msg, true)) {
            if (msg.message == WM_CLOSE || msg.message == WM_QUIT) host_exit(0);
        }
        host_idle();
    }
}
