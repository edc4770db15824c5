// Saved games played headless: the save screen (F2, the main menu), the load screen (F3, the main menu),
// files refused, saves that fail, a round trip through the real game and a save killed half-way.
#include "actors/Player.h"
#include "actors/PlayerActions.h"
#include "gui/Buttons.h"
#include "gui/TextWidgets.h"
#include "items/SavedGame.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "shell/screens/Screens.h"
#include "support/GameHarness.h"
#include "support/Process.h"
#include "world/World.h"
#include "writers/SaveWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kov {
namespace {

namespace fs = std::filesystem;

class SavedGames : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kovrant-saves-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    Options InTown(int32_t x = 560, int32_t y = 460) const {
        Options options;
        options.level = "town";
        options.atX = x;
        options.atY = y;
        options.saveDir = dir_.string();
        return options;
    }
    Options FromTitle() const {
        Options options;
        options.saveDir = dir_.string();
        return options;
    }

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        const std::string path = (dir_ / name).string();
        EXPECT_TRUE(files::WriteAtomic(path, bytes));
        return path;
    }
    std::vector<uint8_t> Read(const std::string& name) const {
        std::vector<uint8_t> bytes;
        files::ReadAll((dir_ / name).string(), bytes);
        return bytes;
    }

    fs::path dir_;
};

// A sound saved game in the north field: a sword, a bow with arrows in hand, 123 gold, a quest flag.
writers::SavedGameSource NorthField() {
    writers::SavedGameSource source;
    source.x = 600;
    source.y = 680;
    source.equipped = {0, 101, 0, 0, 141};
    source.toolAmmo = 0;
    source.experience = 40;
    source.gold = 123;
    source.hitPoints = 17;
    source.level = 2;
    source.variables = {"ostalive = 1", "metelder = true", "gotsword = true", "levelname = \"northfield\""};
    source.inventory = {"giveitem(sword1,1)", "giveitem(bow,1)", "giveitem(arrows,12)"};
    source.equipLines = {"equipitem(Short Sword,101)", "equipitem(Bow,141)", "equipitem(Arrows,142)"};
    return source;
}

TTextList* List(TGUI* screen) {
    return screen ? dynamic_cast<TTextList*>(screen->FindVisible("MAINLIST")) : nullptr;
}
TInputBox* Input(TGUI* screen) {
    return screen ? dynamic_cast<TInputBox*>(screen->FindVisible("MAININPUT")) : nullptr;
}
std::string Active(TGUI* screen) {
    return screen && screen->ActiveObject ? screen->ActiveObject->Name : "";
}

TEST_F(SavedGames, TheDataHasBothScreensWithEveryObjectTheGameUses) {
    test::GameHarness harness("", InTown());
    for (TGUI* screen : {harness.game().screens->saves.Screen(), harness.game().screens->loads.Screen()}) {
        ASSERT_NE(screen, nullptr);
        SCOPED_TRACE(screen->Header);
        ASSERT_NE(List(screen), nullptr);
        EXPECT_TRUE(List(screen)->ChopExtension);
        EXPECT_TRUE(List(screen)->Hand && List(screen)->Hand->Count() > 0);
        for (const char* name : {"UPARROW", "DOWNARROW"}) EXPECT_NE(screen->FindVisible(name), nullptr) << name;
        const auto* mask = dynamic_cast<const TString*>(screen->Find("MASK"));
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->value, "*.SAV");
    }
    TGUI* save = harness.game().screens->saves.Screen();
    for (const char* name : {"MAININPUT", "OVERWRITE", "YESNO"}) EXPECT_NE(save->FindVisible(name), nullptr) << name;
    const auto* yesNo = dynamic_cast<const TButtonList*>(save->FindVisible("YESNO"));
    ASSERT_NE(yesNo, nullptr);
    EXPECT_GE(yesNo->FindByName("YES"), 0);
    EXPECT_GE(yesNo->FindByName("NO"), 0);
    EXPECT_NE(dynamic_cast<const TString*>(save->Find("EMPTYTEXT")), nullptr);
    EXPECT_NE(harness.game().screens->loads.Screen()->FindVisible("NOSAVELIST"), nullptr);
}

