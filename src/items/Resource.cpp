#include "items/Resource.h"

#include "render/Blit.h"
#include "render/SpriteCache.h"
#include "world/MapObjects.h"
#include "world/PlayContext.h"
#include "world/World.h"

namespace kov {

tResource::tResource(PlayContext& play, const tItemInformation& source, int32_t mapX_, int32_t mapY_)
    : item(source), mapX(mapX_), mapY(mapY_), play_(play) {
    item.MapX = mapX;
    item.MapY = mapY;
    item.InfoFile = item.ResourceName + ".iteminfo";
    x = mapX;
    y = mapY;
    id = uint16_t(item.Kind);
    number = uint16_t(item.ID);
    if (play.SpriteCache && !item.MapSpriteFile.empty())
        item.FrameCount =
            play.SpriteCache->LoadSpriteSet(frames.data(), kFrames - 1, true, item.MapSpriteFile);
    else
        item.FrameCount = 0;
    frameWidth = frames[0].Width;
    frameHeight = frames[0].Height;
    width = frameWidth;
    height = frameHeight;
}

tResource::~tResource() {
    if (play_.SpriteCache && !item.MapSpriteFile.empty())
        play_.SpriteCache->ReleaseSpriteSet(frames.data(), kFrames - 1, item.MapSpriteFile);
}

void tResource::calc(PlayContext& play) {
    if (!play.World) return;
    tobj* hero = play.World->objects.FindById(IdHero);
    if (!hero || hero->id != IdHero) return;
    if (auto* taker = dynamic_cast<ResourceTaker*>(hero)) taker->TakeResource(play, *this);
}

void tResource::draw(PlayContext& play) {
    ++frameIndex;
    if (frameIndex >= item.FrameCount) frameIndex = 0;
    if (item.FrameCount <= 0) return;
    const int32_t screenX = x - play.ViewX;
    const int32_t screenY = y - play.ViewY;
    const int32_t screenW = int32_t(play.ScreenWidth), screenH = int32_t(play.ScreenHeight);
    if (screenX < -frameWidth || screenX > screenW + frameWidth || screenY < -frameHeight ||
        screenY > screenH + frameHeight)
        return;
    DrawSprite(play.BackSprite, screenX, screenY, frames[size_t(frameIndex)], true, BlitSourceKey);
}

} // namespace kov
