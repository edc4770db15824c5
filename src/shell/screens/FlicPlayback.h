// Film playback: a film from "flics\" plays over the saved screen, one frame a step, then the mode that
// started it continues.
#pragma once

#include "shell/Game.h"

#include <memory>
#include <string>

namespace kov {

class tflc8to16;

class FlicPlayback {
public:
    FlicPlayback();
    ~FlicPlayback();

    // Starts "flics\" + name + ".flc" over the running mode; flag draws the frames with their
    // transparent colour. A missing film hands back at the next step.
    void Open(Game& game, const std::string& name, bool flag);
    // One step of FlicMode: the next frame, or back to the mode the film was started from.
    void Step(Game& game);

    const tflc8to16* ActiveFilm() const { return ActiveFlic.get(); }
    GameModeRef ReturnMode() const { return FlicReturnMode; }

private:
    std::unique_ptr<tflc8to16> ActiveFlic;
    int32_t FlicFrame = 0;
    bool FlicFlag = false;
    GameModeRef FlicReturnMode;
};

// Mode procedures.
void PlayFlic(Game& game, const std::string& name, bool flag);
void FlicMode(Game& game);

} // namespace kov
