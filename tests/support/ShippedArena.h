#pragma once
// The arena values the game ships (assets/arena.json), read once through the
// game's own loader. Test worlds build the game's templates from these, so a
// test exercises the values a player gets rather than numbers of its own.
// A file the loader refuses stops the test program with the loader's line.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/arena/ArenaConfig.h"

inline const ArenaConfig& ShippedArena() {
    static const ArenaConfig config = [] {
        ArenaConfig c;
        std::string error;
        if (!LoadArenaConfig(std::string(PAINTDUEL_SOURCE_DIR) + "/assets/arena.json", c, error)) {
            std::fprintf(stderr, "ShippedArena: %s\n", error.c_str());
            std::abort();
        }
        return c;
    }();
    return config;
}