// Two games a and b: the list shows the empty entry, b, a; b goes into the name; Enter asks; No keeps the
// file and gives the name back its focus; Yes writes it and closes the screen.
TEST_F(SavedGames, TheSaveScreenListsChoosesAndAsksBeforeOverwriting) {
    writers::SavedGameSource old = NorthField();
    const std::vector<uint8_t> a = writers::WriteSavedGame(old);
    old.gold = 5;
    const std::vector<uint8_t> b = writers::WriteSavedGame(old);
    Write("a.SAV", a);
    Write("b.SAV", b);
    Write("notes.txt", {1, 2, 3}); // not a saved game: the mask leaves it out
    fs::create_directory(dir_ / "folder.SAV");
    test::GameHarness harness("1000 press F2\n1500 press DOWN\n2000 press ENTER\n2500 press ENTER\n"
                              "3500 press N\n4500 press ENTER\n5500 press Y\n",
                              InTown());
    Game& game = harness.game();
    SaveGames& saves = game.screens->saves;
    TGUI* screen = saves.Screen();
    ASSERT_NE(screen, nullptr);
    harness.RunFor(1300);
    ASSERT_EQ(harness.Mode(), "SaveTick");
    TTextList* list = List(screen);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->Box(0)->Text, "< EMPTY >");
    EXPECT_EQ(list->Box(1)->Text, "b");
    EXPECT_EQ(list->Box(2)->Text, "a");
    EXPECT_EQ(list->CurrentIndex(), 0);

    harness.RunFor(900); // 2200: b chosen
    EXPECT_EQ(Input(screen)->Text, "b");
    EXPECT_EQ(Active(screen), "MAININPUT");

    harness.RunFor(800); // 3000: Enter on an existing game asks first
    EXPECT_EQ(saves.OverwriteName(), (dir_ / "b.SAV").string());
    EXPECT_EQ(Active(screen), "YESNO");
    EXPECT_TRUE(screen->FindVisible("OVERWRITE")->Enabled);
    EXPECT_EQ(Read("b.SAV"), b);

    harness.RunFor(1000); // 4000: No
    EXPECT_EQ(harness.Mode(), "SaveTick");
    EXPECT_EQ(Active(screen), "MAININPUT");
    EXPECT_EQ(Input(screen)->Text, "b");
    EXPECT_EQ(Read("b.SAV"), b);
    EXPECT_EQ(saves.Saves(), 0);

    harness.RunFor(2000); // 6000: asked again, Yes
    EXPECT_EQ(harness.Mode(), "PlayMode");
    EXPECT_EQ(saves.Saves(), 1);
    SavedGame written;
    ASSERT_EQ(CheckSavedGame(Read("b.SAV"), written), "");
    EXPECT_EQ(written.levelName, "town");
    EXPECT_EQ(written.player.gold, 0);
    EXPECT_EQ(written.player.toolAmmo, 0);
    EXPECT_EQ(Read("a.SAV"), a);
    harness.RunFor(3000);
    EXPECT_EQ(harness.Mode(), "PlayMode");
    EXPECT_EQ(Read("a.SAV"), a);
}

