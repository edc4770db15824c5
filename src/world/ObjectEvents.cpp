/*
 * Passes map-object events and dialogue requests on to optional hooks held in the PlayContext. A
 * broken tile or a landed throw is dropped when its hook is unset, while talk and book text falls
 * back to the log.
 */
#include "world/ObjectEvents.h"

#include "platform/Log.h"
#include "world/PlayContext.h"

namespace kov {

// Without a TileBroke hook the event is lost, with no log line.
void NotifyTileBroke(PlayContext& play, int32_t x, int32_t y, uint16_t oldTile) {
    if (play.HeroHooks.TileBroke) play.HeroHooks.TileBroke(x, y, oldTile);
}

void NotifyThrowLanded(PlayContext& play, int32_t x, int32_t y) {
    if (play.HeroHooks.ThrowLanded) play.HeroHooks.ThrowLanded(x, y);
}

// Without a reader, callers get an empty string and go on, so the talk shown next is empty.
std::string FetchTalkEntry(PlayContext& play, const std::string& talkFile, int32_t entry) {
    if (play.Dialogue.ReadTalkEntry) return play.Dialogue.ReadTalkEntry(play, talkFile, entry);
    Logf("talk: no dialogue reader for %s.talk entry %d", talkFile.c_str(), int(entry));
    return {};
}

void ShowTalk(PlayContext& play, const std::string& text) {
    if (play.Dialogue.ShowTalkText) {
        play.Dialogue.ShowTalkText(play, text);
        return;
    }
    Logf("talk: %s", text.c_str());
}

void ShowTypedTalk(PlayContext& play, const std::string& text) {
    if (play.Dialogue.ShowTypedText) {
        play.Dialogue.ShowTypedText(play, text);
        return;
    }
    Logf("talk: %s", text.c_str());
}

// The log fallback keeps only text and picture; font and layout are ignored.
void ShowBook(PlayContext& play, const std::string& text, const std::string& picture, const std::string& font,
              int32_t left, int32_t top, int32_t columns, int32_t gap) {
    if (play.Dialogue.ShowBookPage) {
        play.Dialogue.ShowBookPage(play, text, picture, font, left, top, columns, gap);
        return;
    }
    Logf("book: %s on %s", text.c_str(), picture.c_str());
}

} // namespace kov
