// The shop's rules on the game's own "buysell.txt" screen, over a catalogue built here: buying with the
// exact price and one gold short, selling the last piece, items that cannot be traded, choices before a
// page was opened, and the price shown on each page. The screen runs in the real game (headless); the
// events are the ones its lists raise when the player points at or chooses a button.
#include "actors/Player.h"
#include "gui/Buttons.h"
#include "gui/TextWidgets.h"
#include "items/PlayerStatus.h"
#include "shell/screens/Screens.h"
#include "support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kov {
namespace {

tItemInformation Item(const char* key, const char* shown, int32_t kind, int32_t id, int32_t buy, int32_t sell,
                      bool noTrade = false) {
    tItemInformation item;
    item.ResourceName = key;
    item.DisplayName = shown;
    item.Kind = kind;
    item.ID = id;
    item.BuyPrice = buy;
    item.SellPrice = sell;
    item.NoTrade = noTrade;
    return item;
}

// The catalogue of these tests: a potion for 30 (sells for 10), a herb for 8 (2), a sword for 160 (60)
// with strength 5, a shield for 30 (10) with defence 3, and a key no one may trade.
tItemmList Catalogue() {
    tItemmList list;
    for (tItemInformation item :
         {Item("potion", "Red Potion", 22, 152, 30, 10), Item("herb", "Healing Herb", 22, 151, 8, 2),
          Item("sword2", "Broad Sword", 28, 102, 160, 60), Item("shield1", "Wooden Shield", 24, 121, 30, 10),
          Item("cavekey", "Cave Key", 21, 7, 5, 1, true)}) {
        if (item.ID == 102) item.StrengthBonus = 5;
        if (item.ID == 121) item.DefenseBonus = 3;
        list.AddItemm(item, 0);
    }
    return list;
}

// A list's button for an item: the one whose name carries its number.
std::string ButtonOf(const TButtonList& list, int32_t id) {
    for (int i = 0; i < list.Count(); ++i)
        if (ItemIdOfButton(list.Button(i)->Name) == id) return list.Button(i)->Name;
    return {};
}

class ShopDesk {
public:
    ShopDesk(int gold, const std::vector<std::pair<const char*, int>>& owned) {
        Options options;
        options.level = "shop";
        options.atX = 192;
        options.atY = 230;
        harness_ = std::make_unique<test::GameHarness>("", options);
        harness_->RunFor(200);
        hero_ = FindHero(game());
        if (!hero_) return;
        hero_->stats.gold = uint16_t(gold);
        hero_->stats.PlayerResourceList.ResetList();
        for (const auto& [key, count] : owned) GetItem(hero_->stats, catalogue_, key, count);
        game().screens->shop.Open(game(), hero_->stats.PlayerResourceList, catalogue_, *hero_);
        harness_->RunFor(100);
    }

    Game& game() { return harness_->game(); }
    Shop& shop() { return game().screens->shop; }
    tPlayer* hero() { return hero_; }
    TGUI& screen() { return *shop().Screen(); }
    TButtonList* List(const char* name) { return dynamic_cast<TButtonList*>(screen().FindVisible(name)); }
    std::string Text(const char* name) {
        const auto* box = dynamic_cast<const TTextBox*>(screen().FindVisible(name));
        return box ? box->Text : "(none)";
    }
    bool Enabled(const char* name) {
        const TGUIVisObject* object = screen().FindVisible(name);
        return object && object->Enabled;
    }
    // What a list or button raises when the player acts on it, then time for the panels to come.
    void Raise(const std::string& name, int32_t value, int32_t kind = KindListButton,
               uint32_t settleMs = 1500) {
        screen().RaiseEvent(name, value, kind, {});
        harness_->RunFor(settleMs);
    }
    void Choose(const char* listName, int32_t id) {
        TButtonList* list = List(listName);
        ASSERT_NE(list, nullptr);
        const std::string button = ButtonOf(*list, id);
        ASSERT_FALSE(button.empty()) << listName << " lists item " << id;
        Raise(button, 3, KindListButton, 25);
        Raise(button, 1);
    }
    int Owned(int32_t id) {
        const tItemInformation* item = hero_->stats.PlayerResourceList.FindItemNumber(uint16_t(id));
        return item ? int(item->Quantity) : 0;
    }

