// People who talk, and the animated things lying on the map (money drops, general items).
#include "render/Blit.h"
#include "world/MapObjects.h"
#include "world/ObjectEvents.h"
#include "world/PlayContext.h"
#include "world/World.h"

#include <algorithm>
#include <utility>

namespace kov {

namespace {

// A person's set of more than one frame is an idle loop (breathing, looking round): a frame lasts this many
// ticks, and each person starts the loop at a point of its own, so a crowd does not breathe in step.
constexpr int32_t kIdleTicks = 10;
constexpr int kActionButton = 2;

// Loads frames 0..15 of a set through the game's cache; answers how many of them are usable.
int32_t LoadFrames(PlayContext& play, std::array<TSprite, 16>& frames, const std::string& name) {
    if (!play.SpriteCache) return 0;
    const int count = play.SpriteCache->LoadSpriteSet(frames.data(), int(frames.size()) - 1, true, name);
    return std::clamp<int32_t>(count, 0, int32_t(frames.size()));
}

void ReleaseFrames(PlayContext& play, std::array<TSprite, 16>& frames, const std::string& name) {
    if (play.SpriteCache) play.SpriteCache->ReleaseSpriteSet(frames.data(), int(frames.size()) - 1, name);
}

bool ActionPressed(PlayContext& play) {
    // The newest queued key: during play nothing takes keys out of the queue, so the arrow keys of the
    // walk up to a person stand in front of the Space that asks him to talk.
    // The lift and talk key (Space unless the player chose another).
    return play.Controls.Queued(PlayAction::Lift, play.KeyBuffer.lastkey()) ||
           (play.Joystick && play.Joystick->ButtonDown(kActionButton));
}

} // namespace

tPerson::tPerson(PlayContext& play, uint16_t id_, int32_t x_, int32_t y_, std::string script_,
                 std::string spriteSet_, std::string talkFile_, int32_t talkNumber_)
    : script(std::move(script_)), spriteSet(std::move(spriteSet_)), talkFile(std::move(talkFile_)),
      talkNumber(talkNumber_), play_(play) {
    id = id_;
    x = x_;
    y = y_;
    frameCount = LoadFrames(play, frames, spriteSet);
    // Half the picture: the part the hero cannot walk into.
    width = frames[0].Width / 2;
    height = frames[0].Height / 2;
}

tPerson::~tPerson() {
    ReleaseFrames(play_, frames, spriteSet);
}

void tPerson::calc(PlayContext& play) {
    ++animCounter1;
    ++talkTimer;
    if (talkTimer <= 1 || !play.World) return;
    if (!ActionPressed(play)) return;

    // The hero may talk from anywhere on the whole picture, not only from the half he cannot enter.
    const int32_t blockWidth = width, blockHeight = height;
    width = frames[0].Width;
    height = frames[0].Height;
    bool heroNear = false;
    play.World->objects.ForEach([&](const tobj& object) {
        if (!heroNear && object.id == IdHero && object.Overlaps(*this)) heroNear = true;
    });
    width = blockWidth;
    height = blockHeight;
    if (!heroNear) return;

    // One press, one answer.
    if (play.Controls.Queued(PlayAction::Lift, play.KeyBuffer.lastkey())) play.KeyBuffer.ClearKey();
    play.World->variables.Assign(script);
    const std::string text = FetchTalkEntry(play, talkFile, talkNumber);
    if (!text.empty()) ShowTalk(play, text);
    talkTimer = 0;
}

void tPerson::TouchedByHero(PlayContext&, HeroTouch& hero) {
    const PixelRect heroBox = BoxRect(hero.Body());
    if (id == IdPerson) {
        if (BoxesOverlap(heroBox, BoxRect(*this))) hero.StepBack();
    } else if (id == IdSolidPerson) {
        // Solid in its central box only.
        const PixelRect centre{x - width / 2, y - height / 2, x + width / 2, y + height / 2};
        if (BoxesOverlap(heroBox, centre)) hero.StepBack();
    }
}

void tPerson::draw(PlayContext& play) {
    const int32_t screenX = x - play.ViewX;
    const int32_t screenY = y - play.ViewY;
    if (!OnScreen(play, screenX, screenY, width, height)) return;
    int32_t shown = 0;
    if (frameCount > 1) {
        const int32_t start = (x / 8 + y / 16) & 0xFFFF; // where in the loop this person begins
        shown = ((animCounter1 & 0x3FFFFFFF) / kIdleTicks + start) % frameCount;
    }
    DrawSprite(play.BackSprite, screenX, screenY, frames[size_t(shown)], true, BlitSourceKey);
}

tGeneralItem::tGeneralItem(PlayContext& play, uint16_t id_, int32_t x_, int32_t y_, int32_t kind_,
                           int32_t value_, std::string name_)
    : name(std::move(name_)), kind(kind_), value(value_), play_(play) {
    id = id_;
    x = x_;
    y = y_;
    frameCount = LoadFrames(play, frames, name);
    width = frames[0].Width / 2;
    height = frames[0].Height / 2;
}

tGeneralItem::~tGeneralItem() {
    ReleaseFrames(play_, frames, name);
}

void tGeneralItem::calc(PlayContext&) {
    ++frameTimer;
    if (frameTimer > frameCount) frameTimer = 0;
    width = frames[0].Width - 10;
    height = frames[0].Height - 10;
}

void tGeneralItem::TouchedByHero(PlayContext& play, HeroTouch& hero) {
    if (!activeFlag || !play.World) return;
    if (id == IdHealthItem)
        hero.Heal(value);
    else if (id == IdMoneyDrop)
        hero.AddGold(value);
    else
        return;
    activeFlag = 0;
    play.World->objects.MarkForRemoval(this);
    hero.PlayPanned(play, "objpick.wav");
}

void tGeneralItem::draw(PlayContext& play) {
    ++currentFrame;
    if (currentFrame >= frameCount) currentFrame = 0;
    const int32_t screenX = x - play.ViewX;
    const int32_t screenY = y - play.ViewY;
    if (!OnScreen(play, screenX, screenY, width, height)) return;
    DrawSprite(play.BackSprite, screenX, screenY, frames[size_t(currentFrame)], true, BlitSourceKey);
}

} // namespace kov
