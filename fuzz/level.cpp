// Level scripts, run as a level's header in the real game (headless, the built data folder), which then
// plays a second of game time.
#include "FuzzSupport.h"
#include "platform/Platform.h"
#include "shell/Game.h"
#include "shell/MainLoop.h"
#include "shell/Startup.h"
#include "world/Script.h"
#include "world/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kov::fuzz::QuietLog();
    // A time limit ends the text displays a script opens: they wait for a key nobody presses.
    kov::platform::BackendOptions backend;
    backend.runMs = 5000;
    auto platform = kov::platform::CreateHeadlessPlatform(backend);
    if (!platform) return 0;
    kov::Options options;
    options.headless = true;
    options.showDialog = false;
    options.seed = 1;
    options.level = "town";
    kov::Game game(*platform, options, KOVRANT_DATA_DIR);
    kov::ChooseSeed(game);
    kov::FormCreate(game);
    if (!kov::InitGame(game)) return 0;
    const uint32_t start = platform->clock->TickCount();
    auto elapsed = [&] { return platform->clock->TickCount() - start; };
    auto playing = [&] { return game.GameMode && std::string(game.GameMode.name) == "PlayMode"; };
    while (!playing() && elapsed() < 2000 && kov::IdleStep(game)) {
    }
    if (!playing() || !game.World) return 0;
    kov::tworld& world = *game.World;
    kov::RunLevelScriptText(game, kov::fuzz::Text(data, size), "fuzz.lvl", world.levelInfo, world.variables,
                            world.objects);
    world.objects.FlushPending();
    const uint32_t until = elapsed() + 1000;
    while (elapsed() < until && kov::IdleStep(game)) {
    }
    if (game.World) game.World->objects.Clear();
    return 0;
}
