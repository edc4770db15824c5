#include "actors/HeroServices.h"

#include "actors/Player.h"
#include "actors/PlayerActions.h"
#include "core/IntUtils.h"
#include "items/SavedGame.h"
#include "world/PlayContext.h"

#include <algorithm>

namespace kov {

HeroServices::HeroServices(std::unique_ptr<ScriptServices> next) : ForwardingServices(std::move(next)) {}

void HeroServices::AddHealth(PlayContext& play, int32_t n) {
    tPlayer* hero = FindHero(play);
    if (!hero) return;
    hero->Heal(n);
    // Taking him to 0 or below is a blow like a monster's: he is hit and, at 0, dies when the hit ends.
    // The hit starts at once: a change asked for between his steps would give way to his walk's own.
    if (n < 0 && hero->stats.hitPoints <= 0) {
        hero->stats.hitPoints = 0;
        const bool struck = hero->action == hero->HitAction || hero->action == hero->DeathAction;
        if (!hero->dead && hero->HitAction && !struck) {
            hero->LastAction = hero->action;
            hero->action = hero->HitAction;
            hero->NewAction = nullptr;
            hero->action->setup(play);
        }
    }
}

void HeroServices::AddExp(PlayContext& play, int32_t n) {
    if (tPlayer* hero = FindHero(play)) hero->stats.experience = SaturatingAdd(hero->stats.experience, n);
}

void HeroServices::GiveCash(PlayContext& play, int32_t n) {
    if (tPlayer* hero = FindHero(play)) hero->stats.gold = AddGoldCapped(hero->stats.gold, n);
}

void HeroServices::InTown(PlayContext& play, bool inTown) {
    if (tPlayer* hero = FindHero(play)) hero->inTown = inTown;
}

void InstallHeroServices(PlayContext& play) {
    if (dynamic_cast<HeroServices*>(play.Services.get())) return;
    play.Services = std::make_unique<HeroServices>(std::move(play.Services));
}

} // namespace kov
