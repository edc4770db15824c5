// The hero's inventory, played headless over the built quest with scripted keys, the game controller and
// mouse clicks: pages that wait for the last page's panels, equipping and taking off, items used at once,
// the message line, the status page and the option page; checked again seconds after the screen closed.
#include "actors/Monster.h"
#include "actors/Player.h"
#include "actors/PlayerActions.h"
#include "audio/MusicPlayer.h"
#include "gui/Buttons.h"
#include "gui/TextWidgets.h"
#include "items/ItemServices.h"
#include "shell/StateDump.h"
#include "shell/screens/Screens.h"
#include "support/GameHarness.h"
#include "world/Script.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kov {
namespace {

namespace fs = std::filesystem;

// Item numbers as the hero's resource list holds them. Held looks items up by these numbers, the
// equipment slots report them, and ItemButton matches list buttons whose names begin with the
// number followed by "ID". The state dump below shows "101ID0|Short Sword" for kSword1.
constexpr uint16_t kSword1 = 101, kShield1 = 121, kPotion = 152, kBombs = 143;

// Centres of the side buttons and of the first icon of the upper and lower lists (content/gui/screens/Inventory.txt).
constexpr const char* kItemsButton = "83 64";
constexpr const char* kWeaponsButton = "83 188";
constexpr const char* kStatusButton = "83 250";
constexpr const char* kOptionsButton = "83 312";
constexpr const char* kCloseButton = "83 374";
// The lower list's first icon sits in the same column, 226 pixels below this one. A click here
// picks whichever item the current page puts first.
constexpr const char* kFirstIcon = "206 60";
constexpr const char* kFirstLowerIcon = "206 286";

// A game in the north field with the hero above a slime's meadow, holding what the test gives him.
class InventoryPlay {
public:
    // The defaults put the hero at (300, 300) in northfield. Each test gives items and sets hooks
    // after this, but before the run is driven with RunTo or RunFor.
    explicit InventoryPlay(const std::string& input, const char* level = "northfield", int32_t x = 300,
                           int32_t y = 300) {
        harness_ = test::StartInLevel(input, level, x, y);
    }
    Game& game() { return harness_->game(); }
    // FindHero's result is dereferenced without a check. Every caller therefore needs a hero in
    // the world; with none, the test crashes instead of failing.
    tPlayer& Hero() { return *FindHero(game()); }
    Inventory& Screen() { return game().screens->inventory; }
    // The item goes through the game's item services by name and count. Tests then read its data
    // values back through Held (StrengthBonus, Ammo, Kind) instead of assuming them.
    void Give(const std::string& name, int32_t count = 1) { ItemServicesOf(game())->GiveItem(game(), name, count); }
    // Returns nullptr when the hero carries no item of that number. The key test uses this to show
    // the key was not used up.
    tItemInformation* Held(uint16_t number) { return Hero().stats.PlayerResourceList.FindItemNumber(number); }
    void RunFor(uint32_t ms) { harness_->RunFor(ms); }
    // Runs to ms after the start of the run.
    void RunTo(uint32_t ms) { harness_->RunFor(ms - std::min(ms, harness_->Elapsed())); }
    std::string Mode() const { return harness_->Mode(); }
    // Checks done before each 5 ms step and once more at the end, so it stops at the first tick
    // where the condition holds. With ms = 400 that is 80 steps and at most 81 checks; false means
    // the time ran out.
    bool RunUntil(uint32_t ms, const std::function<bool()>& done) {
        for (uint32_t t = 0; t < ms; t += 5) {
            if (done()) return true;
            harness_->RunFor(5);
        }
        return done();
    }

