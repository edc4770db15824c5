/*
 * Runs the inventory screen, the "[INVENTORY]" screen of its description file, opened over the
 * running mode. Load builds the screen once and hooks its events; Open fills the item lists from
 * the hero's items and equipment and takes over the mode; Tick runs each frame through
 * InventoryTick. During a tick the screen's events are only queued in raised_, then acted on once
 * its update is done. Pages are groups of panels pushed into panels_: a page change clears the old
 * panels, counts them in pendingPanels_ until each has scrolled out, and waits in queuedPage_
 * while anything still moves. Close puts everything back and returns to the mode it was opened
 * over.
 */
#include "shell/screens/Inventory.h"

#include "actors/Player.h"
#include "actors/PlayerActions.h"
#include "audio/MusicPlayer.h"
#include "core/StringUtils.h"
#include "gui/Buttons.h"
#include "gui/GuiLoader.h"
#include "gui/TextWidgets.h"
#include "input/Joystick.h"
#include "platform/Log.h"
#include "shell/Game.h"
#include "shell/screens/ModalScreen.h"
#include "shell/screens/Screens.h"
#include "world/World.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>

namespace kov {
namespace {

// The description file, read from the item archive or the data directory, and the section header
// within it.
constexpr const char* kFile = "Inventory.txt";
constexpr const char* kHeader = "[INVENTORY]";

// The kinds each list shows, in the order they are listed.
constexpr std::array kItemKinds{KindBook, KindMap, KindHealing, KindMagicItem, KindAmmunition, KindItemTool,
                                KindQuestItem};
// KindMagicItem is also in kItemKinds, so a magic item is listed on both the items page and the
// magic page.
constexpr std::array kToolKinds{KindShootingTool, KindThrowingTool};
constexpr std::array kMagicKinds{KindMagicItem};
constexpr std::array kWeaponKinds{KindSword, KindArmour, KindHelmet, KindShield};

// Ties a button list object of the screen to the item kinds it lists; BuildLists walks these in
// order.
struct KindList {
    const char* name;
    std::span<const ItemKind> kinds;
};
constexpr KindList kKindLists[] = {
    {"ITEMICONS", kItemKinds}, {"TOOLICONS", kToolKinds}, {"MAGICICONS", kMagicKinds}, {"WEAPONICONS", kWeaponKinds}};

// Kinds used rather than worn: choosing one starts the hero's item action and closes the inventory.
bool UsedAtOnce(int32_t kind) {
    return kind == KindBook || kind == KindHealing || kind == KindMagicItem || kind == KindMap ||
           kind == KindAmmunition;
}

// Kinds whose line and status box show DefenseBonus; StrengthKind picks those that show
// StrengthBonus, and any other kind shows no bonus.
bool DefenceKind(int32_t kind) {
    return kind == KindArmour || kind == KindShield || kind == KindHelmet;
}

bool StrengthKind(int32_t kind) {
    return kind == KindThrowingTool || kind == KindSword;
}

// "%*d": right-aligned in width columns (a wider number keeps all its digits).
std::string Right(int32_t value, int width) {
    // Sixteen chars hold any int32_t with its sign at the widths used here (2 to 6). For example,
    // Right(7, 3) gives "  7" and Right(1234, 3) gives "1234".
    char text[16];
    std::snprintf(text, sizeof text, "%*d", width, value);
    return text;
}

// Item buttons are named "<ID>ID<n>|<shown name>": the ID is the decimal digits before "ID".
bool ItemIdOf(const std::string& name, uint16_t& id) {
    // At most five digits may stand before "ID", and there must be at least one. For example,
    // "12ID3|Sword" gives 12, while "99999ID1|X" passes the digit test but fails the 0xFFFF check.
    const size_t at = name.find("ID");
    if (at == std::string::npos || at == 0 || at > 5) return false;
    uint32_t value = 0;
    for (size_t i = 0; i < at; ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
        value = value * 10 + uint32_t(name[i] - '0');
    }
    if (value > 0xFFFF) return false;
    id = uint16_t(value);
    return true;
}

} // namespace

// Builds the line shown when an item is highlighted: the name padded to 22 columns (a longer name
// is not cut), a bonus for defence or strength kinds, then the quantity. For example, a sword
// named "Short Sword" with StrengthBonus 5 and Quantity 1 gives the name plus 11 blanks, then "STR
// +  5   x 1".
std::string ItemMessageLine(const tItemInformation& item) {
    std::string line = item.DisplayName;
    if (line.size() < 22) line.resize(22, ' ');
    if (DefenceKind(item.Kind))
        line += "DEF  +" + Right(item.DefenseBonus, 3);
    else if (StrengthKind(item.Kind))
        line += "STR  +" + Right(item.StrengthBonus, 3);
    line += "   x" + Right(item.Quantity, 2);
    return line;
}

// A lowercase name for each page; Page::None and any value the switch does not list give "none".
const char* Inventory::PageName(Page page) {
    switch (page) {
    case Page::Items:
        return "items";
    case Page::Magic:
        return "magic";
    case Page::Weapons:
        return "weapons";
    case Page::Status:
        return "status";
    case Page::Options:
        return "options";
    case Page::None:
        break;
    }
    return "none";
}

// Loads the default file through the game's item archive and data directory.
void Inventory::Load(Game& game) {
    GuiFiles files;
    files.archive = game.ItemArchive.get();
    files.dataDir = game.dataDir;
    Load(game, files, kFile);
}

// An open inventory is closed first, so it hands back its mode before the screen it runs on is
// replaced.
void Inventory::Load(Game& game, const GuiFiles& files, const std::string& fileName) {
    if (open_) Close(game);
    InventoryScreen = LoadGUI(files, fileName, kHeader);
    if (!InventoryScreen) {
        Log(fileName + ": cannot be read; the inventory will not open");
        return;
    }
    TGUI& screen = *InventoryScreen;
    screen.Play = &game;
    screen.Screen = game.BackSprite;
    // The object that had focus as loaded; Open and the end key of a page list give focus back to
    // it.
    defaultActive_ = screen.ActiveObject;
    raised_.reserve(8);
    // Events are only queued here; Tick acts on them after the screen's update.
    screen.OnEvent = [this](const std::string& name, int32_t value, int32_t kind, const std::string&) {
        Event(name, value, kind);
    };
    screen.OnScrollDone = [this](const std::string& name, int32_t, bool scrolledIn) { ScrollDone(name, scrolledIn); };
    screen.OnExit = [this] { closeRequested_ = true; };
    // Kept because Open sets the screen's ExitJoyButton to 0 while that button is still held, and
    // Tick restores it from here.
    exitJoyButton_ = screen.ExitJoyButton;
    screen.OnKey = nullptr; // keys no object took do nothing here
}

// Null when no screen is loaded, or when the name is missing or not a button list.
TButtonList* Inventory::List(const char* name) const {
    return InventoryScreen ? dynamic_cast<TButtonList*>(InventoryScreen->FindVisible(name)) : nullptr;
}

// Null without an item list, or when the button name does not carry a readable ID.
tItemInformation* Inventory::ItemOf(const std::string& buttonName) const {
    uint16_t id = 0;
    if (!items_ || !ItemIdOf(buttonName, id)) return nullptr;
    return items_->FindItemNumber(id);
}

// Does nothing before a successful Load or while already open; each opening starts a fresh panel
// list and an empty page.
void Inventory::Open(Game& game, tItemmList& items, tPlayer& player) {
    if (!InventoryScreen || open_) return;
    TGUI& screen = *InventoryScreen;
    panels_ = std::make_unique<TActiveList>();
    items_ = &items;
    player_ = &player;
    game_ = &game;
    pendingPanels_ = 0;
    page_ = queuedPage_ = Page::None;
    raised_.clear();
    closeRequested_ = false;
    SetOptionButtons(game);
    screen.Screen = game.BackSprite;
    if (defaultActive_) screen.ActiveObject = defaultActive_;
    screen.Start();
    // Opened with the exit button (button 2), it would close again while that button is held.
    exitButtonHeld_ = ExitButtonDown(game);
    screen.ExitJoyButton = exitButtonHeld_ ? 0 : exitJoyButton_;
    // OpenOver records the running mode in InventoryReturnMode, and Close later hands back to it.
    OpenOver(game, KOV_MODE(InventoryTick), InventoryReturnMode);
    open_ = true;
    SetMessageFrom("MAIN_MESSAGE");
    BuildLists(true);
    game.KeyBuffer.StartRec();
}

// Button 0 of each list stands for on and button 1 for off. The old choice is deselected before
// the new one is selected, so only one stays marked. Music counts as off when there is no media
// player.
void Inventory::SetOptionButtons(Game& game) {
    const bool music = game.MediaPlayer1 && game.MediaPlayer1->MusicEnabled;
    for (const auto& [name, on] : {std::pair{"OPTIONMUSIC", music}, std::pair{"OPTIONWAVE", game.SoundEnabled}}) {
        TButtonList* list = List(name);
        if (!list) continue;
        if (TButton* chosen = list->Button(list->CurrentNode)) chosen->Selected = false;
        list->CurrentNode = on ? 0 : 1;
        if (TButton* chosen = list->Button(list->CurrentNode)) chosen->Selected = true;
    }
}

// The equipped marks follow the hero's equipment record.
void Inventory::BuildLists(bool rebuild) {
    // A rebuild clears each list and processes its kinds again; otherwise UpdateResource refreshes
    // the lists in place. The two equipped lists are always cleared and refilled.
    if (!items_ || !player_) return;
    const auto& equipped = player_->stats.equipment.numbers;
    const std::span<const uint16_t> marks(equipped.data(), equipped.size());
    for (const KindList& entry : kKindLists) {
        TButtonList* list = List(entry.name);
        if (!list) continue;
        if (rebuild) list->ClearAll();
        for (int32_t kind : entry.kinds) {
            if (rebuild)
                list->ProcessResource(*items_, kind, true, marks);
            else
                list->UpdateResource(*items_, kind, true, marks);
        }
    }
    for (const char* name : {"EQUIPEDICONS", "EQUIPEDLIST"}) {
        if (TButtonList* list = List(name)) {
            list->ClearAll();
            list->ProcessEquiped(*items_, marks);
        }
    }
}

// Used from outside to re-read the items while the screen is open; it is ignored while the
// inventory is closed.
void Inventory::Refresh() {
    if (!open_) return;
    BuildLists(true);
}

void Inventory::Tick(Game& game) {
    if (!open_ || !InventoryScreen) return;
    // A page asked for while panels were moving is taken here, once the motion has stopped.
    if (queuedPage_ != Page::None && !Moving()) {
        const Page page = queuedPage_;
        queuedPage_ = Page::None;
        ChangePage(game, page);
    }
    // Once the held exit button is released, it closes the screen again.
    if (exitButtonHeld_ && !ExitButtonDown(game)) {
        exitButtonHeld_ = false;
        InventoryScreen->ExitJoyButton = exitJoyButton_;
    }
    // A new page comes in once every panel of the old one has left.
    if (!panels_->Shown && pendingPanels_ <= 0) panels_->EnableAll(false);
    // Cleared before the update, so only this tick's events are acted on.
    raised_.clear();
    InventoryScreen->Update();
    // What the screen raised is acted on after its update: acting may rebuild the very list whose button
    // is raising the event.
    for (size_t i = 0; i < raised_.size() && open_ && !closeRequested_; ++i) Act(game, raised_[i]);
    // Closing waits until here, so events queued after a close request are dropped rather than run
    // on a closing screen.
    if (closeRequested_) Close(game);
    // Close has already handed back the mode, so the frame is presented only while the inventory
    // stays open.
    if (open_) game.PresentFrame();
}

// False when no exit button is set, there is no joystick, or the joystick is not present.
bool Inventory::ExitButtonDown(const Game& game) const {
    return exitJoyButton_ != 0 && game.Joystick && game.Joystick->present && game.Joystick->ButtonDown(exitJoyButton_);
}

void Inventory::Event(const std::string& name, int32_t value, int32_t kind) {
    if (!open_) return;
    raised_.push_back(Raised{name, value, kind});
}

// Only panels leaving are counted: each one is reset and lowers the count that ClearPage raised.
void Inventory::ScrollDone(const std::string& name, bool scrolledIn) {
    if (scrolledIn || !InventoryScreen) return;
    if (TGUIVisObject* object = InventoryScreen->FindVisible(name)) object->Reset();
    --pendingPanels_;
}

// A page is still coming or going. Panels pushed again while they move would take the place they stand
// at for their home, so a page asked for meanwhile waits.
bool Inventory::Moving() const {
    if (pendingPanels_ > 0 || !panels_->Shown) return true;
    for (const auto& object : InventoryScreen->Objects())
        if (object->IsVisible() && static_cast<const TGUIVisObject&>(*object).Enabled &&
            static_cast<const TGUIVisObject&>(*object).Scrolling())
            return true;
    return false;
}

// Does nothing when the file has no TEXTMESSAGE text box.
void Inventory::SetMessage(const std::string& text) {
    auto* box = dynamic_cast<TTextBox*>(InventoryScreen->FindVisible("TEXTMESSAGE"));
    if (!box) return;
    box->SetText(text);
    box->UpdateText();
}

// The message variable's text, or a single blank when the file has no such variable.
void Inventory::SetMessageFrom(const char* variable) {
    const auto* text = dynamic_cast<const TString*>(InventoryScreen->Find(variable));
    SetMessage(text ? text->value : std::string(" "));
}

// Adds the number that Clear returns, the panels now leaving, to pendingPanels_; ScrollDone counts
// them back down.
void Inventory::ClearPage() {
    pendingPanels_ += panels_->Clear();
}

// A request made while panels move replaces any queued one, so after several quick clicks only the
// last page opens.
void Inventory::ChangePage(Game& game, Page page) {
    if (Moving()) {
        queuedPage_ = page;
        return;
    }
    TGUI& screen = *InventoryScreen;
    queuedPage_ = Page::None; // the last page asked for wins
    ClearPage();
    page_ = page;
    auto push = [&](std::initializer_list<const char*> names) {
        for (const char* name : names) panels_->AddObject(name, screen);
    };
    // Focus goes to the first list, or to the fallback when that list is missing or empty. For
    // example, on the items page with no entries in ITEMICONS, TOOLICONS takes the focus.
    auto activate = [&](const char* first, const char* fallback) {
        TButtonList* list = List(first);
        if ((!list || list->Count() == 0) && fallback) list = List(fallback);
        screen.ActiveObject = list;
        // Right from the side buttons leads into the page.
        if (TButtonList* side = List("SIDEBUTTONS"); side && list) side->SetFlowEvent(2, list->Name);
    };
    switch (page) {
    case Page::Items:
        SetMessageFrom("ITEM_MESSAGE");
        push({"ITEMFRAME", "ITEMICONS", "TOOLICONS"});
        activate("ITEMICONS", "TOOLICONS");
        break;
    case Page::Magic:
        SetMessageFrom("MAGIC_MESSAGE");
        push({"MAGICFRAME", "NOSHARE", "MAGICICONS"});
        activate("MAGICICONS", nullptr);
        break;
    case Page::Weapons:
        SetMessageFrom("WEAPON_MESSAGE");
        push({"WEAPONFRAME", "WEAPONICONS", "EQUIPEDICONS"});
        activate("WEAPONICONS", "EQUIPEDICONS");
        break;
    case Page::Status:
        SetMessageFrom("STATUS_MESSAGE");
        // The status texts are filled before their panels are pushed.
        FillStatus();
        push({"STATUSFRAME", "HP", "MP", "LEVEL", "EXPERIENCE", "NEXPERIENCE", "STRENGTH", "DEFENSE", "EQUIPEDLIST",
              "SWORD", "ARMOR", "SHIELD", "HELMET"});
        if (TButtonList* equipped = List("EQUIPEDLIST")) equipped->Disable = true;
        push({"NULLLIST"});
        activate("NULLLIST", nullptr);
        break;
    case Page::Options:
        SetMessageFrom("OPTION_MESSAGE");
        push({"OPTIONFRAME", "OPTIONTEXT", "OPTIONMUSIC", "OPTIONWAVE", "CONTROLCONFIG", "SAVEBUTTON"});
        activate("OPTIONMUSIC", nullptr);
        // The option lists are set again so the pushed buttons match the current music and sound
        // state.
        SetOptionButtons(game);
        break;
    case Page::None:
        break;
    }
}

// HP and MP get the box's Parameter after the numbers, and the slot boxes get it before the bonus.
// For example, 45 of 120 hit points shows " 45/120" followed by the Parameter.
void Inventory::FillStatus() {
    if (!player_) return;
    const PlayerStats& s = player_->stats;
    auto set = [&](const char* name, const std::string& text, bool withParameter) {
        auto* box = dynamic_cast<TTextBox*>(InventoryScreen->FindVisible(name));
        if (!box) return;
        box->SetText(withParameter ? text + box->Parameter : text);
        box->UpdateText();
    };
    set("LEVEL", Right(s.level, 2), false);
    set("HP", Right(s.hitPoints, 3) + "/" + Right(s.maxHitPoints, 3), true);
    set("MP", Right(s.magic, 3) + "/" + Right(s.maxMagic, 3), true);
    set("EXPERIENCE", Right(s.experience, 6), false);
    set("NEXPERIENCE", Right(s.nextLevelExperience, 6), false);
    set("STRENGTH", Right(s.attackStrength, 2), false);
    set("DEFENSE", Right(s.armourDefence + s.defence, 2), false);
    // Each slot box is emptied first, so an unfilled slot shows neither icon nor text. A filled
    // one gets the item's icon from "art16\<IconFile>.VSP" and its bonus by kind.
    const std::pair<const char*, EquipSlot> slots[] = {
        {"SWORD", SlotSword}, {"ARMOR", SlotArmour}, {"SHIELD", SlotShield}, {"HELMET", SlotHelmet}};
    for (const auto& [name, slot] : slots) {
        auto* box = dynamic_cast<TTextBox*>(InventoryScreen->FindVisible(name));
        if (!box) continue;
        box->SetFrame(nullptr);
        box->SetText({});
        box->UpdateText();
        const uint16_t number = s.equipment.numbers[size_t(slot)];
        const tItemInformation* item = number != 0 && items_ ? items_->FindItemNumber(number) : nullptr;
        if (!item) continue;
        auto icon = std::make_shared<TImageList>();
        if (!item->IconFile.empty()) icon->LoadVsp16(InventoryScreen->Files, "art16\\" + item->IconFile + ".VSP");
        box->SetFrame(std::move(icon));
        const int32_t bonus = DefenceKind(item->Kind) ? item->DefenseBonus
                              : StrengthKind(item->Kind) ? item->StrengthBonus
                                                        : 0;
        box->SetText(box->Parameter + Right(bonus, 2));
        box->UpdateText();
    }
}

// The order of the checks matters. Value 4 (the end key) comes first, then value 3 on an item
// button (highlight), a click on the screen itself, values 1 or 2 on an item button, and value 1
// on any other button. An item button is a list button whose name contains "ID".
void Inventory::Act(Game& game, const Raised& event) {
    const std::string& name = event.name;
    const bool itemButton = event.kind == KindListButton && name.find("ID") != std::string::npos;
    // The end key of a list: the side buttons' closes, any other's goes back to the side buttons.
    if (event.value == 4) {
        if (EqualsIgnoreCase(name, "SIDEBUTTONS")) {
            closeRequested_ = true;
        } else {
            // The end key of a page list clears the page, forgets any queued page and gives focus
            // back to the object that had it at load.
            ClearPage();
            page_ = Page::None;
            queuedPage_ = Page::None;
            InventoryScreen->ActiveObject = defaultActive_;
        }
        return;
    }
    // Value 3 on an item button shows that item's line in the message box.
    if (event.value == 3 && itemButton) {
        if (const tItemInformation* item = ItemOf(name)) SetMessage(ItemMessageLine(*item));
        return;
    }
    // A left click on nothing.
    if (event.kind == KindScreen && EqualsIgnoreCase(name, "MAIN")) {
        if (event.value == 1) closeRequested_ = true;
        return;
    }
    if ((event.value == 1 || event.value == 2) && itemButton) {
        ItemClicked(game, name);
        return;
    }
    if (event.value == 1) ButtonClicked(game, name);
}

// Equip runs first. Kinds used at once then start the item action and close the screen; any other
// kind refreshes the lists in place and rebuilds both equipped lists.
void Inventory::ItemClicked(Game& game, const std::string& name) {
    tItemInformation* item = ItemOf(name);
    if (!item || !player_) return;
    const uint16_t id = uint16_t(item->ID);
    const int32_t kind = item->Kind;
    player_->Equip(game, id);
    if (UsedAtOnce(kind)) {
        // A book fills no slot: its action is made from it here, or the last item's action would run.
        if (kind == KindBook) {
            if (tItemInformation* book = items_->FindItemNumber(id))
                player_->SetUseItem(game, std::make_unique<tProp>(*items_, *book));
        }
        // After Equip, the item is found again by its id instead of through the pointer taken
        // before. A copy of it is kept in lastUsed_.
        if (tItemInformation* used = items_->FindItemNumber(id)) lastUsed_ = *used;
        StartItemAction();
        return;
    }
    BuildLists(false);
    for (const char* listName : {"EQUIPEDICONS", "EQUIPEDLIST"}) {
        if (TButtonList* list = List(listName)) {
            list->ClearAll();
            const auto& equipped = player_->stats.equipment.numbers;
            list->ProcessEquiped(*items_, std::span<const uint16_t>(equipped.data(), equipped.size()));
        }
    }
}

// The hero uses his current item as the play resumes.
void Inventory::StartItemAction() {
    // The item action starts only when the hero has one and no new action is already pending. The
    // screen closes either way.
    if (player_ && !player_->NewAction && player_->ItemAction) player_->changeaction(player_->ItemAction);
    closeRequested_ = true;
}

// ENOUGHNO leads back to the items page, and ENOUGHYES starts the item action as a used item
// would.
void Inventory::ButtonClicked(Game& game, const std::string& name) {
    if (EqualsIgnoreCase(name, "ITEMBUTTON") || EqualsIgnoreCase(name, "ENOUGHNO"))
        ChangePage(game, Page::Items);
    else if (EqualsIgnoreCase(name, "MAGICBUTTON"))
        ChangePage(game, Page::Magic);
    else if (EqualsIgnoreCase(name, "WEAPONBUTTON"))
        ChangePage(game, Page::Weapons);
    else if (EqualsIgnoreCase(name, "STATUSBUTTON"))
        ChangePage(game, Page::Status);
    else if (EqualsIgnoreCase(name, "OPTIONBUTTON"))
        ChangePage(game, Page::Options);
    else if (EqualsIgnoreCase(name, "EXITBUTTON"))
        closeRequested_ = true;
    else if (EqualsIgnoreCase(name, "ENOUGHYES"))
        StartItemAction();
    else if (EqualsIgnoreCase(name, "MUSICOFF") || EqualsIgnoreCase(name, "MUSICON")) {
        if (game.MediaPlayer1) {
            MusicPlayer& music = *game.MediaPlayer1;
            // Turning music on plays the current world's track, "music\<name>.mid", when there is
            // a world; turning it off stops it. Without a media player, only the option buttons
            // are set again.
            music.MusicEnabled = EqualsIgnoreCase(name, "MUSICON");
            if (!music.MusicEnabled)
                music.StopMusic();
            else if (game.World && game.World->current)
                music.PlayMusic("music\\" + game.World->current->info.music + ".mid");
        }
        SetOptionButtons(game);
    } else if (EqualsIgnoreCase(name, "WAVEOFF") || EqualsIgnoreCase(name, "WAVEON")) {
        game.SoundEnabled = EqualsIgnoreCase(name, "WAVEON");
        SetOptionButtons(game);
    } else if (EqualsIgnoreCase(name, "CONTROLCONFIG")) {
        // These callbacks may be empty, and then the buttons do nothing.
        if (OpenControls) OpenControls(game);
    } else if (EqualsIgnoreCase(name, "SAVEBUTTON")) {
        if (OpenSave) OpenSave(game);
    }
}

// Order: the panels are cleared at once and the background is drawn without them, then the mode is
// handed back and the screen stopped. Keys still buffered are dropped so they do not reach play.
// The page state is reset so the next Open starts clean.
void Inventory::Close(Game& game) {
    if (!open_) return;
    open_ = false;
    closeRequested_ = false;
    panels_->forceclear();
    // One last picture without the panels, then the play comes back.
    InventoryScreen->drawbackground();
    HandBack(game, InventoryReturnMode);
    InventoryScreen->Stop();
    game.KeyBuffer.StopRec();
    game.KeyBuffer.ClearKey();
    panels_.reset();
    page_ = queuedPage_ = Page::None;
    pendingPanels_ = 0;
    raised_.clear();
}

// The mode procedure that Open installs with OpenOver; it runs one Tick of the game's inventory.
void InventoryTick(Game& game) { game.screens->inventory.Tick(game); }

} // namespace kov
