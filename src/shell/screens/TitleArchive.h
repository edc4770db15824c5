// The pictures of the title sequence, the menus and the credits come from "title.stuff", which is open
// only while a sequence runs.
#pragma once

#include "shell/Game.h"

#include <array>
#include <memory>
#include <string>

namespace kov {

// Loads a picture of the archive into sprite (system memory, the game's palette); without an archive,
// or without the entry, the sprite keeps what it had.
void LoadTitlePicture(Game& game, tStuff* archive, TSprite& sprite, const std::string& name);
// Frees the sprite's surface.
void FreeTitlePicture(TSprite& sprite);
// The first lines of a caption entry of the archive (story and ending pages), read in memory; missing lines
// are empty. A missing entry leaves every line empty and logs once.
template <size_t N> using CaptionLines = std::array<std::string, N>;
void ReadCaption(tStuff* archive, const std::string& name, std::string* lines, size_t count);
template <size_t N> void ReadCaption(tStuff* archive, const std::string& name, CaptionLines<N>& lines) {
    ReadCaption(archive, name, lines.data(), N);
}
// The multimedia clock the sequences are timed by.
uint32_t SequenceNow(Game& game);

// When the current stage of a sequence began (multimedia clock). The title sequence, the ending and the
// credits share it: the credits' first picture comes five seconds after the last stage change of
// whichever sequence ran before.
struct StageClock {
    uint32_t StageStart = 0;
};

} // namespace kov
