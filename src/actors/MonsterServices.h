// The monster commands of level scripts (monsterlist, createmonster, createperson and monsterpopup with a
// monster type) and the game's monster type list. Installed over the hero's services and under the item
// services; every other command is passed on to the services it wraps.
#pragma once

#include "actors/Monster.h"
#include "world/Script.h"

#include <functional>
#include <memory>

namespace kov {

class MonsterServices : public ForwardingServices {
public:
    explicit MonsterServices(std::unique_ptr<ScriptServices> next);

    TMonstList Catalogue;
    std::string LoadedList; // "Monsters\" + name + ".mst" last loaded
    // The candle seller's trade, opened after a conversation with him (the dialogue display fills it in).
    std::function<void(PlayContext&, tMonster&)> OpenCandleTrade;

    void LoadMonsterList(PlayContext& play, const std::string& name) override;
    // args: kind, name, x, y, (ignored), after-talk script, talk file, talk number; with person also the
    // last talk number (8) and "true" for talk that starts again (9). The talk values count only with a
    // talk file.
    std::unique_ptr<tobj> CreateMonster(PlayContext& play, const ScriptArgs& args, bool person,
                                        bool popup) override;
    // Ostmaril, at his place in the arena.
    std::unique_ptr<tobj> CreateBoss(PlayContext& play) override;
    // The info record a script's arguments describe.
    static tMonsterInfo InfoFromArgs(const ScriptArgs& args, bool person);
};

// Wraps the game's script services in MonsterServices (once). Call after the hero's services and before
// the item services, which must stay outermost.
void InstallMonsterServices(PlayContext& play);
// The game's monster services (outermost or just under the item services), or nullptr.
MonsterServices* MonsterServicesOf(PlayContext& play);

} // namespace kov
