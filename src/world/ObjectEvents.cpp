#include "world/ObjectEvents.h"

#include "platform/Log.h"
#include "shell/Game.h"

namespace kov {

void NotifyTileBroke(Game& game, int32_t x, int32_t y, uint16_t oldTile) {
    if (game.HeroHooks.TileBroke) game.HeroHooks.TileBroke(x, y, oldTile);
}

void NotifyThrowLanded(Game& game, int32_t x, int32_t y) {
    if (game.HeroHooks.ThrowLanded) game.HeroHooks.ThrowLanded(x, y);
}

std::string FetchTalkEntry(Game& game, const std::string& talkFile, int32_t entry) {
    if (game.Dialogue.ReadTalkEntry) return game.Dialogue.ReadTalkEntry(game, talkFile, entry);
    Logf("talk: no dialogue reader for %s.talk entry %d", talkFile.c_str(), int(entry));
    return {};
}

void ShowTalk(Game& game, const std::string& text) {
    if (game.Dialogue.ShowTalkText) {
        game.Dialogue.ShowTalkText(game, text);
        return;
    }
    Logf("talk: %s", text.c_str());
}

void ShowTypedTalk(Game& game, const std::string& text) {
    if (game.Dialogue.ShowTypedText) {
        game.Dialogue.ShowTypedText(game, text);
        return;
    }
    Logf("talk: %s", text.c_str());
}

void ShowBook(Game& game, const std::string& text, const std::string& picture, const std::string& font,
              int32_t left, int32_t top, int32_t columns, int32_t gap) {
    if (game.Dialogue.ShowBookPage) {
        game.Dialogue.ShowBookPage(game, text, picture, font, left, top, columns, gap);
        return;
    }
    Logf("book: %s on %s", text.c_str(), picture.c_str());
}

} // namespace kov
