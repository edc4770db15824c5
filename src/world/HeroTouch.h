// What a map object may do to the hero who touches it. Each kind of object says in its own
// tobj::TouchedByHero what a touch does (a warp changes the level, gold adds to his purse, a trap hurts);
// the hero implements this interface and only asks every object he overlaps to act on him.
#pragma once

#include <cstdint>
#include <string>

namespace kov {

struct PlayContext;
class tobj;

// The keys a touch reads: Space, Ctrl, Shift and joystick button 3.
struct TouchKeys {
    bool space = false, ctrl = false, shift = false, button3 = false;
};
// As the keyboard and joystick say now.
TouchKeys ReadTouchKeys(const PlayContext& play);

class HeroTouch {
public:
    virtual ~HeroTouch() = default;

    // The hero as a map object: position, box, flags (the level's traveller on a warp).
    virtual tobj& Body() = 0;
    // Blows reach him (he is not just hurt or dying), and he is not in the air over a ledge.
    virtual bool Vulnerable() const = 0;
    virtual bool Leaping() const = 0;
    // The keys he holds this tick, for the touches that answer a key.
    virtual TouchKeys Keys(const PlayContext& play) const = 0;

    // A monster's stroke: he remembers who struck, starts the hurt action and loses amount after armour.
    virtual void StruckBy(PlayContext& play, const tobj& stroke, int32_t amount) = 0;
    // A shot: amount after armour, the hurt action, and death at 0.
    virtual void ShotFor(PlayContext& play, int32_t amount) = 0;
    // A trap: he remembers it, starts the hurt action and loses amount as it is; death at 0 or below.
    virtual void TrappedBy(PlayContext& play, const tobj& trap, int32_t amount) = 0;

    // Hit points up by amount, capped at the maximum.
    virtual void Heal(int32_t amount) = 0;
    // Gold up by amount (the purse is 16 bits and wraps).
    virtual void AddGold(int32_t amount) = 0;
    // One of the named catalogue item into the inventory.
    virtual void ReceiveItem(PlayContext& play, const std::string& name) = 0;
    // The number of the equipped item (0: none), and whether the inventory holds an item number.
    virtual uint16_t EquippedItem() const = 0;
    virtual bool Carries(uint16_t itemNumber) const = 0;

    virtual void ShowStatusMessage(const std::string& text) = 0;
    // A sound panned by his place on the screen, when sound effects are on.
    virtual void PlayPanned(PlayContext& play, const std::string& sound) = 0;
    virtual void PlayFilm(PlayContext& play, const std::string& fileName) = 0;
    virtual void StartEnding(PlayContext& play) = 0;
    // After a talk or an opened chest: he stands, the action keys are let go and his actions run again.
    virtual void TalkDone() = 0;
    // This tick's step is undone: he stands where the tick began.
    virtual void StepBack() = 0;

    // A giver pays once a touch: he stands on one this tick; the latch is set while he stays on it.
    virtual void StandsOnGiver() = 0;
    virtual bool TouchLatched() const = 0;
    virtual void LatchTouch() = 0;
    // A film field plays as he steps onto it: true when he was not on this one last tick.
    virtual bool StepsOnto(const tobj& field) = 0;
};
} // namespace kov
