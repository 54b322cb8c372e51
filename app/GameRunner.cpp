#include "app/GameRunner.h"

#include <cstdio>

#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Settings.h"
#include "engine/runtime/Time.h"

int RunGame(const Options& options) {
    if (!options.dataDir.empty()) engine::Paths::SetDataDir(options.dataDir);
    if (!options.assetsDir.empty()) engine::Paths::SetAssetsDir(options.assetsDir);
    engine::Settings::Open(engine::Paths::DataDir());
    if (options.seed)
        engine::Random::Seed(*options.seed);
    else
        engine::Random::SeedFromTime();

    engine::Scene scene;
    const float seconds = options.maxSeconds > 0 ? options.maxSeconds : 5.0f;
    scene.Advance(seconds);
    std::printf("headless: ran %.1f s of game time\n", engine::Time::time());
    return 0;
}
