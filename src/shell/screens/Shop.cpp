#include "shell/screens/Shop.h"

#include "actors/Player.h"
#include "core/StringUtils.h"
#include "gui/Buttons.h"
#include "gui/GuiLoader.h"
#include "gui/TextWidgets.h"
#include "items/PlayerStatus.h"
#include "platform/Log.h"
#include "shell/Game.h"
#include "shell/screens/ModalScreen.h"
#include "shell/screens/Screens.h"

#include <algorithm>
#include <cctype>

namespace kov {
namespace {

constexpr const char* kFile = "buysell.txt";
constexpr const char* kHeader = "[BUYSELL]";
constexpr size_t kEventsPerTick = 8;

// The catalogue's kinds in the order both lists show them.
constexpr int32_t kFirstKind = 20;
constexpr int32_t kLastKind = 33;

// A number right-aligned in the given columns; a longer number keeps all its digits.
std::string RightAligned(int32_t value, size_t columns) {
    std::string digits = std::to_string(value);
    if (digits.size() < columns) digits.insert(0, columns - digits.size(), ' ');
    return digits;
}

} // namespace

std::string ShopItemLine(const tItemInformation& item) {
    const char* bonusLabel = nullptr;
    int32_t bonus = 0;
    if (item.Kind == 20 || item.Kind == 24 || item.Kind == 33) {
        bonusLabel = "DEF  +";
        bonus = item.DefenseBonus;
    } else if (item.Kind == 27 || item.Kind == 28) {
        bonusLabel = "STR  +";
        bonus = item.StrengthBonus;
    }
    std::string line = item.DisplayName;
    if (!bonusLabel) return line;
    if (line.size() < 26) line.append(26 - line.size(), ' ');
    return line + bonusLabel + RightAligned(bonus, 2);
}

int32_t ItemIdOfButton(const std::string& name) {
    size_t digits = 0;
    int32_t id = 0;
    while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) {
        if (id < 100000) id = id * 10 + (name[digits] - '0');
        ++digits;
    }
    if (digits == 0 || name.size() < digits + 2) return -1;
    const char i = char(std::toupper(static_cast<unsigned char>(name[digits])));
    const char d = char(std::toupper(static_cast<unsigned char>(name[digits + 1])));
    return i == 'I' && d == 'D' ? id : -1;
}

std::string ShopAmount(const std::string& parameter, int32_t amount) {
    return parameter + RightAligned(amount, 6);
}

void Shop::Load(Game& game) {
    GuiFiles files;
    files.archive = game.ItemArchive.get();
    files.dataDir = game.dataDir;
    screen_ = LoadGUI(files, kFile, kHeader);
    if (!screen_) {
        Log(std::string(kFile) + ": cannot be read; the shop will not open");
        return;
    }
    screen_->Play = &game;
    screen_->Screen = game.BackSprite;
    defaultActive_ = screen_->ActiveObject;
    events_.reserve(kEventsPerTick);
    screen_->OnEvent = [this](const std::string& name, int32_t value, int32_t kind, const std::string&) {
        // A tick raises a handful at most; more would be a runaway list, not a player.
        if (events_.size() < kEventsPerTick) events_.push_back({name, value, kind});
    };
    screen_->OnScrollDone = [this](const std::string& name, int32_t, bool scrolledIn) {
        ScrollDone(name, scrolledIn);
    };
    screen_->OnExit = [this] { closeRequested_ = true; };
}

void Shop::Open(Game& game, tItemmList& heroItems, const tItemmList& shopList, tPlayer& hero) {
    // Another screen up (a question, the help) keeps the shop shut: two screens never share the input.
    if (!screen_ || open_ || (game.Gui.Running && game.Gui.Current != screen_.get())) return;
    BuyMode_ = SellMode_ = false;
    panels_ = std::make_unique<TActiveList>();
    heroItems_ = &heroItems;
    shopList_ = &shopList;
    hero_ = &hero;
    PendingPanels_ = 0;
    ChosenButton_.clear();
    events_.clear();
    closeRequested_ = false;
    open_ = true;
    screen_->Screen = game.BackSprite;
    // Each opening starts on the side buttons, wherever the focus was when it last closed.
    screen_->ActiveObject = defaultActive_;
    OpenOver(game, KOV_MODE(ShopTick), returnMode_);
    screen_->Start();
    ShowMessage("MAIN_MESSAGE");
    // No item is under the cursor yet: the price line shows its label alone.
    if (auto* price = dynamic_cast<TTextBox*>(screen_->FindVisible("PRICE")))
        SetText("PRICE", price->Parameter);
    Refresh();
    // The key that opened the shop (Space at the counter) is not a choice in it.
    game.KeyBuffer.ClearKey();
    game.KeyBuffer.StartRec();
}

