// What level scripts ask of the hero (addhealth, addexp, givecash, intown), answered from the hero in
// the world's objects. Installed under the item services; every other command goes to the services it wraps.
#pragma once

#include "world/Script.h"

#include <memory>

namespace kov {

class HeroServices : public ForwardingServices {
public:
    explicit HeroServices(std::unique_ptr<ScriptServices> next);

    // Hit points up by n, capped at the maximum.
    void AddHealth(PlayContext& play, int32_t n) override;
    void AddExp(PlayContext& play, int32_t n) override;
    // Gold up by n, kept to 16 bits as the purse holds it.
    void GiveCash(PlayContext& play, int32_t n) override;
    void InTown(PlayContext& play, bool inTown) override;
};

// Wraps the game's script services in HeroServices; call before the item services are installed.
void InstallHeroServices(PlayContext& play);

} // namespace kov
