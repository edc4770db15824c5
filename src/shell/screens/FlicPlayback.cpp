/*
 * Plays one film at a time as its own mode. Open drops any previous film, restores the saved
 * screen copy, opens the file and switches to FlicMode. Each Step redraws the saved copy and then
 * the next frame. When the film runs out, Step hands back and releases it.
 */
#include "shell/screens/FlicPlayback.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "render/Blit.h"
#include "render/Flc.h"
#include "shell/screens/ModalScreen.h"
#include "shell/screens/Screens.h"

namespace kov {

FlicPlayback::FlicPlayback() = default;
FlicPlayback::~FlicPlayback() = default;

void FlicPlayback::Open(Game& game, const std::string& name, bool flag) {
    ActiveFlic.reset();
    // Every frame is drawn over ScreenCopyA, so frames land on the saved screen each time.
    DrawSprite(game.BackSprite, 0, 0, game.ScreenCopyA, false, BlitOpaque);
    const std::string file = "flics\\" + name + ".flc";
    const std::string path = files::Resolve(game.dataDir, file);
    // A missing file leaves ActiveFlic empty, so the first Step hands back at once.
    if (path.empty())
        Logf("%s: film not found in the data folder %s", file.c_str(), game.dataDir.c_str());
    else
        ActiveFlic = tflc8to16::Create(path, false, [&game] { game.PresentFrame(); });
    FlicFrame = 1;
    FlicFlag = flag;
    OpenOver(game, KOV_MODE(FlicMode), FlicReturnMode);
}

void FlicPlayback::Step(Game& game) {
    // A film of N frames shows its first N - 1: the last is the ring frame that leads back to the start.
    if (ActiveFlic && ActiveFlic->FrameCount() > FlicFrame) {
        DrawSprite(game.BackSprite, 0, 0, game.ScreenCopyA, false, BlitOpaque);
        ActiveFlic->NextFrame(game.BackSprite, FlicFlag);
        ++FlicFrame;
    } else {
        HandBack(game, FlicReturnMode);
        ActiveFlic.reset();
    }
}

void PlayFlic(Game& game, const std::string& name, bool flag) {
    game.screens->flic.Open(game, name, flag);
}

void FlicMode(Game& game) {
    game.screens->flic.Step(game);
}

} // namespace kov
