// The hero's inventory, the screen "[INVENTORY]" of "Inventory.txt", opened in play with I or joystick
// button 2. Side buttons choose one of five pages: items and tools, magic, weapons and armour, status,
// options. A page's panels scroll in once the last page's panels have scrolled out. Clicking (or choosing
// by key or joystick) an item equips it through the hero; books, potions, magic, maps and ammunition are
// used at once: the inventory closes and the hero's item action starts. The option page switches music
// and sound effects; its controls and save buttons call the hooks OpenControls and OpenSave.
#pragma once

#include "gui/ActiveList.h"
#include "gui/Gui.h"
#include "items/ItemCatalogue.h"
#include "shell/GameMode.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kov {

struct Game;
class tPlayer;
class TButtonList;

// The message line for an item: its shown name padded to 22 characters, the bonus of armour ("DEF  +")
// or of swords and thrown tools ("STR  +") in 3 columns, then "   x" and the quantity in 2 columns.
std::string ItemMessageLine(const tItemInformation& item);

class Inventory {
public:
    enum class Page { None, Items, Magic, Weapons, Status, Options };

    // Loads the screen from the item archive and targets it at the back buffer (no screen: I does nothing).
    void Load(Game& game);
    // The same from another description file (a screen being written, a test's fixture).
    void Load(Game& game, const GuiFiles& files, const std::string& fileName);
    bool Exists() const { return InventoryScreen != nullptr; }
    TGUI* Screen() const { return InventoryScreen.get(); }

    // OpenInventory: over the running mode, with the lists built from the hero's items.
    void Open(Game& game, tItemmList& items, tPlayer& player);
    // One step of the InventoryTick mode.
    void Tick(Game& game);
    // CloseInventory: back to the mode it was opened over.
    void Close(Game& game);
    // Rebuilds every item list (the hero's items changed while it is open).
    void Refresh();

    // Called by the screen (OnEvent, OnScrollDone); acted on after the screen's update.
    void Event(const std::string& name, int32_t value, int32_t kind);
    void ScrollDone(const std::string& name, bool scrolledIn);

    // The option page's two further buttons; unset, they do nothing.
    std::function<void(Game&)> OpenControls; // CONTROLCONFIG
    std::function<void(Game&)> OpenSave;     // SAVEBUTTON

    bool IsOpen() const { return open_; }
    Page CurrentPage() const { return page_; }
    static const char* PageName(Page page);
    int32_t PendingPanels() const { return pendingPanels_; }
    const tItemInformation& LastUsedItem() const { return lastUsed_; }
    GameModeRef ReturnMode() const { return InventoryReturnMode; }

private:
    struct Raised {
        std::string name;
        int32_t value = 0;
        int32_t kind = 0;
    };

    void Act(Game& game, const Raised& event);
    void ChangePage(Game& game, Page page);
    void ClearPage();
    bool Moving() const;
    void SetMessage(const std::string& text);
    void SetMessageFrom(const char* variable);
    void SetOptionButtons(Game& game);
    void BuildLists(bool rebuild);
    void FillStatus();
    void ItemClicked(Game& game, const std::string& name);
    void StartItemAction();
    void ButtonClicked(Game& game, const std::string& name);
    TButtonList* List(const char* name) const;
    bool ExitButtonDown(const Game& game) const;
    tItemInformation* ItemOf(const std::string& buttonName) const;

    std::unique_ptr<TGUI> InventoryScreen;
    std::unique_ptr<TActiveList> panels_;
    TGUIVisObject* defaultActive_ = nullptr;
    tItemmList* items_ = nullptr;
    tPlayer* player_ = nullptr;
    Game* game_ = nullptr;
    GameModeRef InventoryReturnMode;
    tItemInformation lastUsed_;
    std::vector<Raised> raised_;
    int32_t pendingPanels_ = 0;
    Page page_ = Page::None;
    Page queuedPage_ = Page::None; // asked for while panels were still moving
    int32_t exitJoyButton_ = 0;   // the file's EXITJOYBUTTON
    bool exitButtonHeld_ = false; // still down from opening: it closes only after a release
    bool open_ = false;
    bool closeRequested_ = false;
};

// Mode procedure.
void InventoryTick(Game& game);

} // namespace kov
