/*
 * Thin wrappers over the title archive. They load and free a picture sprite, split a caption entry
 * into lines, and read the multimedia clock that the sequences time their stages by.
 */
#include "shell/screens/TitleArchive.h"

#include "io/Stuff.h"
#include "platform/Log.h"
#include "render/Images.h"
#include "render/Sprites.h"

namespace kov {

void LoadTitlePicture(Game& game, tStuff* archive, TSprite& sprite, const std::string& name) {
    if (archive) LoadPCX(*archive, sprite, name, true, &game.Palette);
}

void FreeTitlePicture(TSprite& sprite) {
    FreeSprites(&sprite, 0);
}

void ReadCaption(tStuff* archive, const std::string& name, std::string* lines, size_t count) {
    // Cleared first, so a missing entry or a short one leaves the remaining lines empty.
    for (size_t i = 0; i < count; ++i) lines[i].clear();
    std::span<const uint8_t> bytes;
    if (!archive || !archive->Entry(name, bytes)) {
        Logf("%s: caption %s is missing", kTitleArchiveName, name.c_str());
        return;
    }
    size_t line = 0;
    // A '\r' is dropped so that CRLF text reads like LF text. With count 2, "A\r\nB\r\nC" gives
    // "A" and "B", and the loop stops there.
    for (size_t i = 0; i < bytes.size() && line < count; ++i) {
        const char c = char(bytes[i]);
        if (c == '\n') {
            ++line;
        } else if (c != '\r') {
            lines[line] += c;
        }
    }
}

uint32_t SequenceNow(Game& game) {
    return game.platform.clock->MultimediaTime();
}

} // namespace kov
