// The level script language: level headers (name + ".lvl"), "init.lvl" and the ".readlevel" scripts the
// hero sets off. Line by line: header keys, variable assignments, conditional blocks and commands that
// create map objects or ask other parts of the game (the hero, items, monsters, dialogue, the shop) to act.
#pragma once

#include "world/World.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kov {

struct PlayContext;
class tobj;

// The parsed arguments of a command: at most 13, trimmed and lower-cased.
struct ScriptArgs {
    static constexpr int kMax = 13;
    std::array<std::string, kMax> values;
    int count = 0;

    // Argument i, or "" beyond the ones given.
    const std::string& operator[](int i) const;
    // Argument i as a number, or fallback when it is not one.
    int32_t Number(int i, int32_t fallback = 0) const;
};

// What scripts ask of the parts of the game that are not the world's: the hero's numbers and inventory,
// the item and monster catalogues, dialogue, books and the shop, and the boss. This default does nothing
// but write one log line per call naming the command; the hero, items, monsters, dialogue and shop
// replace the methods they own.
class ScriptServices {
public:
    virtual ~ScriptServices() = default;

    // Hero.
    virtual void AddHealth(PlayContext& play, int32_t n);
    virtual void AddExp(PlayContext& play, int32_t n);
    virtual void GiveCash(PlayContext& play, int32_t n);
    virtual void InTown(PlayContext& play, bool inTown);
    // Inventory.
    virtual void GiveItem(PlayContext& play, const std::string& name, int32_t count);
    virtual void LoseItem(PlayContext& play, int32_t entry);
    // Whether the hero holds every listed catalogue item (the list is never empty).
    virtual bool HasItems(PlayContext& play, const std::vector<int32_t>& itemNumbers);
    // Catalogues: reset and load "Items\" + name + ".res" / "Monsters\" + name + ".mst".
    virtual void LoadItemList(PlayContext& play, const std::string& name);
    virtual void LoadMonsterList(PlayContext& play, const std::string& name);
    // A catalogue item lying at (x, y) when the item catalogue holds args[1] (args[0] is the kind word of
    // createobj or createitem): name, x, y, text, text, count. nullptr otherwise.
    virtual std::unique_ptr<tobj> CreateItem(PlayContext& play, const ScriptArgs& args, bool popup);
    // A monster when the monster catalogue holds args[1] + ".monster": name, x, y, (ignored), text a,
    // text b, number; with person also a number (args[8]) and a flag (args[9]). nullptr otherwise.
    virtual std::unique_ptr<tobj> CreateMonster(PlayContext& play, const ScriptArgs& args, bool person,
                                                bool popup);
    virtual std::unique_ptr<tobj> CreateBoss(PlayContext& play);
    // Dialogue, books and the shop.
    virtual void DisplayTypeText(PlayContext& play, const std::string& text);
    virtual void DisplayBook(PlayContext& play, const std::string& name, int32_t page,
                             const std::array<int32_t, 6>& values);
    virtual void ExecuteBuySell(PlayContext& play);
};

// Services that answer some commands themselves and pass every other one to the services they wrap
// (the hero, monster and item services are layered this way).
class ForwardingServices : public ScriptServices {
public:
    explicit ForwardingServices(std::unique_ptr<ScriptServices> next)
        : next_(next ? std::move(next) : std::make_unique<ScriptServices>()) {}

    void AddHealth(PlayContext& play, int32_t n) override { next_->AddHealth(play, n); }
    void AddExp(PlayContext& play, int32_t n) override { next_->AddExp(play, n); }
    void GiveCash(PlayContext& play, int32_t n) override { next_->GiveCash(play, n); }
    void InTown(PlayContext& play, bool inTown) override { next_->InTown(play, inTown); }
    void GiveItem(PlayContext& play, const std::string& name, int32_t count) override {
        next_->GiveItem(play, name, count);
    }
    void LoseItem(PlayContext& play, int32_t entry) override { next_->LoseItem(play, entry); }
    bool HasItems(PlayContext& play, const std::vector<int32_t>& itemNumbers) override {
        return next_->HasItems(play, itemNumbers);
    }
    void LoadItemList(PlayContext& play, const std::string& name) override {
        next_->LoadItemList(play, name);
    }
    void LoadMonsterList(PlayContext& play, const std::string& name) override {
        next_->LoadMonsterList(play, name);
    }
    std::unique_ptr<tobj> CreateItem(PlayContext& play, const ScriptArgs& args, bool popup) override {
        return next_->CreateItem(play, args, popup);
    }
    std::unique_ptr<tobj> CreateMonster(PlayContext& play, const ScriptArgs& args, bool person,
                                        bool popup) override {
        return next_->CreateMonster(play, args, person, popup);
    }
    std::unique_ptr<tobj> CreateBoss(PlayContext& play) override { return next_->CreateBoss(play); }
    void DisplayTypeText(PlayContext& play, const std::string& text) override {
        next_->DisplayTypeText(play, text);
    }
    void DisplayBook(PlayContext& play, const std::string& name, int32_t page,
                     const std::array<int32_t, 6>& values) override {
        next_->DisplayBook(play, name, page, values);
    }
    void ExecuteBuySell(PlayContext& play) override { next_->ExecuteBuySell(play); }

    ScriptServices& Next() { return *next_; }

protected:
    std::unique_ptr<ScriptServices> next_;
};

// Runs a script file of the data archive (read in memory) with the given level info, variables and
// objects. A missing script does nothing.
void RunLevelScript(PlayContext& play, const std::string& fileName, TLevelInfo& info, tvarlist& variables,
                    tobjlist& objects);
// The same over text already in memory (name is used in log lines).
void RunLevelScriptText(PlayContext& play, std::string_view text, const std::string& name, TLevelInfo& info,
                        tvarlist& variables, tobjlist& objects);

// Pieces of the language, for the interpreter and its tests.
namespace script {

// Cuts the comment after the first ";" and trims blanks and control characters at both ends.
std::string CleanLine(std::string_view line);
// Whether line starts with keyword followed by a space or "(" (case-sensitive).
bool StartsWithKeyword(std::string_view line, std::string_view keyword);
// The argument tokenizer of commands.
ScriptArgs Tokenize(std::string_view line);
// The condition of an "if" line against the variables.
bool Condition(std::string_view line, const tvarlist& variables);
// A condition text "name = value" against the variables: same kind and equal value.
bool ConditionHolds(std::string_view assignment, const tvarlist& variables);

} // namespace script

} // namespace kov