// The empty entry gives an empty name, on which Enter waits; the name's cancel key goes back to the list;
// Escape in the list leaves without saving. Typed path characters never reach the name.
TEST_F(SavedGames, EmptyNamesWaitAndTheCancelKeyGoesBackToTheList) {
    test::GameHarness harness("1000 press F2\n1500 press ENTER\n2000 press ENTER\n2200 type   \n"
                              "2400 press ENTER\n2600 press ESC\n3200 press ESC\n"
                              "4000 press F2\n4500 press ENTER\n4700 type ../up/\\x\n5000 press ENTER\n",
                              InTown());
    Game& game = harness.game();
    TGUI* screen = game.screens->saves.Screen();
    harness.RunFor(1800);
    EXPECT_EQ(Active(screen), "MAININPUT");
    EXPECT_EQ(Input(screen)->Text, "");
    harness.RunFor(700); // 2500: Enter on nothing, then on blanks
    EXPECT_EQ(harness.Mode(), "SaveTick");
    EXPECT_FALSE(Input(screen)->Text.empty());
    EXPECT_EQ(Input(screen)->Text.find_first_not_of(' '), std::string::npos);
    EXPECT_TRUE(files::List(dir_.string()).empty());
    harness.RunFor(400); // 2900: the cancel key
    EXPECT_EQ(harness.Mode(), "SaveTick");
    EXPECT_EQ(Active(screen), "MAINLIST");
    harness.RunFor(500); // 3400: Escape in the list
    EXPECT_EQ(harness.Mode(), "PlayMode");
    EXPECT_TRUE(files::List(dir_.string()).empty());

    harness.RunFor(2000); // 5400: "../up/\x" typed: only the letters are taken
    EXPECT_EQ(harness.Mode(), "PlayMode");
    EXPECT_EQ(files::List(dir_.string()), std::vector<std::string>{"upx.SAV"});
    EXPECT_FALSE(fs::exists(dir_.parent_path() / "up"));
}

// With the game controller: the stick moves the hand, button 3 chooses, button 3 in the name saves, the
// stick and button 3 answer the question; button 2 goes back from the name to the list, then leaves.
TEST_F(SavedGames, TheSaveScreenWithTheGameController) {
    const std::vector<uint8_t> old = writers::WriteSavedGame(NorthField());
    Write("b.SAV", old);
    // Quick presses: a held button repeats every other tick, and the name takes the focus at once.
    test::GameHarness harness("1000 press F2\n1500 joy 2\n1600 joy 5\n2000 joybutton 3 down\n2020 joybutton 3 up\n"
                              "2500 joybutton 2 down\n2520 joybutton 2 up\n3000 joybutton 3 down\n"
                              "3020 joybutton 3 up\n3500 joybutton 3 down\n3520 joybutton 3 up\n"
                              "4500 joy 4\n4600 joy 5\n5000 joybutton 3 down\n5020 joybutton 3 up\n",
                              InTown());
    Game& game = harness.game();
    TGUI* screen = game.screens->saves.Screen();
    harness.RunFor(2300);
    ASSERT_EQ(harness.Mode(), "SaveTick");
    EXPECT_EQ(Input(screen)->Text, "b");
    EXPECT_EQ(Active(screen), "MAININPUT");
    harness.RunFor(500); // 2800: button 2 in the name: back to the list, the screen stays
    EXPECT_EQ(harness.Mode(), "SaveTick");
    EXPECT_EQ(Active(screen), "MAINLIST");
    harness.RunFor(1200); // 4000: chosen again, button 3 in the name asks
    EXPECT_EQ(Active(screen), "YESNO");
    EXPECT_EQ(Read("b.SAV"), old);
    harness.RunFor(1500); // 5500: Yes
    EXPECT_EQ(harness.Mode(), "PlayMode");
    EXPECT_NE(Read("b.SAV"), old);
    SavedGame written;
    EXPECT_EQ(CheckSavedGame(Read("b.SAV"), written), "");
    EXPECT_EQ(written.levelName, "town");
}

