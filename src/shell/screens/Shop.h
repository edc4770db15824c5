// The shop, the screen "[BUYSELL]" of "buysell.txt", opened over the play by the level script command
// "executebuysell". The hero buys from the current item catalogue and sells from his inventory, one piece
// per confirmation, at the item's BuyPrice or SellPrice; items marked NoTrade are in neither list.
//
// SIDEBUTTONS (BUY, SELL) is always shown; the pages (BUYFRAME + BUYICONS, SELLFRAME + SELLICONS) and the
// confirmation panels (BUYCONFIRMFRAME + BUYYESNOBUTTONS, SELLCONFIRMFRAME + SELLYESNOBUTTONS,
// NOTENOUGHMONEY + OKBUTTON) come and go through a panel set: a new page comes in once the old one has
// scrolled out. PRICE shows the price of the item under the cursor, TEXTMESSAGE its name and bonus,
// PLAYERMONEY the hero's gold. The end key of SIDEBUTTONS, the exit key and a click on nothing close it.
#pragma once

#include "gui/ActiveList.h"
#include "gui/Gui.h"
#include "shell/GameMode.h"

#include <memory>
#include <string>
#include <vector>

namespace kov {

struct Game;
struct PlayerStats;
struct tItemInformation;
class tItemmList;
class tPlayer;

class Shop {
public:
    // Loads the screen from the item archive and targets it at the back buffer (no screen: the shop
    // does not open).
    void Load(Game& game);
    bool Exists() const { return screen_ != nullptr; }
    TGUI* Screen() const { return screen_.get(); }

    // OpenShop: opens the shop over the running mode; the hero sells from heroItems and buys from
    // shopList (the current level's item catalogue).
    void Open(Game& game, tItemmList& heroItems, const tItemmList& shopList, tPlayer& hero);
    // RefreshShop: both lists rebuilt from the catalogue and the inventory, the hero's gold shown.
    void Refresh();
    // One step of the ShopTick mode.
    void Tick(Game& game);
    // CloseShop.
    void Close(Game& game);

    bool IsOpen() const { return open_; }
    bool BuyMode() const { return BuyMode_; }
    bool SellMode() const { return SellMode_; }
    int PendingPanels() const { return PendingPanels_; }
    const std::string& ChosenButton() const { return ChosenButton_; }
    // Whether the panel set holds that object (the page or panel now shown or coming).
    bool Showing(const std::string& name) const { return panels_ && panels_->Contains(name); }
    GameModeRef ReturnMode() const { return returnMode_; }

private:
    struct Event {
        std::string name;
        int32_t value = 0;
        int32_t kind = 0;
    };

    // ShopEvent and ShopScrollDone: events are kept while the screen updates and acted on after it, so a
    // list is never rebuilt or the screen stopped inside its own Control.
    void Act(Game& game, const Event& event);
    void ScrollDone(const std::string& name, bool scrolledIn);
    void PageChange(std::initializer_list<const char*> objects, const char* active);
    void ShowMessage(const char* variable);
    void PointedAt(const std::string& buttonName);
    void Chosen(const std::string& buttonName);
    void BuyChosen();
    void SellChosen();
    void SetText(const char* box, const std::string& text);
    void DisableActiveList();
    void FillList(const char* listName, const tItemmList& items);

    std::unique_ptr<TGUI> screen_;
    std::unique_ptr<TActiveList> panels_;
    TGUIVisObject* defaultActive_ = nullptr;
    tItemmList* heroItems_ = nullptr;
    const tItemmList* shopList_ = nullptr;
    tPlayer* hero_ = nullptr;
    GameModeRef returnMode_;
    std::vector<Event> events_;
    std::string ChosenButton_;
    int PendingPanels_ = 0;
    bool BuyMode_ = false;
    bool SellMode_ = false;
    bool open_ = false;
    bool closeRequested_ = false;
};

// The text the message line shows for an item under the cursor: the name, and for armour, shields and
// helmets (kinds 20, 24, 33) the name padded to 26 characters and "DEF  +" with the defence bonus, for
// swords and bows (27, 28) "STR  +" with the strength bonus, each in 2 columns.
std::string ShopItemLine(const tItemInformation& item);
// The item number a button of an item list carries: the digits before "ID" ("152ID0|Red Potion" is 152);
// -1 for a name that does not begin with them (a named button such as SIDEBUTTONS).
int32_t ItemIdOfButton(const std::string& name);
// A box's Parameter followed by the number right-aligned in 6 columns ("GOLD" + "    30").
std::string ShopAmount(const std::string& parameter, int32_t amount);

// Mode procedure.
void ShopTick(Game& game);

} // namespace kov