    tItemmList catalogue_ = Catalogue();

private:
    std::unique_ptr<test::GameHarness> harness_;
    tPlayer* hero_ = nullptr;
};

TEST(ShopTexts, ItemLinesButtonNumbersAndAmounts) {
    const tItemmList catalogue = Catalogue();
    struct Case {
        int32_t id;
        const char* line;
    } lines[] = {
        {152, "Red Potion"},
        {102, "Broad Sword               STR  + 5"},
        {121, "Wooden Shield             DEF  + 3"},
    };
    for (const Case& c : lines) {
        const tItemInformation* item = catalogue.FindItemNumber(uint16_t(c.id));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(ShopItemLine(*item), c.line);
    }
    tItemInformation longName = Item("plate", "Plate Armour of the Old Kings", 20, 115, 900, 300);
    longName.DefenseBonus = 12;
    EXPECT_EQ(ShopItemLine(longName), "Plate Armour of the Old KingsDEF  +12")
        << "a longer name is not padded";

    struct IdCase {
        const char* name;
        int32_t id;
    } ids[] = {{"152ID0|Red Potion", 152},
               {"7ID3|Cave Key", 7},
               {"SIDEBUTTONS", -1},
               {"ID0|x", -1},
               {"12", -1},
               {"12IX0|x", -1},
               {"BUYYESBUTTON", -1},
               {"", -1}};
    for (const IdCase& c : ids) EXPECT_EQ(ItemIdOfButton(c.name), c.id) << c.name;

    EXPECT_EQ(ShopAmount("GOLD ", 0), "GOLD      0");
    EXPECT_EQ(ShopAmount("PRICE", 160), "PRICE   160");
    EXPECT_EQ(ShopAmount("", 1234567), "1234567") << "a wider number keeps its digits";
}

struct TradeCase {
    const char* name;
    int gold;
    std::vector<std::pair<const char*, int>> owned;
    const char* page; // BUY or SELL
    int32_t item;
    const char* answer; // the confirmation's button, or OKBUTTON
    bool toldShort;     // NOTENOUGHMONEY came instead of the question
    int goldAfter;
    int ownedAfter;
};

// One piece bought or sold per confirmation; with too little gold the shop says so and nothing changes.
TEST(Shop, BuyingAndSellingOnePiecePerConfirmation) {
    const TradeCase cases[] = {
        {"buying with exactly the price leaves 0", 30, {}, "BUY", 152, "BUYYESBUTTON", false, 0, 1},
        {"one gold short: told so, nothing changes", 29, {}, "BUY", 152, "OKBUTTON", true, 29, 0},
        {"a sword short by 100", 60, {{"potion", 1}}, "BUY", 102, "OKBUTTON", true, 60, 0},
        {"No buys nothing", 200, {}, "BUY", 102, "BUYNOBUTTON", false, 200, 0},
        {"buying one more of what he has", 40, {{"herb", 2}}, "BUY", 151, "BUYYESBUTTON", false, 32, 3},
        {"selling one of three", 5, {{"herb", 3}}, "SELL", 151, "SELLYESBUTTON", false, 7, 2},
        {"selling the last piece", 0, {{"potion", 1}}, "SELL", 152, "SELLYESBUTTON", false, 10, 0},
        {"No sells nothing", 0, {{"potion", 1}}, "SELL", 152, "SELLNOBUTTON", false, 0, 1},
        {"a full purse stays full", 65530, {{"sword2", 1}}, "SELL", 102, "SELLYESBUTTON", false, 65535, 0},
    };
    for (const TradeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShopDesk desk(c.gold, c.owned);
        ASSERT_NE(desk.hero(), nullptr);
        ASSERT_TRUE(desk.shop().IsOpen());
        ASSERT_EQ(desk.game().GameMode.name, std::string("ShopTick"));
        const bool buying = std::string(c.page) == "BUY";
        const char* list = buying ? "BUYICONS" : "SELLICONS";
        desk.Raise(c.page, 1);
        EXPECT_EQ(desk.shop().BuyMode(), buying);
        EXPECT_EQ(desk.shop().SellMode(), !buying);
        EXPECT_TRUE(desk.Enabled(list));
        desk.Choose(list, c.item);
        EXPECT_EQ(ItemIdOfButton(desk.shop().ChosenButton()), c.item);
        EXPECT_EQ(desk.Enabled("NOTENOUGHMONEY"), c.toldShort);
        EXPECT_EQ(desk.Enabled("OKBUTTON"), c.toldShort);
        EXPECT_EQ(desk.Enabled(buying ? "BUYYESNOBUTTONS" : "SELLYESNOBUTTONS"), !c.toldShort);
        EXPECT_FALSE(desk.Enabled(list)) << "the list leaves while the question is up";
        desk.Raise(c.answer, 1, c.answer == std::string("OKBUTTON") ? KindPlain : KindListButton);
        EXPECT_TRUE(desk.Enabled(list)) << "back on the page";
        EXPECT_EQ(desk.screen().ActiveObject, desk.List(list));
        EXPECT_EQ(int(desk.hero()->stats.gold), c.goldAfter);
        EXPECT_EQ(desk.Owned(c.item), c.ownedAfter);
        EXPECT_EQ(desk.Text("PLAYERMONEY"), ShopAmount("GOLD ", c.goldAfter));
        // The bag on the sell page lists what he owns now.
        EXPECT_EQ(ButtonOf(*desk.List("SELLICONS"), c.item).empty(), c.ownedAfter == 0);
    }
}

// A key marked as not for trade is in neither list, even when the hero carries it; the rest are there.
TEST(Shop, ItemsNotForTradeAreInNeitherList) {
    ShopDesk desk(100, {{"cavekey", 1}, {"potion", 2}});
    ASSERT_NE(desk.hero(), nullptr);
    EXPECT_EQ(desk.Owned(7), 1);
    TButtonList* buy = desk.List("BUYICONS");
    TButtonList* sell = desk.List("SELLICONS");
    ASSERT_NE(buy, nullptr);
    ASSERT_NE(sell, nullptr);
    EXPECT_EQ(buy->Count(), 4) << "potion, herb, sword and shield";
    EXPECT_TRUE(ButtonOf(*buy, 7).empty());
    EXPECT_EQ(sell->Count(), 1) << "the potion only";
    EXPECT_TRUE(ButtonOf(*sell, 7).empty());
    EXPECT_FALSE(ButtonOf(*sell, 152).empty());
    desk.Raise("SELL", 1);
    desk.Raise("7ID0|Cave Key", 1);
    EXPECT_EQ(desk.Owned(7), 1) << "a forged button cannot sell it either";
    EXPECT_EQ(desk.hero()->stats.gold, 100);
}

// Before BUY or SELL an item choice does nothing: no question, no chosen button, no gold moved.
TEST(Shop, ChoosingAnItemBeforeBuyOrSellDoesNothing) {
    ShopDesk desk(500, {{"potion", 1}});
    ASSERT_NE(desk.hero(), nullptr);
    const std::string potion = ButtonOf(*desk.List("BUYICONS"), 152);
    ASSERT_FALSE(potion.empty());
    for (int32_t value : {1, 2}) {
        desk.Raise(potion, value);
        EXPECT_TRUE(desk.shop().ChosenButton().empty());
        EXPECT_FALSE(desk.shop().BuyMode() || desk.shop().SellMode());
        for (const char* panel :
             {"BUYCONFIRMFRAME", "SELLCONFIRMFRAME", "NOTENOUGHMONEY", "BUYICONS", "SELLICONS"})
            EXPECT_FALSE(desk.Enabled(panel)) << panel;
        EXPECT_EQ(desk.hero()->stats.gold, 500);
        EXPECT_EQ(desk.Owned(152), 1);
    }
    EXPECT_EQ(desk.game().GameMode.name, std::string("ShopTick"));
}

// Under the cursor: the buy price on the buy page, the sell price on the sell page; the message line
// names the item with its bonus.
TEST(Shop, ThePriceUnderTheCursorFollowsThePage) {
    struct Case {
        const char* page;
        const char* list;
        int32_t item;
        const char* price;
        const char* line;
    } cases[] = {
        {"BUY", "BUYICONS", 152, "PRICE    30", "Red Potion"},
        {"BUY", "BUYICONS", 102, "PRICE   160", "Broad Sword               STR  + 5"},
        {"SELL", "SELLICONS", 152, "PRICE    10", "Red Potion"},
        {"SELL", "SELLICONS", 121, "PRICE    10", "Wooden Shield             DEF  + 3"},
    };
    ShopDesk desk(0, {{"potion", 1}, {"shield1", 1}});
    ASSERT_NE(desk.hero(), nullptr);
    EXPECT_EQ(desk.Text("PRICE"), "PRICE") << "nothing under the cursor yet";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.line);
        desk.Raise(c.page, 1);
        const std::string button = ButtonOf(*desk.List(c.list), c.item);
        ASSERT_FALSE(button.empty());
        desk.Raise(button, 3, KindListButton, 25);
        EXPECT_EQ(desk.Text("PRICE"), c.price);
        EXPECT_EQ(desk.Text("TEXTMESSAGE"), c.line);
    }
}