// The controller cannot type: button 3 on the empty entry offers "Save N", the first number no game has,
// and button 3 in the name saves under it. With the keyboard the empty entry still gives an empty name.
TEST_F(SavedGames, TheControllerSavesANewGameUnderAFreeName) {
    Write("Save 1.SAV", writers::WriteSavedGame(NorthField()));
    test::GameHarness harness("1000 press F2\n2000 joybutton 3 down\n2020 joybutton 3 up\n"
                              "3000 joybutton 3 down\n3020 joybutton 3 up\n"
                              "5000 press F2\n6000 press ENTER\n7000 joybutton 3 down\n7020 joybutton 3 up\n",
                              InTown());
    Game& game = harness.game();
    TGUI* screen = game.screens->saves.Screen();
    harness.RunFor(2500);
    ASSERT_EQ(harness.Mode(), "SaveTick");
    EXPECT_EQ(Active(screen), "MAININPUT");
    EXPECT_EQ(Input(screen)->Text, "Save 2");
    harness.RunFor(1000); // 3500: saved
    EXPECT_EQ(harness.Mode(), "PlayMode");
    SavedGame written;
    EXPECT_EQ(CheckSavedGame(Read("Save 2.SAV"), written), "");
    EXPECT_EQ(written.levelName, "town");
    EXPECT_EQ(Read("Save 1.SAV"), writers::WriteSavedGame(NorthField())) << "the old game is untouched";

    harness.RunFor(3000); // 6500: Enter on the empty entry: an empty name to type
    ASSERT_EQ(harness.Mode(), "SaveTick");
    EXPECT_EQ(Active(screen), "MAININPUT");
    EXPECT_EQ(Input(screen)->Text, "");
    harness.RunFor(1000); // 7500: button 3 in the empty name saves under the next free name
    EXPECT_EQ(harness.Mode(), "PlayMode");
    EXPECT_EQ(files::List(dir_.string()),
              (std::vector<std::string>{"Save 1.SAV", "Save 2.SAV", "Save 3.SAV"}));
    harness.RunFor(3000);
    EXPECT_EQ(harness.Mode(), "PlayMode") << "seconds later";
    EXPECT_EQ(game.screens->saves.Saves(), 2);
}

// With the mouse: a click on the arrow moves the hand down a page of ten games, a click on the list loads
// the game under it.
TEST_F(SavedGames, TheLoadScreenWithTheMouse) {
    for (int i = 0; i < 10; ++i) {
        writers::SavedGameSource source = NorthField();
        source.gold = uint16_t(10 * i);
        Write("g" + std::to_string(i) + ".SAV", writers::WriteSavedGame(source));
    }
    test::GameHarness harness("1000 press F3\n1500 click 450 300\n2000 click 250 110\n", InTown());
    Game& game = harness.game();
    harness.RunFor(1300);
    ASSERT_EQ(harness.Mode(), "LoadTick");
    TTextList* list = List(game.screens->loads.Screen());
    ASSERT_EQ(list->Count(), 10);
    EXPECT_EQ(list->Box(0)->Text, "g9");
    EXPECT_TRUE(game.screens->loads.Screen()->FindVisible("DOWNARROW")->Enabled);
    harness.RunFor(500); // 1800: the arrow
    EXPECT_EQ(list->CurrentIndex(), 1);
    EXPECT_EQ(harness.Mode(), "LoadTick");
    harness.RunFor(1000); // 2800: the click on the list loads g8
    ASSERT_EQ(harness.Mode(), "PlayMode");
    EXPECT_EQ(FindHero(game)->stats.gold, 80);
    harness.RunFor(3000);
    EXPECT_EQ(harness.Mode(), "PlayMode");
    EXPECT_EQ(FindHero(game)->stats.gold, 80);
}

// The stick held down moves the hand as a held key would: once at once, again after 400 ms, then every
// 100 ms; pushed again, at once again.
TEST_F(SavedGames, AHeldStickScrollsTheListSteadily) {
    for (int i = 0; i < 12; ++i)
        Write("g" + std::to_string(10 + i) + ".SAV", writers::WriteSavedGame(NorthField()));
    test::GameHarness harness("1000 press F3\n1500 joy 2\n2450 joy 5\n3000 joy 2\n3100 joy 5\n", InTown());
    Game& game = harness.game();
    harness.RunFor(1400);
    ASSERT_EQ(harness.Mode(), "LoadTick");
    const TTextList* list = List(game.screens->loads.Screen());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 12);
    EXPECT_EQ(list->CurrentIndex(), 0);
    harness.RunFor(300); // 1700: the push
    EXPECT_EQ(list->CurrentIndex(), 1);
    harness.RunFor(150); // 1850: still the pause
    EXPECT_EQ(list->CurrentIndex(), 1);
    harness.RunFor(800); // 2650: held 950 ms: at 1900, 2000, 2100, 2200, 2300 and 2400 again
    EXPECT_EQ(list->CurrentIndex(), 7);
    harness.RunFor(600); // 3250: a short push, one line
    EXPECT_EQ(list->CurrentIndex(), 8);
    harness.RunFor(3000);
    EXPECT_EQ(list->CurrentIndex(), 8) << "seconds later";
    EXPECT_EQ(harness.Mode(), "LoadTick");
}

