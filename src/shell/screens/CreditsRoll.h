// The credits: three pictures of "title.stuff", about five seconds each, then back to the mode that
// opened them. Escape, Space or a joystick button leaves at once.
#pragma once

#include "shell/Game.h"
#include "shell/screens/TitleArchive.h"

#include <memory>

namespace kov {

class CreditsRoll {
public:
    explicit CreditsRoll(StageClock& stage) : stage_(stage) {}

    // Opens the credits over the running mode (the options menu), which they hand back to.
    void Open(Game& game);
    // One step of the Credits mode.
    void Step(Game& game);

    // The number of the next picture to show (1 to 3; 4 once the last is up).
    int32_t NextPicture() const { return SequenceCounter; }
    GameModeRef ReturnMode() const { return CreditsReturnMode; }

private:
    void Close(Game& game);

    StageClock& stage_;
    std::unique_ptr<tStuff> TitleArchive;
    TSprite CreditPicture;
    int32_t SequenceCounter = 1;
    GameModeRef CreditsReturnMode;
};

// Mode procedure.
void Credits(Game& game);

} // namespace kov