// Selling the sword in his hand takes it out of his hand: he does not strike with a sword he sold.
TEST(Shop, SellingTheEquippedSwordEmptiesItsSlot) {
    ShopDesk desk(0, {{"sword2", 1}});
    ASSERT_NE(desk.hero(), nullptr);
    EquipItem(desk.hero()->stats, 102);
    ASSERT_EQ(desk.hero()->stats.equipment.Sword(), 102);
    desk.Raise("SELL", 1);
    desk.Choose("SELLICONS", 102);
    desk.Raise("SELLYESBUTTON", 1);
    EXPECT_EQ(desk.hero()->stats.gold, 60);
    EXPECT_EQ(desk.hero()->stats.equipment.Sword(), 0);
    EXPECT_EQ(desk.hero()->stats.attackStrength, desk.hero()->stats.strength);
}

// The end keys: a page's list gives the focus back to the side buttons, the side buttons close the shop;
// a left click on nothing closes it too. The play comes back and stays.
TEST(Shop, EndKeysAndAClickOnNothingClose) {
    for (const char* how : {"end key", "click"}) {
        SCOPED_TRACE(how);
        ShopDesk desk(50, {});
        ASSERT_NE(desk.hero(), nullptr);
        desk.Raise("BUY", 1);
        desk.Raise("BUYICONS", 4, KindButtonList);
        EXPECT_EQ(desk.game().GameMode.name, std::string("ShopTick"));
        EXPECT_FALSE(desk.Enabled("BUYICONS"));
        EXPECT_EQ(desk.screen().ActiveObject, desk.List("SIDEBUTTONS"));
        if (std::string(how) == "click")
            desk.Raise("MAIN", 1, KindScreen);
        else
            desk.Raise("SIDEBUTTONS", 4, KindButtonList);
        EXPECT_FALSE(desk.shop().IsOpen());
        EXPECT_EQ(desk.game().GameMode.name, std::string("PlayMode"));
        EXPECT_EQ(desk.hero()->stats.gold, 50);
    }
}