// The inventory's option page: its save button puts the save screen in the inventory's place over the
// play, and the play comes back once the game is saved.
TEST_F(SavedGames, TheInventorysSaveButtonOpensTheSaveScreen) {
    test::GameHarness harness("1000 press I\n1500 press DOWN\n1700 press DOWN\n1900 press DOWN\n2100 press DOWN\n"
                              "2300 press DOWN\n2500 press ENTER\n4000 click 400 340\n5000 press ENTER\n"
                              "5300 type inv\n5700 press ENTER\n",
                              InTown());
    Game& game = harness.game();
    harness.RunFor(3500);
    ASSERT_EQ(harness.Mode(), "InventoryTick");
    harness.RunFor(1000); // 4500: the button
    EXPECT_EQ(harness.Mode(), "SaveTick");
    EXPECT_FALSE(game.screens->inventory.IsOpen());
    harness.RunFor(2000); // 6500: saved
    EXPECT_EQ(harness.Mode(), "PlayMode");
    EXPECT_EQ(files::List(dir_.string()), std::vector<std::string>{"inv.SAV"});
    harness.RunFor(3000);
    EXPECT_EQ(harness.Mode(), "PlayMode");
}

// A save that cannot be written says why and keeps the screen open; the player can leave after it.
TEST_F(SavedGames, AFailedSaveSaysWhyAndKeepsTheScreen) {
    fs::create_directory(dir_ / "hero.SAV"); // a folder where the file would go: the rename must fail
    std::vector<std::string> log;
    SetLogSink([&log](const std::string& line) { log.push_back(line); });
    test::GameHarness harness("1000 press F2\n1500 press ENTER\n1700 type hero\n2000 press ENTER\n"
                              "2500 press Y\n4000 press ESC\n4500 press ESC\n",
                              InTown());
    harness.RunFor(3500);
    SetLogSink({});
    const SaveGames& saves = harness.game().screens->saves;
    EXPECT_EQ(harness.Mode(), "SaveTick");
    EXPECT_TRUE(saves.IsOpen());
    EXPECT_NE(saves.Problem().find("cannot be written"), std::string::npos) << saves.Problem();
    bool told = false;
    for (const std::string& line : log) told = told || line.find("was not saved as hero.SAV") != std::string::npos;
    EXPECT_TRUE(told) << "the game's message box tells the player";
    EXPECT_TRUE(fs::is_directory(dir_ / "hero.SAV"));
    EXPECT_TRUE(files::List(dir_.string()).empty()) << "the failed save took its temporary file away";
    harness.RunFor(2000);
    EXPECT_EQ(harness.Mode(), "PlayMode");
    EXPECT_EQ(saves.Saves(), 0);
}

