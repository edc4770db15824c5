// Hit fields and the invisible trigger fields (warps, conditional warps, talk triggers).
#include "world/MapObjects.h"
#include "world/World.h"

#include "world/PlayContext.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace kov {

namespace {

// Width and height are the rectangle's extent, the centre its top-left corner plus half of that. Reversed
// corners are put in order first, so the field covers the rectangle the script named.
void SetFromRect(tobj& object, const TriggerRect& rect) {
    object.width = std::abs(rect.right - rect.left);
    object.height = std::abs(rect.bottom - rect.top);
    object.x = std::min(rect.left, rect.right) + object.width / 2;
    object.y = std::min(rect.top, rect.bottom) + object.height / 2;
}

} // namespace

bool OnScreen(const PlayContext& play, int32_t screenX, int32_t screenY, int32_t width, int32_t height) {
    return screenX >= -width && screenX <= play.BackSprite.Width + width && screenY >= -height &&
           screenY <= play.BackSprite.Height + height;
}

tField::tField(uint16_t id_, int32_t x_, int32_t y_, int32_t width_, int32_t height_, int32_t lifetime_,
               int32_t value_, const tobj* owner_)
    : lifetime(lifetime_), value(value_), owner(owner_) {
    id = id_;
    x = x_;
    y = y_;
    width = width_;
    height = height_;
}

void tField::calc(PlayContext& play) {
    --lifetime;
    if (lifetime < 0 && play.World) play.World->objects.MarkForRemoval(this);
}

tWarpField::tWarpField(uint16_t id_, uint16_t number_, const TriggerRect& rect, std::string text_,
                       std::string script_, int32_t arrivalX_, int32_t arrivalY_)
    : text(std::move(text_)), script(std::move(script_)), arrivalX(arrivalX_), arrivalY(arrivalY_),
      warpNumber(number_) {
    id = id_;
    SetFromRect(*this, rect);
}

tConditionWarpField::tConditionWarpField(uint16_t id_, uint16_t number_, const TriggerRect& rect,
                                         std::string text_, std::string script_, int32_t arrivalX_,
                                         int32_t arrivalY_, std::string condition_)
    : tWarpField(id_, number_, rect, std::move(text_), std::move(script_), arrivalX_, arrivalY_),
      condition(std::move(condition_)) {}

tConditionTalk::tConditionTalk(const TriggerRect& rect, std::string textA_, std::string textB_,
                               std::string textC_, int32_t talkNumber_)
    : textA(std::move(textA_)), textB(std::move(textB_)), textC(std::move(textC_)), talkNumber(talkNumber_) {
    id = IdConditionTalk;
    SetFromRect(*this, rect);
}

} // namespace kov
