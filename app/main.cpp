// paintduel: entry point. Parses the command line and hands over to the
// game runner (window, offscreen screenshot or headless duel).

#include <cstdio>
#include <string>
#include <string_view>

#include "app/BalanceRunner.h"
#include "app/GameRunner.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "balance") return RunBalance(argc - 1, argv + 1);
    Options options;
    std::string error, help;
    if (!ParseOptions(argc, argv, options, error, help)) {
        if (!help.empty()) {
            std::fputs(help.c_str(), stdout);
            return 0;
        }
        std::fprintf(stderr, "paintduel: %s\n", error.c_str());
        return 2;
    }
    return RunGame(options);
}
