/*
 * Implements the item commands of level scripts as one link in a chain of script services:
 * ItemServices wraps the services it is given and handles giveitem, loseitem, ifhaveitem,
 * itemlist, item creation and the shop, while ForwardingServices passes every other command on.
 * The commands reach the hero's PlayerStats through Hero, which uses the HeroStats hook when it is
 * set and otherwise looks up the world object with IdHero. LoadItemList fills Catalogue, and
 * GiveItem and CreateItem read from it. ItemServicesOf and ItemCatalogueOf find nothing until
 * InstallItemServices has run.
 */
#include "items/ItemServices.h"

#include "items/PlayerStatus.h"
#include "items/Resource.h"
#include "platform/Log.h"
#include "world/MapObjects.h"
#include "world/PlayContext.h"
#include "world/World.h"

namespace kov {

ItemServices::ItemServices(std::unique_ptr<ScriptServices> next)
    : ForwardingServices(std::move(next)) {}

// The HeroStats hook takes priority. Otherwise the hero object counts only when it implements
// PlayerStatsOwner, so a missing world or an object of another class yields nullptr, and every
// caller then does nothing.
PlayerStats* ItemServices::Hero(PlayContext& play) {
    if (HeroStats) return HeroStats(play);
    if (!play.World) return nullptr;
    auto* owner = dynamic_cast<PlayerStatsOwner*>(play.World->objects.FindById(IdHero));
    return owner ? &owner->Stats() : nullptr;
}

// Only a missing hero is logged here; GetItem drops a name the catalogue does not hold without any
// message.
void ItemServices::GiveItem(PlayContext& play, const std::string& name, int32_t count) {
    PlayerStats* hero = Hero(play);
    if (!hero) {
        Logf("script: giveitem %s with no hero", name.c_str());
        return;
    }
    GetItem(*hero, Catalogue, name, count);
}

void ItemServices::LoseItem(PlayContext& play, int32_t entry) {
    PlayerStats* hero = Hero(play);
    if (!hero) return;
    // Entry 0 is the head of the inventory, the item got last.
    const tItemInformation* lost = hero->PlayerResourceList.GetNode(entry);
    if (!lost) {
        Logf("script: loseitem %d: the inventory has no such entry", int(entry));
        return;
    }
    // The ID is copied before removal because lost points into the list's storage, and RemoveItem
    // may erase that record.
    const uint16_t itemNumber = uint16_t(lost->ID);
    // A delta of 0 with removeAll set takes the whole stack out, whatever its quantity.
    hero->PlayerResourceList.RemoveItem(itemNumber, 0, true);
    // An item that is gone cannot stay equipped (a lost key would still open doors).
    for (size_t slot = 0; slot < hero->equipment.numbers.size(); ++slot)
        if (hero->equipment.numbers[slot] == uint16_t(itemNumber)) EquipItemRemoved(*hero, EquipSlot(slot));
}

// An empty list answers false, not true. Every number must be present, and each is cut to 16 bits
// before the lookup.
bool ItemServices::HasItems(PlayContext& play, const std::vector<int32_t>& itemNumbers) {
    PlayerStats* hero = Hero(play);
    if (!hero || itemNumbers.empty()) return false;
    for (int32_t number : itemNumbers)
        if (!hero->PlayerResourceList.FindItem(uint16_t(number))) return false;
    return true;
}

void ItemServices::LoadItemList(PlayContext& play, const std::string& name) {
    // The catalogue is reset first so that items of the previous list do not linger. For example,
    // name "shop1" loads "Items\\shop1.res", and each damaged item file then gets its own message.
    Catalogue.ResetList();
    LoadedList = "Items\\" + name + ".res";
    Catalogue.LoadList(play.dataDir, LoadedList);
    for (const std::string& file : Catalogue.DamagedFiles)
        play.ShowMessage("Error reading from item file " + file);
}

std::unique_ptr<tobj> ItemServices::CreateItem(PlayContext& play, const ScriptArgs& args, bool popup) {
    (void)popup; // the interpreter decides whether the object is placed now or with the next level
    tItemInformation item;
    // args[1] is the catalogue key; an unknown key makes no object. The found record and args 2
    // and 3 go to tResource's constructor, and args 4 to 6 set its texts and count.
    if (!Catalogue.FindResource(args[1], item)) return nullptr;
    auto resource = std::make_unique<tResource>(play, item, args.Number(2), args.Number(3));
    resource->textA = args[4];
    resource->textB = args[5];
    resource->count = args.Number(6, 1);
    return resource;
}

// The shell's shop screen is used when it is set; otherwise the wrapped services handle the
// command.
void ItemServices::ExecuteBuySell(PlayContext& play) {
    if (OpenShop)
        OpenShop(play);
    else
        ForwardingServices::ExecuteBuySell(play);
}

// Only the outermost services are checked, so a second call while ItemServices is on top adds no
// second wrapper with its own empty catalogue.
void InstallItemServices(PlayContext& play) {
    if (ItemServicesOf(play)) return;
    play.Services = std::make_unique<ItemServices>(std::move(play.Services));
}

ItemServices* ItemServicesOf(PlayContext& play) {
    return dynamic_cast<ItemServices*>(play.Services.get());
}

// This is the catalogue of the outermost services, so it is null when another wrapper sits above
// ItemServices.
tItemmList* ItemCatalogueOf(PlayContext& play) {
    ItemServices* services = ItemServicesOf(play);
    return services ? &services->Catalogue : nullptr;
}

} // namespace kov
