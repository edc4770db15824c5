// The title sequence: three title pictures, eleven captioned story pages, a 35-frame animation, then
// the main menu. Escape, Space or a joystick button skips to the menu from any stage.
#pragma once

#include "shell/Game.h"
#include "shell/screens/TitleArchive.h"

#include <array>
#include <memory>
#include <string>

namespace kov {

class TitleSequence {
public:
    explicit TitleSequence(StageClock& stage) : stage_(stage) {}

    // Steps of the modes TitleStart, TitlePictures, TitleStory and TitleAnimation.
    void Start(Game& game);
    void Pictures(Game& game);
    void Story(Game& game);
    void Animation(Game& game);

    // The page or frame number of the running stage.
    int32_t Stage() const { return TitleStage; }

private:
    void LeaveForMenu(Game& game);

    StageClock& stage_;
    std::unique_ptr<tStuff> TitleArchive;
    int32_t TitleStage = 0;
    bool PictureLoaded = false;
    TSprite TitlePicture;
    TSprite TitleFrame;
    std::array<std::string, 3> PageText; // the current story page's caption lines
};

// Mode procedures.
void TitleStart(Game& game);
void TitlePictures(Game& game);
void TitleStory(Game& game);
void TitleAnimation(Game& game);

// Escape, Space or a joystick button skips the title and ending sequences.
bool SkipRequested(Game& game);

} // namespace kov