// Pages changed faster than they scroll: the last one asked for comes in, whole, and nothing waits for a
// panel that never left.
TEST(Shop, PagesChangedFasterThanTheyScrollEndOnTheLastPage) {
    struct Case {
        const char* name;
        std::vector<const char*> pages;
        uint32_t gapMs;
    } cases[] = {
        {"buy then sell at once", {"BUY", "SELL"}, 25},
        {"sell, buy, sell in the same tick", {"SELL", "BUY", "SELL"}, 0},
        {"buy, sell, buy while scrolling", {"BUY", "SELL", "BUY"}, 100},
        {"buy twice", {"BUY", "BUY"}, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopDesk desk(100, {{"potion", 1}});
        ASSERT_NE(desk.hero(), nullptr);
        const char* shownList = std::string(c.pages.back()) == "BUY" ? "BUYICONS" : "SELLICONS";
        const TGUIVisObject* list = desk.screen().FindVisible(shownList);
        ASSERT_NE(list, nullptr);
        const int32_t homeLeft = list->Left, homeTop = list->Top; // where the file puts it
        for (const char* page : c.pages) desk.Raise(page, 1, KindListButton, c.gapMs);
        desk.Raise("NONE", 0, KindPlain, 2000);
        const bool buying = std::string(c.pages.back()) == "BUY";
        EXPECT_EQ(desk.shop().BuyMode(), buying);
        EXPECT_EQ(desk.Enabled("BUYICONS"), buying);
        EXPECT_EQ(desk.Enabled("BUYFRAME"), buying);
        EXPECT_EQ(desk.Enabled("SELLICONS"), !buying);
        EXPECT_EQ(desk.Enabled("SELLFRAME"), !buying);
        EXPECT_EQ(desk.shop().PendingPanels(), 0);
        EXPECT_FALSE(list->Scrolling()) << "the page stands still";
        EXPECT_EQ(list->Left, homeLeft) << "in its place, not where it was caught mid-scroll";
        EXPECT_EQ(list->Top, homeTop);
    }
}

} // namespace
} // namespace kov
