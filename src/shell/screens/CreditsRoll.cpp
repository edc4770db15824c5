/*
 * Shows the credit pictures one after another while the Credits mode runs. Open starts at picture
 * 1 and opens the title archive. Step swaps the picture each time about five seconds pass on the
 * shared stage clock. Close frees everything and hands back.
 */
#include "shell/screens/CreditsRoll.h"

#include "platform/VirtualKeys.h"
#include "render/Blit.h"
#include "shell/screens/ModalScreen.h"
#include "shell/screens/Screens.h"

#include <string>

namespace kov {
namespace {

constexpr int32_t kCreditsPageMs = 5001;
constexpr int32_t kCreditPictures = 3;

// Only buttons 1 to 4 end the credits.
bool AnyButtonDown(Game& game) {
    if (!game.Joystick || !game.Joystick->present) return false;
    for (int n = 1; n <= 4; ++n)
        if (game.Joystick->ButtonDown(n)) return true;
    return false;
}

} // namespace

void CreditsRoll::Open(Game& game) {
    SequenceCounter = 1;
    TitleArchive = game.OpenArchive(kTitleArchiveName);
    OpenOver(game, KOV_MODE(Credits), CreditsReturnMode);
}

void CreditsRoll::Close(Game& game) {
    SequenceCounter = 1;
    FreeTitlePicture(CreditPicture);
    TitleArchive.reset();
    HandBack(game, CreditsReturnMode);
}

void CreditsRoll::Step(Game& game) {
    const int key = int(game.KeyBuffer.RemoveKey());
    const uint32_t StageNow = SequenceNow(game);
    game.PollJoystick();
    if (key == vk::Escape || key == vk::Space || AnyButtonDown(game)) {
        game.ClearInputQueues();
        game.GameInProgress = false;
        Close(game);
        return;
    }
    // The screen is drawn only when a picture changes.
    const int32_t elapsed = int32_t(StageNow - stage_.StageStart);
    // The check is signed, so a start stored later than now also waits. Open does not reset
    // StageStart, so the first picture appears once the stored start is 5001 ms or more away.
    if (elapsed < kCreditsPageMs && elapsed > -kCreditsPageMs) return;
    stage_.StageStart = SequenceNow(game);
    // After picture 3, one more full wait passes before the credits close.
    if (SequenceCounter > kCreditPictures) {
        Close(game);
        return;
    }
    LoadTitlePicture(game, TitleArchive.get(), CreditPicture,
                     "credits" + std::to_string(SequenceCounter) + ".pcx");
    DrawSprite(game.BackSprite, 0, 0, CreditPicture, false, 0);
    game.PresentFrame();
    // The picture is freed once presented; the drawn image stays on BackSprite.
    FreeTitlePicture(CreditPicture);
    ++SequenceCounter;
}

void Credits(Game& game) {
    game.screens->credits.Step(game);
}

} // namespace kov
