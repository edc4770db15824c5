// What map objects tell the rest of the game: news for the hero, and the text displays for people, signs,
// monsters and books. Both are filled in by their owners (the hero when it is created, the text displays
// when the game is built); an unset hook drops hero news and writes dialogue to the log.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kov {

struct PlayContext;

struct HeroEvents {
    // A projectile broke the tile of the cell holding (x, y); oldTile is the number the cell had.
    std::function<void(int32_t x, int32_t y, uint16_t oldTile)> TileBroke;
    // A thrown item came down at (x, y).
    std::function<void(int32_t x, int32_t y)> ThrowLanded;
};

struct DialogueServices {
    // Entry n (from 0) of talkFile + ".talk"; empty when there is none.
    std::function<std::string(PlayContext&, const std::string& talkFile, int32_t entry)> ReadTalkEntry;
    // Shows a talk text in the scrolling reader, centred horizontally at the bottom of the screen.
    std::function<void(PlayContext&, const std::string& text)> ShowTalkText;
    // Types a text into the dialogue box page by page (monsters, scripts, the boss), centred at the bottom.
    std::function<void(PlayContext&, const std::string& text)> ShowTypedText;
    // A picture with text in columns: text, picture and font sprite-set names, left, top, columns, gap.
    std::function<void(PlayContext&, const std::string& text, const std::string& picture,
                       const std::string& font, int32_t left, int32_t top, int32_t columns, int32_t gap)>
        ShowBookPage;
};

// Calls through the game's hooks; an unset hook does nothing (hero news) or logs (dialogue).
void NotifyTileBroke(PlayContext& play, int32_t x, int32_t y, uint16_t oldTile);
void NotifyThrowLanded(PlayContext& play, int32_t x, int32_t y);
std::string FetchTalkEntry(PlayContext& play, const std::string& talkFile, int32_t entry);
void ShowTalk(PlayContext& play, const std::string& text);
void ShowTypedTalk(PlayContext& play, const std::string& text);
void ShowBook(PlayContext& play, const std::string& text, const std::string& picture, const std::string& font,
              int32_t left, int32_t top, int32_t columns, int32_t gap);

} // namespace kov
