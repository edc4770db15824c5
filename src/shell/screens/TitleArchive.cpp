#include "shell/screens/TitleArchive.h"

#include "render/Images.h"
#include "render/Sprites.h"

namespace kov {

void LoadTitlePicture(Game& game, tStuff* archive, TSprite& sprite, const std::string& name) {
    if (archive) LoadPCX(*archive, sprite, name, true, &game.Palette);
}

void FreeTitlePicture(TSprite& sprite) {
    FreeSprites(&sprite, 0);
}

uint32_t SequenceNow(Game& game) {
    return game.platform.clock->MultimediaTime();
}

} // namespace kov
