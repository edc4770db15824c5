// The help pages and the candle seller's question, played headless with scripted keys, the game
// controller and mouse clicks, and checked again seconds after each screen closed.
#include "actors/Monster.h"
#include "actors/Player.h"
#include "gui/Buttons.h"
#include "gui/TextDisplays.h"
#include "platform/VirtualKeys.h"
#include "shell/StateDump.h"
#include "shell/screens/Screens.h"
#include "support/ConfigHome.h"
#include "support/GameHarness.h"
#include "world/Script.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kov {
namespace {

Options StartAt(const std::string& level, int32_t x, int32_t y) {
    Options options;
    options.level = level;
    options.atX = x;
    options.atY = y;
    return options;
}

// The part of the state dump that describes the world: the level, the objects, the hero and the variables.
std::string WorldPart(Game& game) {
    const std::string dump = StateDumpJson(game);
    const size_t from = dump.find("\"level\"");
    const size_t to = dump.find("\"display\"");
    return from == std::string::npos || to == std::string::npos ? dump : dump.substr(from, to - from);
}

bool Shown(Game& game, const char* name) {
    const TGUI* screen = game.screens->help.Screen();
    const TGUIVisObject* object = screen ? screen->FindVisible(name) : nullptr;
    return object && object->Enabled;
}

TEST(HelpPages, TheDataHasTheHelpScreenWithAtLeastTwoPages) {
    test::GameHarness harness("", StartAt("town", 560, 460));
    harness.RunFor(200);
    const HelpPages& help = harness.game().screens->help;
    ASSERT_TRUE(help.Exists()) << "help.txt [HELPSCREEN] loads from the item archive";
    EXPECT_GE(help.Pages(), 2);
    EXPECT_FALSE(help.IsOpen());
}

// F1 opens the help over the play; the world stands still under it; Escape gives the play back as it was.
TEST(HelpPages, F1InPlayOpensTheHelpAndEscapeReturnsToTheSameWorld) {
    test::GameHarness harness("1000 press F1\n3000 press RIGHT\n4000 press LEFT\n5000 press ESC\n",
                              StartAt("town", 560, 460));
    Game& game = harness.game();
    harness.RunFor(900);
    ASSERT_EQ(harness.Mode(), "PlayMode");
    harness.RunFor(600);
    ASSERT_EQ(harness.Mode(), "HelpScreenMode");
    EXPECT_EQ(game.screens->help.ReturnMode().name, std::string("PlayMode"));
    EXPECT_EQ(game.screens->help.Page(), 1);
    EXPECT_TRUE(Shown(game, "PAGE1_TITLE"));
    EXPECT_FALSE(Shown(game, "PAGE2_TITLE"));
    const std::string frozen = WorldPart(game);

    EXPECT_NE(StateDumpJson(game).find("\"screen\":{\"header\":\"[HELPSCREEN]\""), std::string::npos);

    harness.RunFor(1900); // 3.4 s: Right turned the page
    EXPECT_EQ(game.screens->help.Page(), 2);
    EXPECT_NE(StateDumpJson(game).find("\"name\":\"PAGENUMBER\",\"kind\":\"textbox\",\"enabled\":true,"
                                       "\"x\":492,\"y\":50,\"text\":\"PAGE 2 OF 3\""),
              std::string::npos)
        << "the player reads the page number";
    EXPECT_FALSE(Shown(game, "PAGE1_TITLE"));
    EXPECT_TRUE(Shown(game, "PAGE2_TITLE"));
    harness.RunFor(1000); // 4.4 s: Left turned it back
    EXPECT_EQ(game.screens->help.Page(), 1);
    EXPECT_EQ(harness.Mode(), "HelpScreenMode");
    EXPECT_EQ(WorldPart(game), frozen) << "nothing in the world moved while the help was open";

    harness.RunFor(1000); // 5 s: Escape
    EXPECT_EQ(harness.Mode(), "PlayMode");
    EXPECT_FALSE(game.screens->help.IsOpen());
    const tPlayer* hero = FindHero(game);
    ASSERT_NE(hero, nullptr);
    const int32_t x = hero->x, y = hero->y;
    harness.RunFor(3000);
    EXPECT_EQ(harness.Mode(), "PlayMode") << "still playing seconds later: Escape did not reach the menu";
    EXPECT_FALSE(game.screens->help.IsOpen());
    hero = FindHero(game);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->x, x);
    EXPECT_EQ(hero->y, y);
    EXPECT_NE(WorldPart(game), frozen) << "the world goes on again";
    EXPECT_NE(StateDumpJson(game).find("\"screen\":null"), std::string::npos);
}

