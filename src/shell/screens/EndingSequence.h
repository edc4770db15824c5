// The end of a won game: six captioned pages of "title.stuff" to "win.mid" (Ostmaril's laugh on the last),
// then the finish screen, "[FINISH]" of "finish.txt", whose EXIT button ends the program and whose CREDITS
// button shows the credits and comes back. Escape, Space or a joystick button skips the pages.
#pragma once

#include "gui/Gui.h"
#include "shell/Game.h"
#include "shell/screens/TitleArchive.h"

#include <memory>
#include <string>

namespace kov {

class EndingSequence {
public:
    static constexpr int kPages = 6;
    static constexpr uint32_t kPageMs = 7100;
    static constexpr int32_t kLaughStep = 30; // the step of the last page at which "ost.wav" plays

    explicit EndingSequence(StageClock& stage) : stage_(stage) {}

    // Steps of the modes EndingStart, Ending, FinishStart and FinishScreenMode.
    void Start(Game& game);
    void Step(Game& game);
    void StartFinish(Game& game);
    void FinishStep(Game& game);
    // The finish screen's buttons (a left click): EXIT ends the program, CREDITS shows the credits.
    void FinishButton(Game& game, const std::string& name, int32_t value);
    // Stops the finish screen and ends the program.
    void QuitFromFinish(Game& game);

    int32_t Page() const { return TitleStage; }
    int32_t PageStep() const { return SequenceCounter; }
    const CaptionLines<3>& Caption() const { return PageText; }
    TGUI* FinishScreen() const { return FinishScreen_.get(); }

private:
    void Leave(Game& game);

    StageClock& stage_;
    std::unique_ptr<tStuff> TitleArchive;
    int32_t TitleStage = 0;
    int32_t SequenceCounter = 1;
    bool PictureLoaded = false;
    TSprite TitlePicture;
    CaptionLines<3> PageText;
    std::unique_ptr<TGUI> FinishScreen_;
    // What a click asked for: the screen's events come during its Update, acted on after it.
    std::string pressed_;
};

// Mode procedures.
void EndingStart(Game& game);
void Ending(Game& game);
void FinishStart(Game& game);
void FinishScreenMode(Game& game);

} // namespace kov
