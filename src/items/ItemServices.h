// The item commands of level scripts (giveitem, loseitem, ifhaveitem, itemlist, item kinds of createobj
// and itempopup) and the game's item catalogue. Installed over the game's script services at start; every
// other command is passed on to the services it wraps.
#pragma once

#include "items/ItemCatalogue.h"
#include "items/PlayerStats.h"
#include "world/Script.h"

#include <functional>
#include <memory>

namespace kov {

class ItemServices : public ForwardingServices {
public:
    explicit ItemServices(std::unique_ptr<ScriptServices> next);

    // The catalogue: every item the current level, its shops and scripts may use.
    tItemmList Catalogue;
    std::string LoadedList; // the list file last loaded ("" before the first)
    // The hero's statistics; by default the object with id 1 when it is a PlayerStatsOwner.
    std::function<PlayerStats*(PlayContext&)> HeroStats;
    // The shop screen, opened by "executebuysell" (the shell fills it in; unset, the command only logs).
    std::function<void(PlayContext&)> OpenShop;

    void GiveItem(PlayContext& play, const std::string& name, int32_t count) override;
    // Takes inventory entry n (0 = the head, the item got last) out entirely, and out of the equipment.
    void LoseItem(PlayContext& play, int32_t entry) override;
    bool HasItems(PlayContext& play, const std::vector<int32_t>& itemNumbers) override;
    void LoadItemList(PlayContext& play, const std::string& name) override;
    std::unique_ptr<tobj> CreateItem(PlayContext& play, const ScriptArgs& args, bool popup) override;
    void ExecuteBuySell(PlayContext& play) override;

private:
    PlayerStats* Hero(PlayContext& play);
};

// Wraps the game's script services in ItemServices (once; a second call does nothing).
void InstallItemServices(PlayContext& play);
// The game's item catalogue, or nullptr before InstallItemServices.
tItemmList* ItemCatalogueOf(PlayContext& play);
ItemServices* ItemServicesOf(PlayContext& play);

} // namespace kov