    // Returns nullptr when the screen did not load or has no visible object of that name. Shown,
    // List, Text and ItemButton all build on it.
    TGUIVisObject* Object(const char* name) {
        return Screen().Screen() ? Screen().Screen()->FindVisible(name) : nullptr;
    }
    // A page's panels exist even while another page is up (the page-change test holds WEAPONFRAME
    // from the start). Enabled is what tells which panels are out.
    bool Shown(const char* name) {
        const TGUIVisObject* object = Object(name);
        return object && object->Enabled;
    }
    // nullptr also when the object exists but is not a button list.
    TButtonList* List(const char* name) { return dynamic_cast<TButtonList*>(Object(name)); }
    std::string Text(const char* name) {
        // A missing or non-text object yields a message naming the box. An empty string would be
        // wrong here, because it could match a blank box such as ARMOR.
        const auto* box = dynamic_cast<const TTextBox*>(Object(name));
        return box ? box->Text : std::string("<no text box ") + name + ">";
    }
    // The empty string stands for "no screen" or "no active object". The focus tests compare the
    // result with list names.
    std::string Active() {
        const TGUI* screen = Screen().Screen();
        return screen && screen->ActiveObject ? screen->ActiveObject->Name : std::string();
    }
    // The button of that item in a list, or nullptr.
    TButton* ItemButton(const char* list, uint16_t id) {
        // rfind with position 0 tests only for a prefix. The trailing "ID" keeps item 10 ("10ID")
        // from matching a button named "101ID0|...". Starting at 0 keeps 101 from matching
        // "1101ID...".
        const TButtonList* l = List(list);
        for (int i = 0; l && i < l->Count(); ++i)
            if (l->Button(i)->Name.rfind(std::to_string(id) + "ID", 0) == 0) return l->Button(i);
        return nullptr;
    }

private:
    std::unique_ptr<test::GameHarness> harness_;
};

// Reads a content file whole. Binary mode keeps its line endings as they are, so the edited copy
// written later differs only in the line the test removes.
std::string ContentText(const fs::path& relative) {
    std::ifstream in(fs::path(KOVRANT_CONTENT_DIR) / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs ItemMessageLine on bare items, with no game. Only the name, kind, bonuses and quantity are
// set; every other field keeps tItemInformation's defaults.
TEST(InventoryMessageLine, NamePaddedToTwentyTwoThenTheBonusThenTheQuantity) {
    struct Case {
        const char* why;
        const char* name;
        int32_t kind, defence, strength, quantity;
        const char* line;
    };
    // For example "Chain Mail" has 10 characters, so 12 blanks pad it to 22. Then comes "DEF  +",
    // the 12 right-aligned in three columns, three blanks and "x 1". The bow carries both bonuses
    // yet shows none: its line has only the three blanks after the padded name. A quantity takes
    // at least two columns: "x 1", "x12", "x100".
    const Case cases[] = {
        {"a shield of defence 3", "Iron Shield", KindShield, 3, 0, 1, "Iron Shield           DEF  +  3   x 1"},
        {"armour", "Chain Mail", KindArmour, 12, 0, 1, "Chain Mail            DEF  + 12   x 1"},
        {"a helmet", "Leather Cap", KindHelmet, 1, 0, 2, "Leather Cap           DEF  +  1   x 2"},
        {"a sword: strength", "Broad Sword", KindSword, 0, 7, 1, "Broad Sword           STR  +  7   x 1"},
        {"fire pots: strength", "Fire Pots", KindThrowingTool, 0, 120, 1, "Fire Pots             STR  +120   x 1"},
        {"a bow shows no bonus", "Hunting Bow", KindShootingTool, 4, 9, 1, "Hunting Bow              x 1"},
        {"potions: two columns of quantity", "Red Potion", KindHealing, 0, 40, 12, "Red Potion               x12"},
        {"a longer name is not cut", "The Very Long Name Of A Blade", KindSword, 0, 3, 1,
         "The Very Long Name Of A BladeSTR  +  3   x 1"},
        {"a name of exactly 22", "ABCDEFGHIJKLMNOPQRSTUV", KindQuestItem, 0, 0, 100, "ABCDEFGHIJKLMNOPQRSTUV   x100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        tItemInformation item;
        item.DisplayName = c.name;
        item.Kind = c.kind;
        item.DefenseBonus = c.defence;
        item.StrengthBonus = c.strength;
        item.Quantity = c.quantity;
        EXPECT_EQ(ItemMessageLine(item), c.line);
    }
}

// Checks every object the inventory code looks up by name. Each must exist in the loaded
// description and have the kind the dump reports.
TEST(Inventory, TheDataHasEveryObjectTheGameLooksFor) {
    InventoryPlay play("");
    ASSERT_TRUE(play.Screen().Exists()) << "Inventory.txt [INVENTORY] loads from the item archive";
    const std::pair<const char*, const char*> objects[] = {
        {"SIDEBUTTONS", "buttonlist"},  {"ITEMBUTTON", "button"},     {"MAGICBUTTON", "button"},
        {"WEAPONBUTTON", "button"},     {"STATUSBUTTON", "button"},   {"OPTIONBUTTON", "button"},
        {"EXITBUTTON", "button"},       {"TEXTMESSAGE", "textbox"},   {"ITEMFRAME", "textbox"},
        {"ITEMICONS", "buttonlist"},    {"TOOLICONS", "buttonlist"},  {"MAGICFRAME", "textbox"},
        {"NOSHARE", "textbox"},         {"MAGICICONS", "buttonlist"}, {"WEAPONFRAME", "textbox"},
        {"WEAPONICONS", "buttonlist"},  {"EQUIPEDICONS", "buttonlist"}, {"STATUSFRAME", "textbox"},
        {"HP", "textbox"},              {"MP", "textbox"},            {"LEVEL", "textbox"},
        {"EXPERIENCE", "textbox"},      {"NEXPERIENCE", "textbox"},   {"STRENGTH", "textbox"},
        {"DEFENSE", "textbox"},         {"SWORD", "textbox"},         {"ARMOR", "textbox"},
        {"SHIELD", "textbox"},          {"HELMET", "textbox"},        {"EQUIPEDLIST", "buttonlist"},
        {"NULLLIST", "buttonlist"},     {"OPTIONFRAME", "textbox"},   {"OPTIONTEXT", "textbox"},
        {"OPTIONMUSIC", "buttonlist"},  {"OPTIONWAVE", "buttonlist"}, {"CONTROLCONFIG", "button"},
        {"SAVEBUTTON", "button"},       {"ENOUGHYES", "button"},      {"ENOUGHNO", "button"},
    };
    // Dereferenced only after Exists() was asserted above.
    const TGUI& screen = *play.Screen().Screen();
    for (const auto& [name, kind] : objects) {
        SCOPED_TRACE(name);
        const TGUIVisObject* object = screen.FindVisible(name);
        const TButtonList* side = dynamic_cast<const TButtonList*>(screen.FindVisible("SIDEBUTTONS"));
        const TButtonList* music = dynamic_cast<const TButtonList*>(screen.FindVisible("OPTIONMUSIC"));
        // A name found in the side list is a page button. Those are checked by index after the
        // loop, not as stand-alone objects.
        const bool inList = (side && side->FindByName(name) >= 0);
        if (inList) continue; // the page buttons live in the side list
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(object->KindName(), kind);
        (void)music;
    }
    const auto* side = dynamic_cast<const TButtonList*>(screen.FindVisible("SIDEBUTTONS"));
    ASSERT_NE(side, nullptr);
    // FindByName gives a negative index for a missing name, so >= 0 means the button is in the
    // list.
    for (const char* name : {"ITEMBUTTON", "MAGICBUTTON", "WEAPONBUTTON", "STATUSBUTTON", "OPTIONBUTTON", "EXITBUTTON"})
        EXPECT_GE(side->FindByName(name), 0) << name;
    // The on button must be index 0 and off index 1. The option page test reads CurrentNode 0 as
    // on and 1 as off, relying on this order.
    for (const auto& [list, first, second] :
         {std::tuple{"OPTIONMUSIC", "MUSICON", "MUSICOFF"}, std::tuple{"OPTIONWAVE", "WAVEON", "WAVEOFF"}}) {
        const auto* l = dynamic_cast<const TButtonList*>(screen.FindVisible(list));
        ASSERT_NE(l, nullptr) << list;
        EXPECT_EQ(l->FindByName(first), 0) << list;
        EXPECT_EQ(l->FindByName(second), 1) << list;
    }
    // The page messages are non-visual TString variables, so they are found with Find, not
    // FindVisible. A missing one is handled in AMissingMessageVariableShowsASingleBlank.
    for (const char* variable :
         {"MAIN_MESSAGE", "ITEM_MESSAGE", "MAGIC_MESSAGE", "WEAPON_MESSAGE", "STATUS_MESSAGE", "OPTION_MESSAGE"})
        EXPECT_NE(dynamic_cast<const TString*>(screen.Find(variable)), nullptr) << variable;
    EXPECT_EQ(screen.ActiveObject, side) << "the side buttons are the default active object";
}

// Open, the weapons page, the sword equipped, closed: by keys, the game controller and the mouse. Then a
// slime put in front of him takes the sword's stroke.
TEST(Inventory, EquipTheSwordThroughTheScreenAndStrikeWithIt) {
    struct Case {
        const char* how;
        std::string script; // opens at 1000, equipped by 3600, closed by 4400
    };
    // In the "opened with button 2 held" case, button 2 stays down from 1000 to 1600 while the
    // stick already moves. The menu must respond while the opening button is still held.
    const Case cases[] = {
        {"keyboard", "1000 press I\n1500 press DOWN\n1700 press DOWN\n1900 press DOWN\n2100 press ENTER\n"
                     "3000 press RIGHT\n3300 press ENTER\n3900 press ESC\n4200 press ESC\n"},
        // Taps of 30 ms: a held direction or button repeats every other tick.
        {"game controller", "1000 joybutton 2 down\n1030 joybutton 2 up\n1500 joy 2\n1530 joy 5\n1700 joy 2\n"
                            "1730 joy 5\n1900 joy 2\n1930 joy 5\n2100 joybutton 3 down\n2130 joybutton 3 up\n"
                            "3000 joy 6\n3030 joy 5\n3300 joybutton 3 down\n3330 joybutton 3 up\n"
                            "3900 joybutton 2 down\n3930 joybutton 2 up\n"},
        {"game controller, opened with button 2 held", "1000 joybutton 2 down\n1500 joy 2\n1530 joy 5\n"
                                                       "1600 joybutton 2 up\n1700 joy 2\n1730 joy 5\n1900 joy 2\n"
                                                       "1930 joy 5\n2100 joybutton 3 down\n2130 joybutton 3 up\n"
                                                       "3000 joy 6\n3030 joy 5\n3300 joybutton 3 down\n"
                                                       "3330 joybutton 3 up\n3900 joybutton 2 down\n"
                                                       "3930 joybutton 2 up\n"},
        {"mouse", std::string("1000 press I\n1500 click ") + kWeaponsButton + "\n3000 click " + kFirstIcon +
                      "\n3900 click " + kCloseButton + "\n"},
        {"keyboard, closed with I", "1000 press I\n1500 press DOWN\n1700 press DOWN\n1900 press DOWN\n"
                                    "2100 press ENTER\n3000 press RIGHT\n3300 press ENTER\n3900 press I\n"},
        {"mouse, closed by a click on nothing", std::string("1000 press I\n1500 click ") + kWeaponsButton +
                                                    "\n3000 click " + kFirstIcon + "\n3900 click 636 476\n"},
    };
    // Each case starts a fresh game. The CTRL at 5000 appended to every script is the sword
    // stroke, after every way of closing has finished.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        InventoryPlay play(c.script + "5000 press CTRL\n");
        // Given before any of the script has run. The check at 1400 shows that a given sword is
        // held but not equipped.
        play.Give("sword1");
        // 1400 falls after the opening at 1000 and before the first page input at 1500.
        play.RunTo(1400);
        ASSERT_EQ(play.Mode(), "InventoryTick");
        EXPECT_EQ(play.Screen().ReturnMode().name, std::string("PlayMode"));
        EXPECT_EQ(play.Hero().stats.equipment.Sword(), 0) << "a find stays in the pack until equipped";
        // 3600 falls after the sword is chosen at 3300 and before the first closing input at 3900.
        play.RunTo(3600);
        ASSERT_EQ(play.Screen().CurrentPage(), Inventory::Page::Weapons);
        EXPECT_EQ(play.Hero().stats.equipment.Sword(), kSword1);
        const TButton* sword = play.ItemButton("WEAPONICONS", kSword1);
        ASSERT_NE(sword, nullptr);
        EXPECT_TRUE(sword->Marked) << "the equipped mark";
        ASSERT_NE(play.ItemButton("EQUIPEDICONS", kSword1), nullptr);
        // The state dump names the current page and lists each item button with its name and
        // equipped mark.
        EXPECT_NE(StateDumpJson(play.game()).find("\"page\":\"weapons\""), std::string::npos);
        EXPECT_NE(StateDumpJson(play.game()).find("{\"name\":\"101ID0|Short Sword\",\"marked\":true}"),
                  std::string::npos)
            << "the dump names the item buttons";
        // 4700 falls after the last closing input, at 4200, and before the stroke at 5000.
        play.RunTo(4700);
        ASSERT_EQ(play.Mode(), "PlayMode");
        // A slime right in front of him (he faces down).
        tPlayer& hero = play.Hero();
        // The slime is built from the same createmonster command text that scripts use, tokenized,
        // with its y 40 pixels below the hero. AddTail hands it to the world's object list and
        // returns the added object, which is cast back to tMonster.
        auto created = play.game().Services->CreateMonster(
            play.game(),
            script::Tokenize("createmonster(monster, slime, " + std::to_string(hero.x) + ", " +
                             std::to_string(hero.y + 40) + ", 0)"),
            false, true);
        ASSERT_NE(created, nullptr);
        auto* slime = static_cast<tMonster*>(play.game().World->objects.AddTail(std::move(created)));
        const int32_t before = slime->hitPoints;
        ASSERT_GT(before, 0);
        bool struck = false;
        // A slime killed by the stroke may leave the object list. Presence is checked by address
        // first, and the || reads hitPoints only while the slime is still listed.
        play.RunUntil(1500, [&] {
            bool alive = false;
            play.game().World->objects.ForEach([&](const tobj& o) { alive = alive || &o == slime; });
            struck = !alive || slime->hitPoints < before;
            return struck;
        });
        EXPECT_TRUE(struck) << "the stroke reached the slime";
        play.RunFor(3000);
        EXPECT_EQ(play.Mode(), "PlayMode") << "seconds later";
        EXPECT_FALSE(play.Screen().IsOpen());
        EXPECT_EQ(play.Hero().stats.equipment.Sword(), kSword1);
    }
}

// Choosing the equipped sword again takes it off: the slot empties and the mark goes from every list.
TEST(Inventory, EquippingTheEquippedSwordEmptiesTheSlotAndTheMarkGoes) {
    // The sword is equipped at 3000 and chosen again at 3500, which takes it off. The two Escapes
    // close the screen.
    InventoryPlay play(std::string("1000 press I\n1500 click ") + kWeaponsButton + "\n3000 click " + kFirstIcon +
                       "\n3500 click " + kFirstIcon + "\n4500 press ESC\n5000 press ESC\n");
    play.Give("sword1");
    play.Give("shield1");
    play.RunTo(3300);
    ASSERT_EQ(play.Hero().stats.equipment.Sword(), kSword1);
    // The attack strength with the sword on is the baseline; taking the sword off must lower it.
    const int32_t withSword = play.Hero().stats.attackStrength;
    play.RunTo(4000);
    EXPECT_EQ(play.Hero().stats.equipment.Sword(), 0);
    EXPECT_LT(play.Hero().stats.attackStrength, withSword);
    const TButton* sword = play.ItemButton("WEAPONICONS", kSword1);
    ASSERT_NE(sword, nullptr);
    EXPECT_FALSE(sword->Marked);
    EXPECT_EQ(play.ItemButton("EQUIPEDICONS", kSword1), nullptr);
    // With no sword worn, the hero has no attack action.
    EXPECT_EQ(play.Hero().AttackAction, nullptr);
    play.RunTo(8000);
    EXPECT_EQ(play.Mode(), "PlayMode");
    EXPECT_EQ(play.Hero().stats.equipment.Sword(), 0);
}

// The items page's focus: the items list when it holds anything, else the tools.
TEST(Inventory, TheItemsPageGivesTheFocusToItemsOrElseTools) {
    struct Case {
        const char* why;
        std::vector<const char*> items;
        const char* active;
    };
    // Swords, armour and fire pots never fill the items list, so focus falls to the tools. A
    // potion or key goes to the items list and takes the focus even beside a tool, the bow.
    const Case cases[] = {
        {"nothing at all", {}, "TOOLICONS"},
        {"only a sword and armour", {"sword1", "armour1"}, "TOOLICONS"},
        {"only fire pots", {"bombs"}, "TOOLICONS"},
        {"a potion", {"potion"}, "ITEMICONS"},
        {"a key among tools", {"bow", "cavekey"}, "ITEMICONS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        InventoryPlay play(std::string("1000 press I\n1500 click ") + kItemsButton + "\n");
        for (const char* item : c.items) play.Give(item);
        play.RunTo(2500);
        ASSERT_EQ(play.Screen().CurrentPage(), Inventory::Page::Items);
        EXPECT_EQ(play.Active(), c.active);
        EXPECT_EQ(play.Text("TEXTMESSAGE"), "ITEMS AND TOOLS. CHOOSE ONE TO USE OR EQUIP IT.");
    }
}

// A potion is drunk at once: the inventory closes, the hero's item action runs, hit points rise, one fewer.
TEST(Inventory, APotionIsUsedAtOnceAndTheInventoryCloses) {
    InventoryPlay play(std::string("1000 press I\n1500 click ") + kItemsButton + "\n3000 click " + kFirstIcon + "\n");
    play.Give("potion", 3);
    // The heal amount is read from the potion's data through its StrengthBonus, not written as a
    // fixed number.
    const int32_t heals = play.Held(kPotion)->StrengthBonus;
    ASSERT_GT(heals, 0);
    // A maximum of 500 with 100 hit points leaves room for any heal below 400, so the maximum
    // cannot cut the expected 100 + heals.
    play.Hero().stats.maxHitPoints = 500;
    play.Hero().stats.hitPoints = 100;
    play.RunTo(2900);
    ASSERT_EQ(play.Mode(), "InventoryTick");
    // Polling from 2900 gives 400 ms, which covers the click at 3000 and the 300 ms that follow
    // it.
    ASSERT_TRUE(play.RunUntil(400, [&] { return play.Mode() == "PlayMode"; })) << "closed at once";
    EXPECT_EQ(play.Screen().LastUsedItem().ID, kPotion);
    ASSERT_NE(play.Hero().ItemAction, nullptr);
    // In the tick the screen closes, the item action may already run or may only be queued as
    // NewAction.
    EXPECT_TRUE(play.Hero().action == play.Hero().ItemAction || play.Hero().NewAction == play.Hero().ItemAction)
        << "the item action starts";
    play.RunFor(1500);
    EXPECT_EQ(play.Hero().stats.hitPoints, 100 + heals);
    ASSERT_NE(play.Held(kPotion), nullptr);
    // Three given, one drunk, two left.
    EXPECT_EQ(play.Held(kPotion)->Quantity, 2);
    play.RunFor(3000);
    EXPECT_EQ(play.Mode(), "PlayMode");
    EXPECT_EQ(play.Hero().stats.hitPoints, 100 + heals) << "one potion, one drink";
    EXPECT_EQ(play.Held(kPotion)->Quantity, 2);
}

// The keys are quest items: choosing one shows it and keeps it (a key used up like a potion would leave
// the iron door shut for good).
TEST(Inventory, ChoosingTheRustyKeyKeepsIt) {
    // The number that "cavekey" is given as, confirmed by the Held check below.
    constexpr uint16_t kRustyKey = 7;
    InventoryPlay play(std::string("1000 press I\n1500 click ") + kItemsButton + "\n3000 click " + kFirstIcon + "\n");
    play.Give("cavekey");
    ASSERT_NE(play.Held(kRustyKey), nullptr);
    EXPECT_EQ(play.Held(kRustyKey)->Kind, KindQuestItem);
    play.RunTo(3500);
    // A quest item has no use, so choosing it leaves the screen open instead of closing it as the
    // potion did.
    EXPECT_EQ(play.Mode(), "InventoryTick") << "nothing to use: the inventory stays";
    ASSERT_NE(play.ItemButton("ITEMICONS", kRustyKey), nullptr);
    play.RunTo(7000);
    ASSERT_NE(play.Held(kRustyKey), nullptr);
    EXPECT_EQ(play.Held(kRustyKey)->Quantity, 1);
}

// The old page's panels leave before the new page comes; the count of leaving panels reaches 0 first.
TEST(Inventory, APageComesOnlyAfterTheLastPageHasScrolledOut) {
    // The items page at 1500, then the weapons page at 3000. Reading at 2900 sees the items page
    // settled.
    InventoryPlay play(std::string("1000 press I\n1500 click ") + kItemsButton + "\n3000 click " + kWeaponsButton +
                       "\n");
    play.Give("sword1");
    play.Give("potion");
    play.RunTo(2900);
    ASSERT_TRUE(play.Shown("ITEMFRAME"));
    const TGUIVisObject* itemFrame = play.Object("ITEMFRAME");
    const TGUIVisObject* weaponFrame = play.Object("WEAPONFRAME");
    ASSERT_NE(itemFrame, nullptr);
    ASSERT_NE(weaponFrame, nullptr);
    // The items frame's Left once it has settled is the home position. The fast-click test shows
    // all three frames share it (166).
    const int32_t home = itemFrame->Left;
    // Tick by tick: while any items panel is still out, no weapons panel shows.
    bool sawLeaving = false, sawWeapons = false;
    // At most 200 ticks of 5 ms, one second, ending early once the weapons frame is shown and back
    // at home.
    for (int i = 0; i < 200 && !(sawWeapons && weaponFrame->Left == home); ++i) {
        play.RunFor(5);
        // Ticks before the page turns to Weapons are skipped, so only the handover from items to
        // weapons is checked.
        if (play.Screen().CurrentPage() != Inventory::Page::Weapons) continue;
        const bool itemsOut = play.Shown("ITEMFRAME") || play.Shown("ITEMICONS") || play.Shown("TOOLICONS");
        if (itemsOut) {
            sawLeaving = true;
            // PendingPanels counts the panels still leaving, so it cannot be zero while an items
            // panel is out.
            EXPECT_GT(play.Screen().PendingPanels(), 0);
            EXPECT_FALSE(play.Shown("WEAPONFRAME"));
            EXPECT_FALSE(play.Shown("WEAPONICONS"));
        }
        if (play.Shown("WEAPONFRAME")) {
            sawWeapons = true;
            EXPECT_FALSE(itemsOut);
            EXPECT_EQ(play.Screen().PendingPanels(), 0);
        }
    }
    EXPECT_TRUE(sawLeaving) << "the items page scrolled out";
    EXPECT_TRUE(sawWeapons) << "the weapons page came";
    EXPECT_EQ(weaponFrame->Left, home) << "and stands at home";
    EXPECT_EQ(play.Text("TEXTMESSAGE"), "WEAPONS AND ARMOUR. CHOOSE ONE TO PUT IT ON OR TAKE IT OFF.");
    EXPECT_EQ(play.Active(), "WEAPONICONS");
}

// Pages asked for in quick succession never leave a panel away from home nor the count stuck.
TEST(Inventory, PagesClickedFastStillArriveWhole) {
    // Clicks 50 ms apart, each before the previous page could finish, ending on Status at 1700.
    InventoryPlay play(std::string("1000 press I\n1500 click ") + kItemsButton + "\n1550 click " + kWeaponsButton +
                       "\n1600 click " + kItemsButton + "\n1650 click " + kItemsButton + "\n1700 click " +
                       kStatusButton + "\n");
    play.Give("sword1");
    play.RunTo(5000);
    EXPECT_EQ(play.Screen().CurrentPage(), Inventory::Page::Status);
    EXPECT_EQ(play.Screen().PendingPanels(), 0);
    EXPECT_TRUE(play.Shown("STATUSFRAME"));
    EXPECT_FALSE(play.Shown("ITEMFRAME"));
    EXPECT_FALSE(play.Shown("WEAPONFRAME"));
    // A panel stopped part way would have a different Left. All three frames back at 166 show no
    // move was left unfinished.
    EXPECT_EQ(play.Object("STATUSFRAME")->Left, 166);
    EXPECT_EQ(play.Object("ITEMFRAME")->Left, 166) << "home kept";
    EXPECT_EQ(play.Object("WEAPONFRAME")->Left, 166) << "home kept";
}

// Pointing at the shield shows its line; the status page shows the values and the worn items' icons.
TEST(Inventory, TheMessageLineAndTheStatusPage) {
    // The sword, given last, is the first icon and is equipped at 3000. At 3500 the mouse rests on
    // the second icon, the shield, 46 pixels to the right; it is clicked at 4000 and the status
    // page opens at 4500.
    InventoryPlay play(std::string("1000 press I\n1500 click ") + kWeaponsButton + "\n3000 click " + kFirstIcon +
                       "\n3500 mouse 252 60\n4000 click 252 60\n4500 click " + kStatusButton + "\n");
    play.Give("shield1");
    play.Give("sword1"); // the newest first: the sword comes first among the weapons (swords before shields)
    play.RunTo(3700);
    const tItemInformation* shield = play.Held(kShield1);
    ASSERT_NE(shield, nullptr);
    std::string expected = shield->DisplayName;
    // The line is built as in the message-line cases: the name padded to 22, then the defence
    // bonus and the quantity.
    expected.resize(22, ' ');
    expected += "DEF  +  " + std::to_string(shield->DefenseBonus) + "   x 1";
    EXPECT_EQ(play.Text("TEXTMESSAGE"), expected);
    play.RunTo(6500);
    ASSERT_EQ(play.Screen().CurrentPage(), Inventory::Page::Status);
    EXPECT_EQ(play.Active(), "NULLLIST");
    const PlayerStats& s = play.Hero().stats;
    char hp[32];
    // The status boxes use these formats. For example 40 of 40 hit points shows as " 40/ 40", and
    // level 3 as " 3".
    std::snprintf(hp, sizeof hp, "%3d/%3d", s.hitPoints, s.maxHitPoints);
    EXPECT_EQ(play.Text("HP"), hp);
    char level[8];
    std::snprintf(level, sizeof level, "%2d", s.level);
    EXPECT_EQ(play.Text("LEVEL"), level);
    char defence[8];
    // The defence box shows the worn armour's defence plus the hero's own, in two columns.
    std::snprintf(defence, sizeof defence, "%2d", s.armourDefence + s.defence);
    EXPECT_EQ(play.Text("DEFENSE"), defence);
    // The shield equipped at 4000 counts toward armourDefence.
    EXPECT_GT(s.armourDefence, 0);
    const tItemInformation* sword = play.Held(kSword1);
    ASSERT_NE(sword, nullptr);
    char swordText[16];
    std::snprintf(swordText, sizeof swordText, "STR +%2d", sword->StrengthBonus);
    EXPECT_EQ(play.Text("SWORD"), swordText);
    char shieldText[16];
    std::snprintf(shieldText, sizeof shieldText, "DEF +%2d", shield->DefenseBonus);
    EXPECT_EQ(play.Text("SHIELD"), shieldText);
    EXPECT_EQ(play.Text("ARMOR"), "") << "no armour worn: an empty box";
    const auto* swordBox = dynamic_cast<const TTextBox*>(play.Object("SWORD"));
    ASSERT_NE(swordBox, nullptr);
    ASSERT_NE(swordBox->Frame, nullptr);
    // The sword box carries exactly one icon in its frame.
    EXPECT_EQ(swordBox->Frame->Count(), 1) << "the sword's icon";
    const auto* armourBox = dynamic_cast<const TTextBox*>(play.Object("ARMOR"));
    ASSERT_NE(armourBox, nullptr);
    EXPECT_TRUE(!armourBox->Frame || armourBox->Frame->Count() == 0);
    const TButtonList* equipped = play.List("EQUIPEDLIST");
    ASSERT_NE(equipped, nullptr);
    // The two worn items, sword and shield.
    EXPECT_EQ(equipped->Count(), 2);
    EXPECT_TRUE(equipped->Disable) << "display only";
}

// The option page switches the game's music and sound effects; its two further buttons call their hooks.
TEST(Inventory, TheOptionPageSwitchesMusicAndSoundAndCallsItsHooks) {
    // Music off at 3000 and sound off at 3300 (the second button of each row). Then controls at
    // 3600, save at 3900, music on again at 4500 (the row's first button), and two Escapes.
    InventoryPlay play(std::string("1000 press I\n1500 click ") + kOptionsButton +
                       "\n3000 click 500 74\n3300 click 500 122\n3600 click 265 344\n3900 click 435 344\n"
                       "4500 click 416 74\n4800 press ESC\n5200 press ESC\n");
    int controls = 0, saves = 0;
    // Counters replace both hooks, so the controls and save screens never open and each click is
    // counted once.
    play.Screen().OpenControls = [&](Game&) { ++controls; };
    play.Screen().OpenSave = [&](Game&) { ++saves; };
    ASSERT_NE(play.game().MediaPlayer1, nullptr);
    ASSERT_TRUE(play.game().MediaPlayer1->MusicEnabled);
    ASSERT_TRUE(play.game().SoundEnabled);
    play.RunTo(2900);
    // When the page opens, each list's choice mirrors the game's current setting.
    EXPECT_EQ(play.List("OPTIONMUSIC")->CurrentNode, 0) << "music on: the first button chosen";
    EXPECT_EQ(play.List("OPTIONWAVE")->CurrentNode, 0);
    play.RunTo(3500);
    EXPECT_FALSE(play.game().MediaPlayer1->MusicEnabled);
    EXPECT_FALSE(play.game().SoundEnabled);
    EXPECT_EQ(play.List("OPTIONMUSIC")->CurrentNode, 1);
    EXPECT_EQ(play.List("OPTIONWAVE")->CurrentNode, 1);
    play.RunTo(4300);
    EXPECT_EQ(controls, 1);
    EXPECT_EQ(saves, 1);
    play.RunTo(4700);
    EXPECT_TRUE(play.game().MediaPlayer1->MusicEnabled);
    // Only the music row was clicked back, so sound stays off.
    EXPECT_FALSE(play.game().SoundEnabled);
    play.RunTo(8000);
    EXPECT_EQ(play.Mode(), "PlayMode");
    EXPECT_TRUE(play.game().MediaPlayer1->MusicEnabled);
    EXPECT_FALSE(play.game().SoundEnabled) << "the setting holds in play";
}

// Without hooks the controls and save buttons do nothing, and the screen stays.
TEST(Inventory, SaveWithoutAHookDoesNothing) {
    InventoryPlay play(std::string("1000 press I\n1500 click ") + kOptionsButton + "\n3900 click 435 344\n");
    play.Screen().OpenSave = nullptr; // the game hooks the save screen to it (SavedGamesTest)
    // With the hook null, the save click at 3900 leaves the inventory on its options page.
    play.RunTo(5000);
    EXPECT_EQ(play.Mode(), "InventoryTick");
    EXPECT_EQ(play.Screen().CurrentPage(), Inventory::Page::Options);
}

// CONTROLCONFIG opens the controls screen over the inventory; Escape gives the options page back.
TEST(Inventory, ControlConfigOpensTheControlsAndEscapeReturns) {
    InventoryPlay play(std::string("1000 press I\n1500 click ") + kOptionsButton +
                       "\n3600 click 265 344\n4400 press ESC\n");
    play.RunTo(4200);
    EXPECT_EQ(play.Mode(), "ControlsScreenMode");
    // The controls screen records InventoryTick as the mode to return to, so Escape leads back to
    // the inventory, not to play.
    EXPECT_EQ(play.game().screens->controls.ReturnMode().name, std::string("InventoryTick"));
    play.RunTo(5000);
    EXPECT_EQ(play.Mode(), "InventoryTick");
    play.RunTo(7000);
    EXPECT_EQ(play.Mode(), "InventoryTick") << "seconds later";
    EXPECT_EQ(play.Screen().CurrentPage(), Inventory::Page::Options);
}

// A description file without a page's message variable leaves a single blank in the message line.
TEST(Inventory, AMissingMessageVariableShowsASingleBlank) {
    InventoryPlay play(std::string("1000 press I\n1500 click ") + kItemsButton + "\n3000 click " + kWeaponsButton +
                       "\n");
    // An edited copy of the inventory description with the ITEM_MESSAGE line removed.
    std::string text = ContentText("gui/screens/Inventory.txt");
    const size_t at = text.find("\nITEM_MESSAGE=");
    ASSERT_NE(at, std::string::npos);
    // The erase runs from the newline before "ITEM_MESSAGE=" up to, but not including, the newline
    // that ends that line. This removes the line and one line break.
    text.erase(at, text.find('\n', at + 1) - at);
    const fs::path dir = fs::path(::testing::TempDir()) / "inventory-no-item-message";
    fs::create_directories(dir);
    std::ofstream(dir / "NoItemMessage.txt", std::ios::binary) << text;
    // The archive and data directory come from the running game; the author directory points at
    // the folder holding the edited copy.
    GuiFiles files;
    files.archive = play.game().ItemArchive.get();
    files.dataDir = play.game().dataDir;
    files.authorDir = dir.string();
    // The screen is reloaded before the run starts, so the inventory opened at 1000 uses the
    // edited description.
    play.Screen().Load(play.game(), files, "NoItemMessage.txt");
    ASSERT_TRUE(play.Screen().Exists());
    play.RunTo(2500);
    ASSERT_EQ(play.Screen().CurrentPage(), Inventory::Page::Items);
    EXPECT_EQ(play.Text("TEXTMESSAGE"), " ");
    play.RunTo(4500);
    // The weapons page keeps its message, so only the removed variable falls back to a blank.
    EXPECT_EQ(play.Text("TEXTMESSAGE"), "WEAPONS AND ARMOUR. CHOOSE ONE TO PUT IT ON OR TAKE IT OFF.");
}

// The fire pots, a tool, equipped from the tools list: Alt throws them once the inventory closes.
TEST(Inventory, AToolEquippedFromTheToolsListIsThrownWithAlt) {
    // The first lower icon is the first tool, the fire pots, chosen at 3000. The screen closes at
    // 3500 and Alt comes at 4500.
    InventoryPlay play(std::string("1000 press I\n1500 click ") + kItemsButton + "\n3000 click " + kFirstLowerIcon +
                       "\n3500 click " + kCloseButton + "\n4500 press ALT\n");
    play.Give("bombs", 1);
    // The pot count is read from the data instead of assumed; one throw must lower it by one.
    const int32_t ammo = play.Held(kBombs)->Ammo;
    ASSERT_GT(ammo, 0);
    play.RunTo(3300);
    EXPECT_EQ(play.Hero().stats.equipment.Tool(), kBombs);
    ASSERT_NE(play.ItemButton("TOOLICONS", kBombs), nullptr);
    EXPECT_TRUE(play.ItemButton("TOOLICONS", kBombs)->Marked);
    play.RunTo(6000);
    EXPECT_EQ(play.Mode(), "PlayMode");
    EXPECT_EQ(play.Held(kBombs)->Ammo, ammo - 1) << "one pot thrown";
}

// I held down after closing does not open the inventory again; a new press does.
TEST(Inventory, IHeldFromClosingDoesNotOpenItAgain) {
    InventoryPlay play("1000 press I\n2000 down I\n3500 up I\n4500 press I\n");
    play.RunTo(1900);
    ASSERT_EQ(play.Mode(), "InventoryTick");
    play.RunTo(3400);
    EXPECT_EQ(play.Mode(), "PlayMode") << "closed by I and not opened again while it is held";
    play.RunTo(4400);
    EXPECT_EQ(play.Mode(), "PlayMode");
    play.RunTo(5000);
    EXPECT_EQ(play.Mode(), "InventoryTick") << "a new press opens it";
}

} // namespace
} // namespace kov