void Shop::FillList(const char* listName, const tItemmList& items) {
    auto* list = dynamic_cast<TButtonList*>(screen_->FindVisible(listName));
    if (!list) return;
    list->ClearAll();
    for (int32_t kind = kFirstKind; kind <= kLastKind; ++kind) list->ProcessResource2(items, kind, false, {});
}

void Shop::Refresh() {
    if (!screen_ || !open_) return;
    FillList("BUYICONS", *shopList_);
    FillList("SELLICONS", *heroItems_);
    if (auto* money = dynamic_cast<TTextBox*>(screen_->FindVisible("PLAYERMONEY"))) {
        money->SetText(ShopAmount(money->Parameter, hero_ ? int32_t(hero_->stats.gold) : 0));
        money->UpdateText();
    }
}

void Shop::Tick(Game& game) {
    if (!open_ || !screen_) return;
    // A new page comes in once every panel of the old one has left.
    if (!panels_->Shown && PendingPanels_ <= 0) panels_->EnableAll(true);
    screen_->Update();
    for (size_t i = 0; i < events_.size() && open_ && !closeRequested_; ++i) Act(game, events_[i]);
    events_.clear();
    if (closeRequested_) Close(game);
    if (open_) game.PresentFrame();
}

void Shop::ScrollDone(const std::string& name, bool scrolledIn) {
    if (scrolledIn || !screen_) return;
    if (TGUIVisObject* object = screen_->FindVisible(name)) object->Reset();
    if (PendingPanels_ > 0) --PendingPanels_;
}

void Shop::Close(Game& game) {
    if (!open_) return;
    open_ = false;
    closeRequested_ = false;
    panels_->Clear();
    panels_.reset();
    // One last picture without the shop, then the play comes back.
    screen_->drawbackground();
    screen_->Stop();
    HandBack(game, returnMode_);
    game.KeyBuffer.StopRec();
    game.KeyBuffer.ClearKey();
    heroItems_ = nullptr;
    shopList_ = nullptr;
    hero_ = nullptr;
}

void Shop::SetText(const char* box, const std::string& text) {
    if (auto* textBox = dynamic_cast<TTextBox*>(screen_->FindVisible(box))) {
        textBox->SetText(text);
        textBox->UpdateText();
    }
}

// TEXTMESSAGE shows a message variable of the file; a single blank when the file lacks it.
void Shop::ShowMessage(const char* variable) {
    const auto* message = dynamic_cast<const TString*>(screen_->Find(variable));
    SetText("TEXTMESSAGE", message && !message->value.empty() ? message->value : " ");
}

// Old panels scroll out and the new page comes in once they have all gone. Every panel that leaves is
// counted until it reports, also across quick changes; one asked back while still leaving comes home
// with the new page instead and is no longer waited for.
void Shop::PageChange(std::initializer_list<const char*> objects, const char* active) {
    PendingPanels_ += panels_->Clear();
    for (const char* name : objects) {
        TGUIVisObject* object = screen_->FindVisible(name);
        if (object && (object->UnscrollRequested || object->Unscrolling)) {
            if (object->Unscrolling) {
                object->StopUnscroll();
            } else {
                object->RestoreCoordinate();
                object->Enabled = false;
            }
            object->UnscrollRequested = object->Unscrolling = false;
            object->ScrollPhase = 0;
            if (PendingPanels_ > 0) --PendingPanels_;
        }
        panels_->AddObject(name, *screen_);
    }
    if (TGUIVisObject* object = screen_->FindVisible(active)) screen_->ActiveObject = object;
}

void Shop::DisableActiveList() {
    if (auto* list = dynamic_cast<TButtonList*>(screen_->ActiveObject)) list->Disable = true;
}

