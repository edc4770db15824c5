// What map objects tell the rest of the game: news for the hero, and the dialogue display for people who
// talk. Both are filled in by their owners when those arrive (the hero when it is created, the text
// displays at start-up); until then hero news is dropped and dialogue is written to the log.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kov {

struct Game;

struct HeroEvents {
    // A projectile broke the tile of the cell holding (x, y); oldTile is the number the cell had.
    std::function<void(int32_t x, int32_t y, uint16_t oldTile)> TileBroke;
    // A thrown item came down at (x, y).
    std::function<void(int32_t x, int32_t y)> ThrowLanded;
};

struct DialogueServices {
    // Entry n (from 0) of talkFile + ".talk"; empty when there is none.
    std::function<std::string(Game&, const std::string& talkFile, int32_t entry)> ReadTalkEntry;
    // Shows a talk text in the dialogue box, centred horizontally at the bottom of the screen.
    std::function<void(Game&, const std::string& text)> ShowTalkText;
};

// Calls through the game's hooks; an unset hook does nothing (hero news) or logs (dialogue).
void NotifyTileBroke(Game& game, int32_t x, int32_t y, uint16_t oldTile);
void NotifyThrowLanded(Game& game, int32_t x, int32_t y);
std::string FetchTalkEntry(Game& game, const std::string& talkFile, int32_t entry);
void ShowTalk(Game& game, const std::string& text);

} // namespace kov
