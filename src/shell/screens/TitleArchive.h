// The pictures of the title sequence, the menus and the credits come from "title.stuff", which is open
// only while a sequence runs.
#pragma once

#include "shell/Game.h"

#include <memory>
#include <string>

namespace kov {

// Loads a picture of the archive into sprite (system memory, the game's palette); without an archive,
// or without the entry, the sprite keeps what it had.
void LoadTitlePicture(Game& game, tStuff* archive, TSprite& sprite, const std::string& name);
// Frees the sprite's surface.
void FreeTitlePicture(TSprite& sprite);
// The multimedia clock the sequences are timed by.
uint32_t SequenceNow(Game& game);

// When the current stage of a sequence began (multimedia clock). The title sequence, the ending and the
// credits share it: the credits' first picture comes five seconds after the last stage change of
// whichever sequence ran before.
struct StageClock {
    uint32_t StageStart = 0;
};

} // namespace kov
