// The item commands of level scripts (giveitem, loseitem, ifhaveitem, itemlist, item kinds of createobj
// and itempopup) and the game's item catalogue. Installed over the game's script services at start; every
// other command is passed on to the services it wraps.
#pragma once

#include "actors/PlayerStats.h"
#include "items/ItemCatalogue.h"
#include "world/Script.h"

#include <functional>
#include <memory>

namespace kov {

class ItemServices : public ScriptServices {
public:
    explicit ItemServices(std::unique_ptr<ScriptServices> next);

    // The catalogue: every item the current level, its shops and scripts may use.
    tItemmList Catalogue;
    std::string LoadedList; // the list file last loaded ("" before the first)
    // The hero's statistics; by default the object with id 1 when it is a PlayerStatsOwner.
    std::function<PlayerStats*(Game&)> HeroStats;

    void GiveItem(Game& game, const std::string& name, int32_t count) override;
    // Takes the item with that number out of the inventory entirely, and out of the equipment.
    void LoseItem(Game& game, int32_t itemNumber) override;
    bool HasItems(Game& game, const std::vector<int32_t>& itemNumbers) override;
    void LoadItemList(Game& game, const std::string& name) override;
    std::unique_ptr<tobj> CreateItem(Game& game, const ScriptArgs& args, bool popup) override;

    // Everything else goes to the wrapped services.
    void AddHealth(Game& game, int32_t n) override { next_->AddHealth(game, n); }
    void AddExp(Game& game, int32_t n) override { next_->AddExp(game, n); }
    void GiveCash(Game& game, int32_t n) override { next_->GiveCash(game, n); }
    void InTown(Game& game, bool inTown) override { next_->InTown(game, inTown); }
    void LoadMonsterList(Game& game, const std::string& name) override { next_->LoadMonsterList(game, name); }
    std::unique_ptr<tobj> CreateMonster(Game& game, const ScriptArgs& args, bool person,
                                        bool popup) override {
        return next_->CreateMonster(game, args, person, popup);
    }
    std::unique_ptr<tobj> CreateBoss(Game& game) override { return next_->CreateBoss(game); }
    void DisplayTypeText(Game& game, const std::string& text) override { next_->DisplayTypeText(game, text); }
    void DisplayBook(Game& game, const std::string& name, int32_t page,
                     const std::array<int32_t, 6>& values) override {
        next_->DisplayBook(game, name, page, values);
    }
    void ExecuteBuySell(Game& game) override { next_->ExecuteBuySell(game); }

    ScriptServices& Next() { return *next_; }

private:
    PlayerStats* Hero(Game& game);
    std::unique_ptr<ScriptServices> next_;
};

// Wraps the game's script services in ItemServices (once; a second call does nothing).
void InstallItemServices(Game& game);
// The game's item catalogue, or nullptr before InstallItemServices.
tItemmList* ItemCatalogueOf(Game& game);
ItemServices* ItemServicesOf(Game& game);

} // namespace kov
