// The monster commands of level scripts (monsterlist, createmonster, createperson and monsterpopup with a
// monster type) and the game's monster type list. Installed over the hero's services and under the item
// services; every other command is passed on to the services it wraps.
#pragma once

#include "actors/Monster.h"
#include "world/Script.h"

#include <functional>
#include <memory>

namespace kov {

class MonsterServices : public ScriptServices {
public:
    explicit MonsterServices(std::unique_ptr<ScriptServices> next);

    TMonstList Catalogue;
    std::string LoadedList; // "Monsters\" + name + ".mst" last loaded
    // The candle seller's trade, opened after a conversation with him (the dialogue display fills it in).
    std::function<void(Game&, tMonster&)> OpenCandleTrade;

    void LoadMonsterList(Game& game, const std::string& name) override;
    // args: kind, name, x, y, (ignored), after-talk script, talk file, talk number; with person also the
    // last talk number (8) and "true" for talk that starts again (9). The talk values count only with a
    // talk file.
    std::unique_ptr<tobj> CreateMonster(Game& game, const ScriptArgs& args, bool person, bool popup) override;
    // The info record a script's arguments describe.
    static tMonsterInfo InfoFromArgs(const ScriptArgs& args, bool person);

    void AddHealth(Game& game, int32_t n) override { next_->AddHealth(game, n); }
    void AddExp(Game& game, int32_t n) override { next_->AddExp(game, n); }
    void GiveCash(Game& game, int32_t n) override { next_->GiveCash(game, n); }
    void InTown(Game& game, bool inTown) override { next_->InTown(game, inTown); }
    void GiveItem(Game& game, const std::string& name, int32_t count) override {
        next_->GiveItem(game, name, count);
    }
    void LoseItem(Game& game, int32_t entry) override { next_->LoseItem(game, entry); }
    bool HasItems(Game& game, const std::vector<int32_t>& itemNumbers) override {
        return next_->HasItems(game, itemNumbers);
    }
    void LoadItemList(Game& game, const std::string& name) override { next_->LoadItemList(game, name); }
    std::unique_ptr<tobj> CreateItem(Game& game, const ScriptArgs& args, bool popup) override {
        return next_->CreateItem(game, args, popup);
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
    std::unique_ptr<ScriptServices> next_;
};

// Wraps the game's script services in MonsterServices (once). Call after the hero's services and before
// the item services, which must stay outermost.
void InstallMonsterServices(Game& game);
// The game's monster services (outermost or just under the item services), or nullptr.
MonsterServices* MonsterServicesOf(Game& game);

} // namespace kov
