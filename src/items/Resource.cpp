#include "items/Resource.h"

#include "render/Blit.h"
#include "render/SpriteCache.h"
#include "shell/Game.h"
#include "world/MapObjects.h"
#include "world/World.h"

namespace kov {

tResource::tResource(Game& game, const tItemInformation& source, int32_t mapX_, int32_t mapY_)
    : item(source), mapX(mapX_), mapY(mapY_), game_(game) {
    item.MapX = mapX;
    item.MapY = mapY;
    item.InfoFile = item.ResourceName + ".iteminfo";
    x = mapX;
    y = mapY;
    id = uint16_t(item.Kind);
    number = uint16_t(item.ID);
    if (game.SpriteCache && !item.MapSpriteFile.empty())
        item.FrameCount =
            game.SpriteCache->LoadSpriteSet(frames.data(), kFrames - 1, true, item.MapSpriteFile);
    else
        item.FrameCount = 0;
    frameWidth = frames[0].Width;
    frameHeight = frames[0].Height;
    width = frameWidth;
    height = frameHeight;
}

tResource::~tResource() {
    if (game_.SpriteCache && !item.MapSpriteFile.empty())
        game_.SpriteCache->ReleaseSpriteSet(frames.data(), kFrames - 1, item.MapSpriteFile);
}

void tResource::calc(Game& game) {
    if (!game.World) return;
    tobj* hero = game.World->objects.FindById(1);
    if (!hero || hero->id != 1) return;
    if (auto* taker = dynamic_cast<ResourceTaker*>(hero)) taker->TakeResource(game, *this);
}

void tResource::draw(Game& game) {
    ++frameIndex;
    if (frameIndex >= item.FrameCount) frameIndex = 0;
    if (item.FrameCount <= 0) return;
    const int32_t screenX = x - game.ViewX;
    const int32_t screenY = y - game.ViewY;
    const int32_t screenW = int32_t(game.ScreenWidth), screenH = int32_t(game.ScreenHeight);
    if (screenX < -frameWidth || screenX > screenW + frameWidth || screenY < -frameHeight ||
        screenY > screenH + frameHeight)
        return;
    DrawSprite(game.BackSprite, screenX, screenY, frames[size_t(frameIndex)], true, BlitSourceKey);
}

} // namespace kov