// A save cut off half-way (the game died) left its temporary file: the save screen, listing the folder,
// removes it once it is old, and nothing else: not a fresh one, not the player's copies, not another
// kind of file's.
TEST_F(SavedGames, TheSaveScreenRemovesWhatCutOffSavesLeft) {
    Write("hero.SAV", writers::WriteSavedGame(NorthField()));
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* name : {"hero.SAV.tmp-a1B2c3", "hero.SAV.backup", "notes.txt.tmp-a1B2c3"}) {
        Write(name, {1, 2, 3});
        fs::last_write_time(dir_ / name, hourAgo);
    }
    Write("new.SAV.tmp-Q9w8E7", {1, 2, 3});
    const std::vector<std::string> kept = {"hero.SAV", "hero.SAV.backup", "new.SAV.tmp-Q9w8E7",
                                           "notes.txt.tmp-a1B2c3"};
    test::GameHarness harness("1000 press F2\n2000 press ESC\n", InTown());
    harness.RunFor(900);
    EXPECT_EQ(files::List(dir_.string()).size(), kept.size() + 1) << "nothing goes before the screen opens";
    harness.RunFor(600);
    ASSERT_EQ(harness.Mode(), "SaveTick");
    EXPECT_EQ(files::List(dir_.string()), kept);
    const TTextList* list = List(harness.game().screens->saves.Screen());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Count(), 2) << "the game and the empty entry";
    harness.RunFor(3000);
    EXPECT_EQ(harness.Mode(), "PlayMode");
    EXPECT_EQ(files::List(dir_.string()), kept) << "seconds later";
}

// F3 loads a game into the running play: level, place, numbers, inventory, equipment (the arrows in hand
// too), variables; the play goes on there.
TEST_F(SavedGames, F3LoadsTheChosenGameIntoThePlay) {
    Write("north.SAV", writers::WriteSavedGame(NorthField()));
    test::GameHarness harness("1000 press F3\n2000 press ENTER\n", InTown());
    Game& game = harness.game();
    harness.RunFor(1500);
    ASSERT_EQ(harness.Mode(), "LoadTick");
    ASSERT_EQ(List(game.screens->loads.Screen())->Count(), 1);
    game.World->variables.Assign("cavekey = true"); // set after the save: the load takes it away
    for (const uint32_t when : {1500u, 3000u}) {
        harness.RunFor(when);
        SCOPED_TRACE(when);
        ASSERT_EQ(harness.Mode(), "PlayMode");
        EXPECT_EQ(game.screens->loads.Loads(), 1);
        ASSERT_NE(game.World->current, nullptr);
        EXPECT_EQ(game.World->current->info.map, "northfield");
        const tPlayer* hero = FindHero(game);
        ASSERT_NE(hero, nullptr);
        EXPECT_NEAR(hero->x, 600, 2);
        EXPECT_NEAR(hero->y, 680, 2);
        EXPECT_EQ(hero->stats.gold, 123);
        EXPECT_EQ(hero->stats.level, 2);
        EXPECT_EQ(hero->stats.experience, 40);
        EXPECT_EQ(hero->stats.hitPoints, 17);
        EXPECT_EQ(hero->stats.equipment.Sword(), 101);
        EXPECT_EQ(hero->stats.equipment.Tool(), 141);
        EXPECT_EQ(hero->stats.equipment.Item(), 142);
        ASSERT_NE(hero->swordProp, nullptr);
        ASSERT_NE(hero->toolProp, nullptr);
        ASSERT_NE(hero->itemProp, nullptr);
        EXPECT_EQ(hero->stats.PlayerResourceList.Count(), 3);
        EXPECT_EQ(hero->stats.PlayerResourceList.FindItemNumber(142)->Quantity, 12);
        EXPECT_EQ(game.World->variables.Find("cavekey"), nullptr);
        ASSERT_NE(game.World->variables.Find("metelder"), nullptr);
        EXPECT_TRUE(game.World->variables.Find("metelder")->boolean);
        EXPECT_EQ(game.ViewX, std::clamp(game.ViewX, 0, 10000));
    }
}

