// kovrant-tool render-map LEVEL OUT.png [--data DIR]: the whole level as one picture — ground layer,
// the objects its header makes (decorations, people), over layer — read exactly as the game reads it.
#include "kovrant-tool/Command.h"
#include "kovrant-tool/ToolInput.h"

#include "platform/Platform.h"
#include "platform/Png.h"
#include "render/SpriteCache.h"
#include "render/Sprites.h"
#include "shell/Game.h"
#include "world/World.h"

namespace kov::tool {
namespace {

// Arguments are split into "--data DIR" and positional words, which may come in any order; exactly
// LEVEL and OUT.png must remain. For example "town out.png --data d" gives level "town", output
// "out.png" and data folder "d".
int RenderMap(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::string dataDir;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--data") {
            if (i + 1 >= args.size()) return Fail("--data needs a folder");
            dataDir = args[++i];
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2) return Fail("usage: render-map LEVEL OUT.png [--data DIR]");
    const std::string& levelName = positional[0];
    const std::string& outPath = positional[1];
    if (dataDir.empty()) dataDir = DefaultDataDir();

    // Reader log lines are collected from here on: a failure reports the first one as its reason
    // through Reason, and a success replays them all as warnings at the end.
    LogCapture log;
    platform::BackendOptions backend;
    backend.sound = false;
    backend.music = false;
    auto platform = platform::CreateHeadlessPlatform(backend);
    if (!platform) return Fail("the headless platform could not start");
    Options options;
    options.headless = true;
    options.dataDir = dataDir;
    Game game(*platform, options, dataDir);
    // The level archive is required. The graphics archive is optional; without it SpriteCache
    // stays unset and drawing goes on without it.
    game.DataArchive = game.OpenArchive(kDataArchiveName);
    if (!game.DataArchive) return Fail(log.Reason(dataDir, "the level archive cannot be read"));
    if (auto graphics = game.OpenArchive(kGraphicsArchiveName))
        game.SpriteCache = std::make_unique<titemlist>(std::move(graphics));

    game.World = std::make_unique<tworld>(game);
    tworld& world = *game.World;
    // ChangeLevel runs the level's header and fills world.pending, so the picture size below is
    // read from pending rather than current.
    if (!world.ChangeLevel(levelName, 0, 0, nullptr, EffectNone, 0))
        return Fail(levelName + ".lvl: missing, or its header names no map");
    const int width = world.pending->pixelWidth, height = world.pending->pixelHeight;
    if (width <= 0 || height <= 0)
        return Fail(log.Reason(world.levelInfo.map + ".map", "the map has no cells"));
    // An empty BackSprite after CreateSprite is treated as a size the sprite could not be made at.
    CreateSprite(game.BackSprite, width, height, true);
    if (game.BackSprite.Empty()) return Fail(levelName + ": the level is too large to render as one picture");

    // Drawing below goes through world.current and world.objects, while the size came from
    // world.pending; Update runs between the two.
    world.Update();
    // All camera and view offsets are zero, so map coordinates are picture coordinates and the
    // whole map lands at the top left.
    game.CameraX = game.CameraY = game.ViewX = game.ViewY = 0;
    // The order sets the layering: ground first, then every object, then the over layer, which
    // covers objects standing under it.
    world.current->drawmap(game, 0, 0, game.BackSprite);
    world.objects.DrawAll(game);
    world.current->overmap(game, 0, 0, game.BackSprite);

    // The back sprite's 16-bit pixels are written as they are, with the surface's own pitch.
    const Surface& picture = *game.BackSprite.Surface;
    if (!png::Write565(outPath, picture.width, picture.height, picture.pixels.data(), picture.pitch))
        return Fail(log.Reason(outPath, "cannot be written"));
    log.Replay();
    return 0;
}

KOVRANT_TOOL_COMMAND("render-map", "LEVEL OUT.png [--data DIR]",
                     "render a whole level (ground, decorations, over layer) from its header script",
                     RenderMap);

} // namespace
} // namespace kov::tool
