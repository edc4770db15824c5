#include "actors/HeroServices.h"

#include "actors/Player.h"
#include "shell/Game.h"

#include <algorithm>

namespace kov {

HeroServices::HeroServices(std::unique_ptr<ScriptServices> next) : ForwardingServices(std::move(next)) {}

void HeroServices::AddHealth(Game& game, int32_t n) {
    if (tPlayer* hero = FindHero(game)) hero->Heal(n);
}

void HeroServices::AddExp(Game& game, int32_t n) {
    if (tPlayer* hero = FindHero(game)) hero->stats.experience += n;
}

void HeroServices::GiveCash(Game& game, int32_t n) {
    if (tPlayer* hero = FindHero(game)) hero->stats.gold = uint16_t(hero->stats.gold + n);
}

void HeroServices::InTown(Game& game, bool inTown) {
    if (tPlayer* hero = FindHero(game)) hero->inTown = inTown;
}

void InstallHeroServices(Game& game) {
    if (dynamic_cast<HeroServices*>(game.Services.get())) return;
    game.Services = std::make_unique<HeroServices>(std::move(game.Services));
}

} // namespace kov