// Record 13 is the equipped tool's ammunition: the bow loaded with 9 saves "9"; the town's new hero, with
// no tool, saves "0" (the file of the first test).
TEST_F(SavedGames, TheToolsAmmunitionIsSavedFromTheToolInHand) {
    writers::SavedGameSource source = NorthField();
    source.toolAmmo = 9;
    Write("bow.SAV", writers::WriteSavedGame(source));
    test::GameHarness harness("1000 press F3\n1500 press ENTER\n3000 press F2\n3500 press ENTER\n"
                              "3800 type again\n4200 press ENTER\n",
                              InTown());
    harness.RunFor(2500);
    const tPlayer* hero = FindHero(harness.game());
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero->toolProp, nullptr);
    EXPECT_EQ(hero->toolProp->Info().Ammo, 9);
    harness.RunFor(2500);
    ASSERT_EQ(harness.Mode(), "PlayMode");
    SavedGame again;
    ASSERT_EQ(CheckSavedGame(Read("again.SAV"), again), "");
    EXPECT_EQ(again.player.toolAmmo, 9);
    EXPECT_EQ(again.player.equipped[SlotTool], 141);
    EXPECT_EQ(again.levelName, "northfield");
}

struct HostileFile {
    const char* what;
    std::function<void(std::vector<std::string>&)> lines;
    std::function<void(std::vector<uint8_t>&)> bytes;
    const char* reason;
};

// Each hostile file is refused with its reason while the load screen stays open; the game under it is
// untouched, and goes on when the player leaves.
TEST_F(SavedGames, HostileFilesAreRefusedAndTheGameGoesOn) {
    using L = std::vector<std::string>;
    using B = std::vector<uint8_t>;
    const HostileFile cases[] = {
        {"truncated", {}, [](B& b) { b.resize(b.size() / 2 + 1); }, "is cut short"},
        {"garbage", {}, [](B& b) { b.assign(300, 0xEE); }, "holds something other than lines of text"},
        {"oversized", {}, [](B& b) { b.assign(kMaxSavedGameBytes + 10, 4); }, "is too large to be a saved game"},
        {"newer", [](L& l) { l[6] = "2"; }, {}, "was written by another version of the game"},
        {"a level that is not there", [](L& l) { l[20] = "levelname = \"moon\""; }, {},
         "names a level this game does not have (moon)"},
        {"off the map", [](L& l) { l[0] = "90000"; }, {}, "puts the hero outside the map of northfield"},
        {"a script", [](L& l) { l.push_back("createobj(person, guard, 10, 10, \"\", town, 3)"); }, {},
         "has a line (28) that is no part of a saved game"},
    };
    for (const HostileFile& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::vector<uint8_t> bytes = writers::WriteSavedGame(NorthField());
        if (c.lines) {
            std::vector<std::string> lines = SavedGameLines(bytes.data(), bytes.size());
            ASSERT_EQ(lines.size(), 27u);
            c.lines(lines);
            ASSERT_TRUE(SavedGameRecords(lines, bytes));
        } else {
            c.bytes(bytes);
        }
        Write("bad.SAV", bytes);
        SetLogSink([](const std::string&) {});
        test::GameHarness harness("1000 press F3\n1500 press ENTER\n3000 press ESC\n", InTown());
        Game& game = harness.game();
        harness.RunFor(1800);
        SetLogSink({});
        EXPECT_EQ(harness.Mode(), "LoadTick");
        EXPECT_EQ(game.screens->loads.Problem(), c.reason);
        EXPECT_EQ(game.screens->loads.Loads(), 0);
        harness.RunFor(2500);
        ASSERT_EQ(harness.Mode(), "PlayMode");
        EXPECT_EQ(game.World->current->info.map, "town");
        const tPlayer* hero = FindHero(game);
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->stats.level, 1);
        EXPECT_EQ(hero->stats.gold, 0);
        EXPECT_EQ(hero->stats.PlayerResourceList.Count(), 0);
        ASSERT_NE(game.World->variables.Find("metelder"), nullptr);
        EXPECT_FALSE(game.World->variables.Find("metelder")->boolean);
    }
}