// Every way of closing hands the play back, and every way of turning pages turns them.
TEST(HelpPages, ButtonsKeysTheControllerAndClicksTurnAndClose) {
    struct Case {
        const char* name;
        const char* script; // F1 comes at 500 ms; the page is read at 2 s, the mode at 3.5 s and 6.5 s
        int pageAt2s;
        bool closed;
    };
    const Case cases[] = {
        {"the Next button", "1200 click 532 426\n", 2, false},
        {"Page Down then Back", "1000 press PGDN\n1300 press PGDN\n1600 click 108 426\n", 2, false},
        {"the stick right", "1000 joy 6\n1200 joy 5\n", 2, false},
        {"the stick held right turns one page", "1000 joy 6\n1900 joy 5\n", 2, false},
        {"joystick button 3", "1000 joybutton 3 down\n1100 joybutton 3 up\n", 2, false},
        {"the Close button", "1200 click 320 426\n", 1, true},
        {"a click outside the panel", "1200 click 6 300\n", 1, true},
        {"joystick button 2", "1200 joybutton 2 down\n1300 joybutton 2 up\n", 1, true},
        {"any other key", "1200 press Q\n", 1, true},
        {"Next on the last page", "900 press END\n1000 press RIGHT\n1200 press RIGHT\n1400 press RIGHT\n", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::GameHarness harness(std::string("500 press F1\n") + c.script, StartAt("town", 560, 460));
        Game& game = harness.game();
        harness.RunFor(800);
        ASSERT_EQ(harness.Mode(), "HelpScreenMode");
        harness.RunFor(1200);
        if (!c.closed) {
            EXPECT_EQ(game.screens->help.Page(), c.pageAt2s);
        }
        harness.RunFor(1500);
        EXPECT_EQ(harness.Mode(), c.closed ? "PlayMode" : "HelpScreenMode");
        harness.RunFor(3000);
        EXPECT_EQ(harness.Mode(), c.closed ? "PlayMode" : "HelpScreenMode") << "seconds later";
        EXPECT_EQ(game.screens->help.IsOpen(), !c.closed);
    }
}

std::string Text(Game& game, const char* name) {
    const TGUI* screen = game.screens->help.Screen();
    const TGUIVisObject* object = screen ? screen->FindVisible(name) : nullptr;
    return object ? object->ShownText() : "(no " + std::string(name) + ")";
}

// The controls pages name the keys and buttons the player bound: from the controls file at the start,
// and again after a change in the middle of the game; keys left alone keep the file's words.
TEST(HelpPages, TheControlsPagesNameThePlayersOwnKeys) {
    test::TempConfigHome config;
    std::filesystem::create_directories(config.ControlsFile().parent_path());
    std::ofstream(config.ControlsFile()) << "sword = Z, BUTTON 5\n";
    test::GameHarness harness("500 press F1\n1500 press RIGHT\n2500 press ESC\n4000 press F1\n",
                              StartAt("town", 560, 460));
    Game& game = harness.game();
    harness.RunFor(1000);
    ASSERT_EQ(harness.Mode(), "HelpScreenMode");
    EXPECT_EQ(Text(game, "PAGE1_LINE5"), "Z                         SWORD");
    EXPECT_EQ(Text(game, "PAGE1_LINE3"), "SPACE                     LIFT, THROW, READ SIGNS, TALK");
    harness.RunFor(1000); // 2 s: the controller's page
    EXPECT_EQ(game.screens->help.Page(), 2);
    EXPECT_EQ(Text(game, "PAGE2_LINE2"), "BUTTON 3 / BUTTON 5       LIFT, THROW, STRIKE, CHOOSE IN MENUS");
    EXPECT_EQ(Text(game, "PAGE2_LINE3"), "BUTTON 1, A               THE EQUIPPED TOOL");

    harness.RunFor(1000); // 3 s: closed; the sword gets Ctrl back, lifting moves to E
    ASSERT_EQ(harness.Mode(), "PlayMode");
    game.Controls.BindKey(PlayAction::Sword, vk::Control);
    game.Controls.BindKey(PlayAction::Lift, 'E');
    harness.RunFor(1500); // 4.5 s: the help again
    ASSERT_EQ(harness.Mode(), "HelpScreenMode");
    EXPECT_EQ(game.screens->help.Page(), 1);
    EXPECT_EQ(Text(game, "PAGE1_LINE5"), "CTRL                      SWORD");
    EXPECT_EQ(Text(game, "PAGE1_LINE3"), "E                         LIFT, THROW, READ SIGNS, TALK");
    EXPECT_EQ(Text(game, "PAGE1_LINE4"), "E AND A DIRECTION         TURN ON THE SPOT");
    harness.RunFor(3000);
    EXPECT_EQ(harness.Mode(), "HelpScreenMode") << "seconds later";
    EXPECT_EQ(Text(game, "PAGE1_LINE3"), "E                         LIFT, THROW, READ SIGNS, TALK");
}

// From the main menu: Options, Help, a page on, Escape: the options menu again, and it stays.
TEST(HelpPages, OptionsHelpOpensTheHelpAndEscapeReturnsToTheOptions) {
    test::GameHarness harness("500 press ESC\n1500 press DOWN\n1700 press DOWN\n1900 press DOWN\n"
                              "2100 press ENTER\n2600 press ENTER\n3200 press RIGHT\n3600 press ESC\n");
    Game& game = harness.game();
    ASSERT_TRUE(harness.RunUntilMode("OptionsMenu", 2500));
    harness.RunFor(3000 - harness.Elapsed());
    ASSERT_EQ(harness.Mode(), "HelpScreenMode");
    EXPECT_EQ(game.screens->help.ReturnMode().name, std::string("OptionsMenu"));
    EXPECT_EQ(game.screens->help.Page(), 1) << "opened on the first page";
    harness.RunFor(400);
    EXPECT_EQ(game.screens->help.Page(), 2);
    harness.RunFor(800);
    EXPECT_EQ(harness.Mode(), "OptionsMenu");
    harness.RunFor(3000);
    EXPECT_EQ(harness.Mode(), "OptionsMenu") << "seconds later";
    EXPECT_FALSE(game.screens->help.IsOpen());
    EXPECT_FALSE(game.GameInProgress);
}

// ---- the candle seller

tMonster* Seller(Game& game) {
    tMonster* seller = nullptr;
    if (game.World)
        game.World->objects.ForEach([&](tobj& object) {
            if (auto* monster = dynamic_cast<tMonster*>(&object); monster && monster->typeName == "man0101")
                seller = monster;
        });
    return seller;
}

int Carried(const tPlayer& hero, const char* name) {
    int quantity = 0;
    for (const tItemInformation& item : hero.stats.PlayerResourceList)
        if (item.ResourceName == name) quantity += int(item.Quantity);
    return quantity;
}

class CandleSale {
public:
    // The hero stands in the shop with gold; script times count from the start. The hero is kept just
    // below the wandering seller, facing him, until the talk opens at talkMs.
    CandleSale(int gold, const std::string& script) : harness(script, StartAt("shop", 304, 290)) {
        harness.RunFor(100);
        tPlayer* hero = FindHero(harness.game());
        if (hero) hero->stats.gold = uint16_t(gold);
    }

    // Follows the seller until his talk has led to the question; false when it never came.
    bool TalkUntilAsked(uint32_t withinMs) {
        Game& game = harness.game();
        const uint32_t until = harness.Elapsed() + withinMs;
        while (harness.Elapsed() < until) {
            if (game.screens->yesNo.IsOpen()) return true;
            tMonster* seller = Seller(game);
            tPlayer* hero = FindHero(game);
            if (seller && hero && harness.Mode() == "PlayMode") {
                hero->x = seller->x;
                hero->y = seller->y + 22;
                hero->facing = 2;
            }
            harness.RunFor(25);
        }
        return game.screens->yesNo.IsOpen();
    }

    test::GameHarness harness;
};

struct SaleCase {
    const char* name;
    int gold;
    const char* choose; // after the question opened at about 2 s: times from 0
    bool bought;
    bool toldShort; // the "not enough gold" message came
};

// The talk (Space at 500 ms, the reader closed with Enter at 1500 ms), then the question; the seller's
// answer is typed in the dialogue box and closed with Enter at 6 s.
TEST(CandleSeller, YesBuysTheCandleWithFifteenGoldAndNotWithFourteen) {
    const SaleCase cases[] = {
        {"Enter alone: the hand starts on Yes, 15 gold", 15, "3000 press ENTER\n", true, false},
        {"button 3 alone, 15 gold", 15, "3000 joybutton 3 down\n3100 joybutton 3 up\n", true, false},
        {"keys Right Left Enter, 15 gold", 15, "3000 press RIGHT\n3200 press LEFT\n3400 press ENTER\n", true,
         false},
        {"keys Right Enter: No, 15 gold", 15, "3000 press RIGHT\n3300 press ENTER\n", false, false},
        {"the Y key, 15 gold", 15, "3000 press Y\n", true, false},
        {"stick left and button 3, 15 gold", 15,
         "3000 joy 4\n3100 joy 5\n3300 joybutton 3 down\n3400 joybutton 3 up\n", true, false},
        {"a click on Yes, 15 gold", 15, "3000 click 256 228\n", true, false},
        {"Enter alone, then Enter on OK, 14 gold", 14, "3000 press ENTER\n4800 press ENTER\n", false, true},
        {"button 3 alone, then on OK, 14 gold", 14,
         "3000 joybutton 3 down\n3100 joybutton 3 up\n4800 joybutton 3 down\n4900 joybutton 3 up\n", false,
         true},
        {"stick left and button 3, 14 gold", 14,
         "3000 joy 4\n3100 joy 5\n3300 joybutton 3 down\n3400 joybutton 3 up\n4800 joybutton 2 down\n4900 "
         "joybutton 2 up\n",
         false, true},
        {"a click on Yes then OK, 14 gold", 14, "3000 click 256 228\n4800 click 320 228\n", false, true},
        {"a click on No, 15 gold", 15, "3000 click 384 228\n", false, false},
        {"the stick flicked right twice and button 3, 15 gold", 15,
         "3000 joy 6\n3040 joy 5\n3200 joy 6\n3240 joy 5\n3400 joybutton 3 down\n3500 joybutton 3 up\n",
         false, false},
        {"the N key, 15 gold", 15, "3000 press N\n", false, false},
        {"Escape, 15 gold", 15, "3000 press ESC\n", false, false},
    };
    for (const SaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        CandleSale sale(c.gold, std::string("500 press SPACE\n1500 press ENTER\n") + c.choose +
                                    "6000 press ENTER\n7000 press ENTER\n");
        Game& game = sale.harness.game();
        bool sawShort = false;
        game.Displays->OnFrame = [&](const TextDisplays&) {
            if (sale.harness.Elapsed() > 60000) game.QuitRequested = true;
        };
        ASSERT_TRUE(sale.TalkUntilAsked(2500)) << "the seller asked after his talk";
        ASSERT_EQ(sale.harness.Mode(), "YesNoTick");
        EXPECT_EQ(game.screens->yesNo.Answer(), -1);
        while (sale.harness.Elapsed() < 5500) {
            if (const TGUI* screen = game.screens->yesNo.Screen())
                if (const TGUIVisObject* enough = screen->FindVisible("ENOUGH"); enough && enough->Enabled)
                    sawShort = true;
            sale.harness.RunFor(25);
        }
        EXPECT_EQ(sawShort, c.toldShort);
        sale.harness.RunFor(8000 - sale.harness.Elapsed());
        EXPECT_EQ(sale.harness.Mode(), "PlayMode");
        EXPECT_FALSE(game.screens->yesNo.IsOpen());
        const tPlayer* hero = FindHero(game);
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(game.World, nullptr);
        EXPECT_EQ(hero->stats.gold, c.bought ? c.gold - 15 : c.gold);
        EXPECT_EQ(script::ConditionHolds("candleman = 1", game.World->variables), c.bought);
        EXPECT_EQ(script::ConditionHolds("candle = 1", game.World->variables), c.bought);
        EXPECT_EQ(Carried(*hero, "candle"), c.bought ? 1 : 0);
        sale.harness.RunFor(3000);
        EXPECT_EQ(sale.harness.Mode(), "PlayMode") << "seconds later";
        EXPECT_FALSE(game.screens->yesNo.IsOpen());
        EXPECT_EQ(FindHero(game)->stats.gold, c.bought ? c.gold - 15 : c.gold);
    }
}

} // namespace
} // namespace kov
