/*
 * Plays the ending across four modes. EndingStart sets the music, the stage clock and page 1, and
 * Ending draws the current page each step, moving on after kPageMs. FinishStart loads the finish
 * GUI, and FinishScreenMode runs it until a button asks to quit or show the credits. Each page's
 * picture and caption are loaded from the title archive once and kept until the page changes.
 * TitleStage, SequenceCounter and PictureLoaded carry the page state between steps.
 */
#include "shell/screens/EndingSequence.h"

#include "gui/Buttons.h"
#include "gui/GuiLoader.h"
#include "platform/Log.h"
#include "render/Blit.h"
#include "render/TextDraw.h"
#include "shell/screens/Screens.h"

#include <cstdio>

namespace kov {
namespace {

constexpr const char* kFinishFile = "finish.txt";
constexpr const char* kFinishHeader = "[FINISH]";

// Example: page 3 with ".pcx" gives "end03.pcx".
std::string PageName(int page, const char* extension) {
    char text[32];
    std::snprintf(text, sizeof text, "end%02d%s", page, extension);
    return text;
}

} // namespace

void EndingSequence::Start(Game& game) {
    game.StopMusic();
    game.PlayMusic("music\\win.mid");
    stage_.StageStart = SequenceNow(game);
    SequenceCounter = 1;
    TitleStage = 1;
    TitleArchive = game.OpenArchive(kTitleArchiveName);
    PictureLoaded = false;
    game.ClearInputQueues();
    game.GameMode = KOV_MODE(Ending);
}

void EndingSequence::Leave(Game& game) {
    FreeTitlePicture(TitlePicture);
    TitleArchive.reset();
    game.GameMode = KOV_MODE(FinishStart);
}

void EndingSequence::Step(Game& game) {
    const uint32_t StageNow = SequenceNow(game);
    // Counts the steps spent on the current page: it goes back to 0 on a page change and reads 1
    // at that page's first draw.
    ++SequenceCounter;
    // Once the page after the last (7) is reached, the sequence ends without drawing.
    if (TitleStage > kPages) {
        TitleStage = 0;
        Leave(game);
        return;
    }
    if (!PictureLoaded) {
        LoadTitlePicture(game, TitleArchive.get(), TitlePicture, PageName(TitleStage, ".pcx"));
        ReadCaption(TitleArchive.get(), PageName(TitleStage, ".txt"), PageText);
        PictureLoaded = true;
    }
    // Plays once, on the 30th step of the last page.
    if (TitleStage == kPages && SequenceCounter == kLaughStep) game.PlaySound("ost.wav", 0);
    FillSprite(game.BackSprite, 0);
    DrawSprite(game.BackSprite, 0, 0, TitlePicture, false, 0);
    // The caption box image is drawn only if it is loaded; the three caption lines follow at y
    // 350, 380 and 410.
    if (!game.TextBoxImage.Empty()) DrawSprite(game.BackSprite, 24, 324, game.TextBoxImage, false, BlitSourceKey);
    for (int line = 0; line < 3; ++line)
        DrawText(game.BackSprite, game.GameFont, 50, 350 + 30 * line, 0, 0, 1, PageText[size_t(line)], true);
    game.PresentFrame();
    // A skip still presents the current frame, then leaves at once.
    if (SkipRequested(game)) {
        TitleStage = 13;
        Leave(game);
        return;
    }
    // Unsigned difference of clock readings. A new page restarts the clock, and its picture and
    // caption load on the next step.
    if (StageNow - stage_.StageStart > kPageMs) {
        ++TitleStage;
        stage_.StageStart = SequenceNow(game);
        PictureLoaded = false;
        SequenceCounter = 0;
    }
}

void EndingSequence::StartFinish(Game& game) {
    GuiFiles files;
    files.archive = game.ItemArchive.get();
    files.dataDir = game.dataDir;
    FinishScreen_ = LoadGUI(files, kFinishFile, kFinishHeader);
    game.ClearInputQueues();
    if (!FinishScreen_) {
        // Without the screen there is nothing left to show.
        Log(std::string(kFinishFile) + ": cannot be read; the game ends here");
        game.RequestQuit(0);
        return;
    }
    TGUI& screen = *FinishScreen_;
    screen.Play = &game;
    screen.Screen = game.BackSprite;
    screen.OnEvent = [this](const std::string& name, int32_t value, int32_t, const std::string&) {
        // Only value 1 records a press; FinishStep acts on the name after Update.
        if (value == 1) pressed_ = name;
    };
    screen.OnExit = [this] { pressed_ = "EXIT"; };
    pressed_.clear();
    screen.Start();
    // Enter chooses at once: the cursor starts on the first button.
    if (auto* buttons = dynamic_cast<TButtonList*>(screen.Find("FINISHBUTTONS"))) buttons->PointAt(0, screen);
    game.KeyBuffer.StartRec();
    game.GameMode = KOV_MODE(FinishScreenMode);
}

void EndingSequence::FinishStep(Game& game) {
    SequenceCounter = 1;
    if (!FinishScreen_) return;
    FinishScreen_->Screen = game.BackSprite;
    FinishScreen_->Update();
    game.PresentFrame();
    if (pressed_.empty()) return;
    // Moved out and cleared before FinishButton, so each press is handled once.
    const std::string name = std::move(pressed_);
    pressed_.clear();
    FinishButton(game, name, 1);
}

void EndingSequence::FinishButton(Game& game, const std::string& name, int32_t value) {
    if (value != 1) return;
    if (name == "EXIT") {
        QuitFromFinish(game);
    } else if (name == "CREDITS") {
        // The credits hand back to the finish screen, which is still running underneath.
        game.screens->credits.Open(game);
    }
}

void EndingSequence::QuitFromFinish(Game& game) {
    if (FinishScreen_) FinishScreen_->Stop();
    game.KeyBuffer.StopRec();
    game.ClearInputQueues();
    game.StopMusic();
    game.RequestQuit(0);
}

// Mode procedures: each one forwards to the EndingSequence held in game.screens.
void EndingStart(Game& game) {
    game.screens->ending.Start(game);
}

void Ending(Game& game) {
    game.screens->ending.Step(game);
}

void FinishStart(Game& game) {
    game.screens->ending.StartFinish(game);
}

void FinishScreenMode(Game& game) {
    game.screens->ending.FinishStep(game);
}

} // namespace kov