// A file listed when the screen opened and gone when it is chosen is reported, not loaded.
TEST_F(SavedGames, AGameThatVanishedAfterTheListingIsReported) {
    const std::string path = Write("gone.SAV", writers::WriteSavedGame(NorthField()));
    SetLogSink([](const std::string&) {});
    test::GameHarness harness("1000 press F3\n2000 press ENTER\n", InTown());
    harness.RunFor(1500);
    ASSERT_EQ(harness.Mode(), "LoadTick");
    fs::remove(path);
    harness.RunFor(1000);
    SetLogSink({});
    EXPECT_EQ(harness.Mode(), "LoadTick");
    EXPECT_EQ(harness.game().screens->loads.Problem(), "is no longer there");
    EXPECT_EQ(harness.game().World->current->info.map, "town");
}

// From the main menu with no game: the load screen opens over a world made for it; leaving frees it and
// goes back to the menu; with no saved game NOSAVE leaves; choosing a game goes on into play.
TEST_F(SavedGames, TheMainMenusLoadWithoutAGame) {
    test::GameHarness harness("500 press ESC\n1500 press DOWN\n2000 press ENTER\n3000 press ENTER\n", FromTitle());
    Game& game = harness.game();
    harness.RunFor(2500);
    ASSERT_EQ(harness.Mode(), "LoadTick");
    LoadGames& loads = game.screens->loads;
    EXPECT_EQ(loads.LoadCancelMode.name, std::string("LeaveToMenu"));
    TGUI* screen = loads.Screen();
    EXPECT_TRUE(screen->FindVisible("NOSAVELIST")->Enabled);
    EXPECT_EQ(Active(screen), "NOSAVELIST");
    harness.RunFor(1500); // NOSAVE
    EXPECT_EQ(harness.Mode(), "MainMenu");
    EXPECT_EQ(game.World, nullptr);

    Write("north.SAV", writers::WriteSavedGame(NorthField()));
    test::GameHarness again("500 press ESC\n1500 press DOWN\n2000 press ENTER\n2500 press ESC\n"
                            "3000 press ENTER\n3500 press ENTER\n",
                            FromTitle());
    again.RunFor(2700);
    EXPECT_EQ(again.Mode(), "MainMenu"); // Escape left the screen
    EXPECT_EQ(again.game().World, nullptr);
    again.RunFor(3000);
    ASSERT_EQ(again.Mode(), "PlayMode");
    ASSERT_NE(again.game().World->current, nullptr);
    EXPECT_EQ(again.game().World->current->info.map, "northfield");
    EXPECT_EQ(FindHero(again.game())->stats.gold, 123);
    again.RunFor(3000);
    EXPECT_EQ(again.Mode(), "PlayMode");
}

// From the menu over a running game: leaving the load screen goes back to the menu, Escape there resumes;
// the menu's Save writes the game and returns to the menu.
TEST_F(SavedGames, TheMainMenusLoadAndSaveOverARunningGame) {
    test::GameHarness harness("1000 press ESC\n2000 press DOWN\n2500 press ENTER\n3500 press ESC\n"
                              "4500 press DOWN\n5000 press ENTER\n5500 press ENTER\n5800 type menu\n"
                              "6200 press ENTER\n7500 press ESC\n",
                              InTown());
    Game& game = harness.game();
    harness.RunFor(3000);
    ASSERT_EQ(harness.Mode(), "LoadTick");
    EXPECT_EQ(game.screens->loads.LoadCancelMode.name, std::string("MainMenu"));
    harness.RunFor(1000);
    EXPECT_EQ(harness.Mode(), "MainMenu");
    ASSERT_NE(game.World, nullptr);
    harness.RunFor(1700); // 5700: Save opened from the menu
    EXPECT_EQ(harness.Mode(), "SaveTick");
    harness.RunFor(1000); // 6700
    EXPECT_EQ(harness.Mode(), "MainMenu");
    EXPECT_EQ(files::List(dir_.string()), std::vector<std::string>{"menu.SAV"});
    harness.RunFor(1500); // Escape resumes
    EXPECT_EQ(harness.Mode(), "PlayMode");
    EXPECT_EQ(game.World->current->info.map, "town");
}

} // namespace
} // namespace kov
