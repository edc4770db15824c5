#include "shell/FlicPlayback.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "render/Blit.h"
#include "render/Flc.h"

namespace kov {

void PlayFlic(Game& game, const std::string& name, bool flag) {
    game.ActiveFlic.reset();
    DrawSprite(game.BackSprite, 0, 0, game.ScreenCopyA, false, BlitOpaque);
    const std::string file = "flics\\" + name + ".flc";
    const std::string path = files::Resolve(game.dataDir, file);
    if (path.empty())
        Logf("%s: film not found in the data folder %s", file.c_str(), game.dataDir.c_str());
    else
        game.ActiveFlic = tflc8to16::Create(path, false, [&game] { game.PresentFrame(); });
    game.FlicFrame = 1;
    game.FlicFlag = flag;
    game.FlicReturnMode = game.GameMode;
    game.GameMode = KOV_MODE(FlicMode);
}

void FlicMode(Game& game) {
    // A film of N frames shows its first N - 1: the last is the ring frame that leads back to the start.
    if (game.ActiveFlic && game.ActiveFlic->FrameCount() > game.FlicFrame) {
        DrawSprite(game.BackSprite, 0, 0, game.ScreenCopyA, false, BlitOpaque);
        game.ActiveFlic->NextFrame(game.BackSprite, game.FlicFlag);
        ++game.FlicFrame;
    } else {
        game.GameMode = game.FlicReturnMode;
        game.ActiveFlic.reset();
    }
}

} // namespace kov
