/*
 * Puts a catalogue item on the map as an object. The constructor copies the record, stamps the map
 * position and the ".iteminfo" script name into it, and loads its animation frames from the sprite
 * cache; the destructor releases them under the same condition. On each tick, calc offers the item
 * to the hero when the hero object is a ResourceTaker. When the hero touches it, a chest goes
 * through OpenedBy and any other kind through TakenBy. Clearing activeFlag and marking the object
 * for removal makes each one act only once. draw cycles the frames and skips items that are off
 * screen.
 */
#include "items/Resource.h"

#include "render/Blit.h"
#include "render/SpriteCache.h"
#include "world/HeroTouch.h"
#include "world/MapObjects.h"
#include "world/ObjectEvents.h"
#include "world/PlayContext.h"
#include "world/Script.h"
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
    // With no sprite cache or no map sprite file, FrameCount is 0, so draw advances nothing
    // visible and returns before drawing.
    if (play.SpriteCache && !item.MapSpriteFile.empty())
        item.FrameCount =
            play.SpriteCache->LoadSpriteSet(frames.data(), kFrames - 1, true, item.MapSpriteFile);
    else
        item.FrameCount = 0;
    // When no frames were loaded, the sizes come from the value-initialised first slot of frames.
    frameWidth = frames[0].Width;
    frameHeight = frames[0].Height;
    width = frameWidth;
    height = frameHeight;
}

tResource::~tResource() {
    // Release uses the same condition and slot count as the load in the constructor, so a set is
    // released only where one could have been loaded.
    if (play_.SpriteCache && !item.MapSpriteFile.empty())
        play_.SpriteCache->ReleaseSpriteSet(frames.data(), kFrames - 1, item.MapSpriteFile);
}

void tResource::calc(PlayContext& play) {
    if (!play.World) return;
    tobj* hero = play.World->objects.FindById(IdHero);
    // Both the lookup and the found object's own id must be IdHero. A hero that is not a
    // ResourceTaker takes nothing.
    if (!hero || hero->id != IdHero) return;
    if (auto* taker = dynamic_cast<ResourceTaker*>(hero)) taker->TakeResource(play, *this);
}

void tResource::TouchedByHero(PlayContext& play, HeroTouch& hero) {
    if (id == IdChest)
        OpenedBy(play, hero);
    else
        TakenBy(play, hero);
}

void tResource::TakenBy(PlayContext& play, HeroTouch& hero) {
    // Offered both by the item itself and by the hero's own look round: taken once.
    if (!activeFlag) return;
    hero.ReceiveItem(play, item.ResourceName);
    if (!item.FileNameA.empty()) hero.PlayPanned(play, item.FileNameA);
    // An InfoFile of just ".iteminfo" comes from an empty ResourceName, so no item script runs for
    // it.
    if (!item.InfoFile.empty() && item.InfoFile != ".iteminfo" && play.World)
        play.World->RunItemScript(item.InfoFile);
    // The flag is cleared before the removal mark, so a second offer in the same tick stops at the
    // activeFlag check.
    activeFlag = 0;
    if (play.World) play.World->objects.MarkForRemoval(this);
}

void tResource::OpenedBy(PlayContext& play, HeroTouch& hero) {
    // A chest or a giving person: textA is the condition ("no key": none), textB the talk file and count
    // the entry of the words shown; the item's script gives what it holds.
    const TouchKeys keys = hero.Keys(play);
    if (!(keys.space || keys.ctrl || keys.button3) || !activeFlag || !play.World) return;
    tworld& world = *play.World;
    // "no key" opens without a check; any other textA is evaluated against the world's variables.
    const bool opens = textA == "no key" || script::ConditionHolds(textA, world.variables);
    // The talk entry is shown whether or not the chest opens, so a locked chest can say why.
    if (!textB.empty() && textB != "default") hero.ShowStatusMessage(FetchTalkEntry(play, textB, count));
    if (opens) {
        if (!item.InfoFile.empty() && item.InfoFile != ".iteminfo") world.RunItemScript(item.InfoFile);
        activeFlag = 0;
        world.objects.MarkForRemoval(this);
    }
    // TalkDone runs after every keyed attempt that passed the first check, opened or not.
    hero.TalkDone();
}

void tResource::draw(PlayContext& play) {
    // The index advances before the wrap check, so with FrameCount 3 it runs 1, 2, 0, 1 and so on.
    ++frameIndex;
    if (frameIndex >= item.FrameCount) frameIndex = 0;
    if (item.FrameCount <= 0) return;
    const int32_t screenX = x - play.ViewX;
    const int32_t screenY = y - play.ViewY;
    const int32_t screenW = int32_t(play.ScreenWidth), screenH = int32_t(play.ScreenHeight);
    // The test keeps a margin of one frame width and height beyond each screen edge before
    // skipping the draw.
    if (screenX < -frameWidth || screenX > screenW + frameWidth || screenY < -frameHeight ||
        screenY > screenH + frameHeight)
        return;
    DrawSprite(play.BackSprite, screenX, screenY, frames[size_t(frameIndex)], true, BlitSourceKey);
}

} // namespace kov
