/*
 * Supplies the monster side of the script services. It keeps the monster type catalogue loaded by
 * name and builds monsters or the boss when a script asks; other commands go to the wrapped
 * services. InstallMonsterServices wraps whatever services are installed, and MonsterServicesOf
 * finds the wrapper either on top or directly beneath ItemServices.
 */
#include "actors/MonsterServices.h"

#include "actors/Boss.h"
#include "io/Stuff.h"
#include "items/ItemServices.h"
#include "platform/Log.h"
#include "world/PlayContext.h"

namespace kov {

MonsterServices::MonsterServices(std::unique_ptr<ScriptServices> next)
    : ForwardingServices(std::move(next)) {}

void MonsterServices::LoadMonsterList(PlayContext& play, const std::string& name) {
    // The catalogue is emptied first, so a missing data archive leaves no monster types rather
    // than the previous list.
    Catalogue.resetlist();
    LoadedList = "Monsters\\" + name + ".mst";
    if (!play.DataArchive) {
        Logf("monster: no data archive for %s", LoadedList.c_str());
        return;
    }
    Catalogue.LoadList(*play.DataArchive, LoadedList);
}

tMonsterInfo MonsterServices::InfoFromArgs(const ScriptArgs& args, bool person) {
    tMonsterInfo info;
    info.typeName = args[1];
    info.x = args.Number(2);
    info.y = args.Number(3);
    if (!args[6].empty()) {
        info.hasTalk = 1;
        info.afterTalkScript = args[5];
        info.talkFile = args[6];
        info.talkNumber = info.firstTalk = args.Number(7);
        // Only a person gets a talk range and looping; other monsters use one entry, with first
        // and last equal.
        info.lastTalk = person ? args.Number(8) : info.firstTalk;
        info.talkLoops = person && args[9] == "true";
        // Someone who talks stands his ground.
        info.knockable = 0;
    }
    return info;
}

std::unique_ptr<tobj> MonsterServices::CreateMonster(PlayContext& play, const ScriptArgs& args, bool person,
                                                     bool popup) {
    const std::string name = args[1] + ".monster";
    const int entry = Catalogue.FindName(name);
    // An unknown type (FindName answers 0) creates nothing.
    if (!entry) return nullptr;
    auto monster = std::make_unique<tMonster>(play, InfoFromArgs(args, person), std::string());
    monster->LoadFromMemory(Catalogue.Description(entry), name);
    monster->popup = popup ? 1 : 0;
    return monster;
}

std::unique_ptr<tobj> MonsterServices::CreateBoss(PlayContext& play) {
    return std::make_unique<tBoss>(play);
}

void InstallMonsterServices(PlayContext& play) {
    // A second install finds the existing wrapper and does nothing.
    if (MonsterServicesOf(play)) return;
    play.Services = std::make_unique<MonsterServices>(std::move(play.Services));
}

MonsterServices* MonsterServicesOf(PlayContext& play) {
    if (auto* top = dynamic_cast<MonsterServices*>(play.Services.get())) return top;
    if (auto* items = dynamic_cast<ItemServices*>(play.Services.get()))
        return dynamic_cast<MonsterServices*>(&items->Next());
    return nullptr;
}

} // namespace kov
