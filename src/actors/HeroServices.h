// What level scripts ask of the hero (addhealth, addexp, givecash, intown), answered from the hero in
// the world's objects. Installed under the item services; every other command goes to the services it wraps.
#pragma once

#include "world/Script.h"

#include <memory>

namespace kov {

class HeroServices : public ScriptServices {
public:
    explicit HeroServices(std::unique_ptr<ScriptServices> next);

    // Hit points up by n, capped at the maximum.
    void AddHealth(Game& game, int32_t n) override;
    void AddExp(Game& game, int32_t n) override;
    // Gold up by n, kept to 16 bits as the purse holds it.
    void GiveCash(Game& game, int32_t n) override;
    void InTown(Game& game, bool inTown) override;

    void GiveItem(Game& game, const std::string& name, int32_t count) override {
        next_->GiveItem(game, name, count);
    }
    void LoseItem(Game& game, int32_t entry) override { next_->LoseItem(game, entry); }
    bool HasItems(Game& game, const std::vector<int32_t>& itemNumbers) override {
        return next_->HasItems(game, itemNumbers);
    }
    void LoadItemList(Game& game, const std::string& name) override { next_->LoadItemList(game, name); }
    void LoadMonsterList(Game& game, const std::string& name) override { next_->LoadMonsterList(game, name); }
    std::unique_ptr<tobj> CreateItem(Game& game, const ScriptArgs& args, bool popup) override {
        return next_->CreateItem(game, args, popup);
    }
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

private:
    std::unique_ptr<ScriptServices> next_;
};

// Wraps the game's script services in HeroServices; call before the item services are installed.
void InstallHeroServices(Game& game);

} // namespace kov
