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

} // namespace kov
