// The demo story on the real window, as the main menu would start it, for
// the end-to-end test of the system menu: the current directory is the
// medium. The event log goes to stderr with NOVARI_LOG set, which the test
// reads to know what is on screen.
#include "host/host.h"
#include "resources/program.h"
#include "scenario/loader.h"
#include "tools/lib/scenario_stage.h"

int main(int argc, char** argv) {
    static const HostProgramInfo info{"novari saves e2e"};
    if (!host_start(&argc, argv, &info)) return 1;
    if (!open_scenario_stage("novari saves e2e")) return 1;
    start_scenario("@b:start.hgo");
    host_exit(0);
}