void Shop::Act(Game& game, const Event& event) {
    const std::string& name = event.name;
    // A left click on nothing leaves the shop.
    if (event.kind == KindScreen && EqualsIgnoreCase(name, "MAIN")) {
        if (event.value == 1) Close(game);
        return;
    }
    // A list's end key: the side buttons' closes the shop, any other's gives the focus back to them.
    if (event.value == 4) {
        if (EqualsIgnoreCase(name, "SIDEBUTTONS")) {
            Close(game);
            return;
        }
        PendingPanels_ += panels_->Clear();
        // Back on the side buttons, the opening words say again what the keys do there.
        ShowMessage("MAIN_MESSAGE");
        screen_->ActiveObject = defaultActive_;
        return;
    }
    const bool itemButton = event.kind == KindListButton && ItemIdOfButton(name) >= 0;
    if (itemButton && event.value == 3) {
        PointedAt(name);
        return;
    }
    if (itemButton && (event.value == 1 || event.value == 2)) {
        Chosen(name);
        return;
    }
    if (event.value != 1) return;
    if (EqualsIgnoreCase(name, "BUY")) {
        PageChange({"BUYFRAME", "BUYICONS"}, "BUYICONS");
        ShowMessage("BUY_MESSAGE");
        SellMode_ = false;
        BuyMode_ = true;
    } else if (EqualsIgnoreCase(name, "SELL")) {
        PageChange({"SELLFRAME", "SELLICONS"}, "SELLICONS");
        ShowMessage("SELL_MESSAGE");
        SellMode_ = true;
        BuyMode_ = false;
    } else if (EqualsIgnoreCase(name, "SELLYESBUTTON")) {
        PageChange({"SELLFRAME", "SELLICONS"}, "SELLICONS");
        SellChosen();
        Refresh();
    } else if (EqualsIgnoreCase(name, "SELLNOBUTTON")) {
        PageChange({"SELLFRAME", "SELLICONS"}, "SELLICONS");
    } else if (EqualsIgnoreCase(name, "BUYYESBUTTON")) {
        BuyChosen();
        PageChange({"BUYFRAME", "BUYICONS"}, "BUYICONS");
        Refresh();
    } else if (EqualsIgnoreCase(name, "BUYNOBUTTON") || EqualsIgnoreCase(name, "OKBUTTON")) {
        PageChange({"BUYFRAME", "BUYICONS"}, "BUYICONS");
    }
}

// The cursor or the pointer came onto an item: its price on this page and its name and bonus. The price
// is the one a choice here would pay: the catalogue's on the buy page, the hero's own piece's on the sell
// page (selling pays the price of the piece he carries).
void Shop::PointedAt(const std::string& buttonName) {
    const uint16_t id = uint16_t(ItemIdOfButton(buttonName));
    const tItemInformation* item = nullptr;
    if (SellMode_) item = heroItems_->FindItemNumber(id);
    if (!item) item = shopList_->FindItemNumber(id);
    if (!item) item = heroItems_->FindItemNumber(id);
    if (!item) return;
    if (auto* price = dynamic_cast<TTextBox*>(screen_->FindVisible("PRICE"))) {
        price->SetText(ShopAmount(price->Parameter, BuyMode_ ? item->BuyPrice : item->SellPrice));
        price->UpdateText();
    }
    SetText("TEXTMESSAGE", ShopItemLine(*item));
}

// An item chosen: a confirmation, or the word that the gold is short. Before BUY or SELL nothing happens.
void Shop::Chosen(const std::string& buttonName) {
    // Only the page's own list chooses: a list still scrolling out after a page change does not.
    const char* pageList = SellMode_ ? "SELLICONS" : BuyMode_ ? "BUYICONS" : nullptr;
    const auto* list = pageList ? dynamic_cast<const TButtonList*>(screen_->FindVisible(pageList)) : nullptr;
    if (!list || list->FindByName(buttonName) < 0) return;
    if (SellMode_) {
        ChosenButton_ = buttonName;
        DisableActiveList();
        PageChange({"SELLCONFIRMFRAME", "SELLYESNOBUTTONS"}, "SELLYESNOBUTTONS");
    } else if (BuyMode_) {
        ChosenButton_ = buttonName;
        DisableActiveList();
        const tItemInformation* item = shopList_->FindItemNumber(uint16_t(ItemIdOfButton(buttonName)));
        if (!item) return;
        if (int32_t(hero_->stats.gold) < item->BuyPrice)
            PageChange({"NOTENOUGHMONEY", "OKBUTTON"}, "OKBUTTON");
        else
            PageChange({"BUYCONFIRMFRAME", "BUYYESNOBUTTONS"}, "BUYYESNOBUTTONS");
    }
}

void Shop::BuyChosen() {
    const tItemInformation* item = shopList_->FindItemNumber(uint16_t(ItemIdOfButton(ChosenButton_)));
    if (!item || !hero_) return;
    BuyItem(hero_->stats, *shopList_, uint16_t(item->ID), item->BuyPrice);
}

// One piece sold. The last piece of an equipped item leaves its slot too: a sold sword is not swung.
void Shop::SellChosen() {
    const int32_t id = ItemIdOfButton(ChosenButton_);
    if (id < 0 || !hero_) return;
    PlayerStats& stats = hero_->stats;
    DeleteItem(stats, uint16_t(id), 1, true, false);
    if (stats.PlayerResourceList.FindItem(uint16_t(id))) return;
    for (size_t slot = 0; slot < stats.equipment.numbers.size(); ++slot)
        if (stats.equipment.numbers[slot] == uint16_t(id)) EquipItemRemoved(stats, EquipSlot(slot));
}

void ShopTick(Game& game) {
    game.screens->shop.Tick(game);
}

} // namespace kov
