// paintduel: entry point. The game runner parses the command line and runs
// the game (window, offscreen screenshot or headless duel).

#include <string_view>

#include "app/session/GameRunner.h"
#include "tools/balance/BalanceRunner.h"
#include "tools/balance/BalanceTune.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "balance") return RunBalance(argc - 1, argv + 1);
    if (argc > 1 && std::string_view(argv[1]) == "tune") return RunTune(argc - 1, argv + 1);
    return RunCommandLine(argc, argv);
}
