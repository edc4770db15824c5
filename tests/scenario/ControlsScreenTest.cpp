// The controls screen played headless through the real game: Options > Controls, a line chosen with the
// keys, the controller or a click, the next key or button bound to it, swaps, refusals, Escape and the
// defaults; the choice kept in controls.cfg, so that after a restart the new key strikes and the old one
// does not. Every game here keeps its settings in a temporary XDG_CONFIG_HOME.
#include "actors/Player.h"
#include "gui/TextWidgets.h"
#include "items/ItemServices.h"
#include "platform/Log.h"
#include "platform/VirtualKeys.h"
#include "shell/screens/Screens.h"
#include "support/ConfigHome.h"
#include "support/GameHarness.h"
#include "support/Process.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace kov {
namespace {

constexpr uint16_t kSword1 = 101;
constexpr int kSwordRow = int(PlayAction::Sword);

// From the title: Escape to the main menu, Options, then Controls (the third line); open by 3100 ms.
const std::string kToControls = "500 press ESC\n1500 press DOWN\n1700 press DOWN\n1900 press DOWN\n2100 press ENTER\n"
                                "2600 press DOWN\n2800 press DOWN\n3000 press ENTER\n";

// n presses of a key, 200 ms apart from `from`.
std::string Presses(int from, const char* key, int n) {
    std::string script;
    for (int i = 0; i < n; ++i) script += std::to_string(from + 200 * i) + " press " + key + "\n";
    return script;
}

const ControlSettings& Screen(test::GameHarness& harness) { return harness.game().screens->controls; }

// A new game in the north field with the sword in hand.
class Play {
public:
    explicit Play(const std::string& input) {
        harness_ = test::StartInLevel(input, "northfield", 300, 300);
        ItemServicesOf(game())->GiveItem(game(), "sword1", 1);
        harness_->RunFor(100);
        if (Hero().stats.equipment.Sword() != kSword1) Hero().Equip(game(), kSword1);
        harness_->RunFor(100);
        if (!Hero().AttackAction) throw std::runtime_error("the sword is not in his hand");
    }
    Game& game() { return harness_->game(); }
    tPlayer& Hero() { return *FindHero(game()); }
    // Whether he strikes at any step until the run's clock reaches ms.
    bool StrikesUntil(uint32_t ms) {
        bool struck = false;
        while (harness_->Elapsed() < ms) {
            harness_->RunFor(5);
            struck = struck || (Hero().action && Hero().action == Hero().AttackAction);
        }
        return struck;
    }

private:
    std::unique_ptr<test::GameHarness> harness_;
};

TEST(ControlsScreen, OptionsOffersTheScreenWithEveryActionAndItsBindings) {
    test::TempConfigHome config;
    test::GameHarness harness(kToControls);
    ASSERT_TRUE(Screen(harness).Exists()) << "controls.txt [CONTROLS] loads from the item archive";
    harness.RunFor(3300);
    ASSERT_EQ(harness.Mode(), "ControlsScreenMode");
    EXPECT_EQ(Screen(harness).ReturnMode().name, std::string("OptionsMenu"));
    const TGUI* screen = Screen(harness).Screen();
    ASSERT_NE(screen, nullptr);
    const auto* list = dynamic_cast<const TTextList*>(screen->FindVisible("ACTIONS"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), ControlSettings::kRows);
    EXPECT_EQ(list->Box(kSwordRow)->Text, "SWORD               CTRL        BUTTON 3");
    EXPECT_EQ(list->Box(int(PlayAction::Lift))->Text, "LIFT, THROW, TALK   SPACE       BUTTON 3");
    EXPECT_EQ(list->Box(ControlSettings::kDefaultsRow)->Text, "RESTORE DEFAULTS");
    EXPECT_EQ(list->Box(ControlSettings::kCloseRow)->Text, "CLOSE");
    EXPECT_FALSE(std::filesystem::exists(config.ControlsFile())) << "nothing changed, nothing written";
}

// The sword moved to another key or button on the screen; the game started again over the same
// configuration folder: the new input strikes, the old one no longer does.
TEST(ControlsScreen, ASwordInputChosenOnTheScreenStrikesAfterARestartAndTheOldOneNoLonger) {
    struct Case {
        const char* name;
        std::string bind;      // after Enter on the sword's line at 4600 ms
        const char* fileLine;  // what controls.cfg then says
        std::string oldInput;  // pressed at 2500 ms in the new game
        std::string newInput;  // pressed at 4500 ms
    };
    const Case cases[] = {
        {"a key", "5200 press Z\n", "sword = Z, BUTTON 3\n", "2500 down CTRL\n2650 up CTRL\n",
         "4500 down Z\n4650 up Z\n"},
        {"a controller button", "5000 joy 5\n5200 joybutton 5 down\n5300 joybutton 5 up\n",
         "sword = CTRL, BUTTON 5\n", "2000 joy 5\n2500 joybutton 3 down\n2650 joybutton 3 up\n",
         "4500 joybutton 5 down\n4650 joybutton 5 up\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempConfigHome config;
        {
            test::GameHarness harness(kToControls + Presses(3400, "DOWN", kSwordRow) + "4600 press ENTER\n" +
                                      c.bind + "6000 press ESC\n");
            harness.RunFor(4900);
            ASSERT_EQ(harness.Mode(), "ControlsScreenMode");
            ASSERT_EQ(Screen(harness).Waiting(), PlayAction::Sword);
            harness.RunFor(800);
            EXPECT_FALSE(Screen(harness).Waiting());
            EXPECT_NE(Screen(harness).Message().find("SWORD IS NOW"), std::string::npos) << Screen(harness).Message();
            EXPECT_NE(test::ReadText(config.ControlsFile()).find(c.fileLine), std::string::npos)
                << test::ReadText(config.ControlsFile());
            harness.RunFor(800);
            EXPECT_EQ(harness.Mode(), "OptionsMenu");
            harness.RunFor(2000);
            EXPECT_EQ(harness.Mode(), "OptionsMenu") << "seconds later";
        }
        Play play(c.oldInput + c.newInput);
        EXPECT_FALSE(play.StrikesUntil(4400)) << "the old input";
        EXPECT_TRUE(play.StrikesUntil(5200)) << "the new input";
        EXPECT_FALSE(play.StrikesUntil(8000)) << "one stroke, then he stands again";
        EXPECT_NE(play.Hero().action, play.Hero().AttackAction);
    }
}

// A key another action holds swaps with it; the game's own keys are refused and the wait goes on;
// Escape keeps the old binding; a click picks the line under the pointer; RESTORE DEFAULTS puts every
// key back, in the file too.
TEST(ControlsScreen, SwapsRefusesCancelsAndRestoresTheDefaults) {
    test::TempConfigHome config;
    const int rowY = 104 + 20 * int(PlayAction::Run) + 10; // the run line: the list's top, 20 pixels a line
    test::GameHarness harness(kToControls + Presses(3400, "DOWN", kSwordRow) +
                              "4600 press ENTER\n5000 press SPACE\n"                         // swap with lift
                              "5600 press ENTER\n6000 press F12\n6400 press ESC\n"           // refused, cancelled
                              "7000 click 120 " + std::to_string(rowY) + "\n7400 press E\n"  // a click on run
                              + Presses(8000, "DOWN", ControlSettings::kDefaultsRow - int(PlayAction::Run)) +
                              "10200 press ENTER\n11000 press ESC\n");
    Game& game = harness.game();
    harness.RunFor(5300);
    EXPECT_EQ(game.Controls.Of(PlayAction::Sword).key, vk::Space);
    EXPECT_EQ(game.Controls.Of(PlayAction::Lift).key, vk::Control);
    EXPECT_NE(Screen(harness).Message().find("LIFT, THROW, TALK TAKES CTRL"), std::string::npos)
        << Screen(harness).Message();

    harness.RunFor(6200 - 5300);
    EXPECT_EQ(Screen(harness).Waiting(), PlayAction::Sword) << "F12 is refused and the wait goes on";
    EXPECT_NE(Screen(harness).Message().find("F12 IS KEPT"), std::string::npos) << Screen(harness).Message();
    EXPECT_EQ(game.Controls.Of(PlayAction::Help).key, vk::F1);

    harness.RunFor(6800 - 6200);
    EXPECT_FALSE(Screen(harness).Waiting());
    EXPECT_EQ(harness.Mode(), "ControlsScreenMode") << "Escape ends the wait, not the screen";
    EXPECT_EQ(game.Controls.Of(PlayAction::Sword).key, vk::Space);

    harness.RunFor(7200 - 6800);
    EXPECT_EQ(Screen(harness).Waiting(), PlayAction::Run) << "the clicked line";
    harness.RunFor(7700 - 7200);
    EXPECT_EQ(game.Controls.Of(PlayAction::Run).key, 'E');
    EXPECT_NE(test::ReadText(config.ControlsFile()).find("run = E, BUTTON 4\n"), std::string::npos);

    harness.RunFor(10600 - 7700);
    EXPECT_TRUE(game.Controls == TControls::Defaults());
    EXPECT_EQ(test::ReadText(config.ControlsFile()), FormatControls(TControls::Defaults()));
    EXPECT_EQ(harness.Mode(), "ControlsScreenMode");
    harness.RunFor(3000);
    EXPECT_EQ(harness.Mode(), "OptionsMenu");
    EXPECT_TRUE(game.Controls == TControls::Defaults()) << "seconds later";
}

// Rebinding during a game applies at once: Escape to the menu, Options > Controls, the sword to Z, back
// to the game, and Z strikes.
TEST(ControlsScreen, AChangeInTheMiddleOfAGameAppliesAtOnce) {
    test::TempConfigHome config;
    Play play("2500 press ESC\n3000 press DOWN\n3200 press DOWN\n3400 press DOWN\n3600 press ENTER\n"
              "4000 press DOWN\n4200 press DOWN\n4400 press ENTER\n" +
              Presses(4800, "DOWN", kSwordRow) + "6200 press ENTER\n6600 press Z\n7000 press ESC\n"
              "7400 press ESC\n7800 press ESC\n9000 down Z\n9150 up Z\n");
    EXPECT_FALSE(play.StrikesUntil(8800));
    EXPECT_EQ(play.game().GameMode.name, std::string("PlayMode"));
    EXPECT_TRUE(play.StrikesUntil(9800));
}

// The window's key-down events count too: a press too short for any step to see the key down still
// binds, while the repeats of the Enter that chose the line, still held, do not.
TEST(ControlsScreen, AShortPressBindsAndTheHeldEnterRepeatingDoesNot) {
    test::TempConfigHome config;
    test::GameHarness harness(kToControls + Presses(3400, "DOWN", kSwordRow) + "4600 down ENTER\n5600 up ENTER\n");
    Game& game = harness.game();
    harness.RunFor(5000);
    ASSERT_EQ(Screen(harness).Waiting(), PlayAction::Sword);
    game.FormKeyDown(vk::Return); // the window repeating the held key
    harness.RunFor(300);
    EXPECT_EQ(Screen(harness).Waiting(), PlayAction::Sword);
    EXPECT_EQ(game.Controls.Of(PlayAction::Sword).key, vk::Control);
    harness.RunFor(6000 - harness.Elapsed());
    game.FormKeyDown('Q'); // down and up again between two steps: the key state never shows it
    harness.RunFor(300);
    EXPECT_FALSE(Screen(harness).Waiting());
    EXPECT_EQ(game.Controls.Of(PlayAction::Sword).key, 'Q');
    harness.RunFor(2000);
    EXPECT_EQ(harness.Mode(), "ControlsScreenMode") << "seconds later";
    EXPECT_EQ(game.Controls.Of(PlayAction::Sword).key, 'Q');
}

// Opened over another running screen, as the inventory's CONTROLCONFIG button does: that screen stands
// aside and, once the controls close, is the running screen again with its typed keys recorded.
TEST(ControlsScreen, OpenedOverAnotherScreenHandsItBackWhole) {
    test::TempConfigHome config;
    Options options;
    options.level = "town";
    options.atX = 560;
    options.atY = 460;
    test::GameHarness harness("2000 press Z\n2600 press ESC\n", options);
    Game& game = harness.game();
    ASSERT_TRUE(harness.RunUntilMode("PlayMode", 2000));
    harness.RunFor(300);
    game.screens->help.Show(game);
    ASSERT_EQ(harness.Mode(), "HelpScreenMode");
    const TGUI* help = game.screens->help.Screen();
    game.screens->controls.Open(game);
    ASSERT_EQ(harness.Mode(), "ControlsScreenMode");
    EXPECT_EQ(game.Gui.Current, game.screens->controls.Screen());
    EXPECT_EQ(Screen(harness).ReturnMode().name, std::string("HelpScreenMode"));
    harness.RunFor(2300 - harness.Elapsed());
    EXPECT_EQ(harness.Mode(), "ControlsScreenMode") << "a key that binds nothing leaves it open";
    harness.RunFor(3000 - harness.Elapsed());
    EXPECT_EQ(harness.Mode(), "HelpScreenMode");
    EXPECT_EQ(game.Gui.Current, help);
    EXPECT_TRUE(game.Gui.Running);
    EXPECT_FALSE(game.KeyBuffer.KeyPolling) << "the help still records the keys";
    harness.RunFor(2000);
    EXPECT_EQ(harness.Mode(), "HelpScreenMode") << "seconds later";
}

// A damaged controls file: one log line naming it; its good lines still count.
TEST(ControlsScreen, ADamagedFileAtStartIsReportedOnceAndItsGoodLinesApply) {
    test::TempConfigHome config;
    std::filesystem::create_directories(config.ControlsFile().parent_path());
    std::ofstream(config.ControlsFile()) << "sword = Z\nfly = F\nrun = ??\n";
    std::vector<std::string> lines;
    SetLogSink([&](const std::string& line) { lines.push_back(line); });
    test::GameHarness harness("");
    harness.RunFor(500);
    SetLogSink(nullptr);
    int named = 0;
    for (const std::string& line : lines) named += line.find(config.ControlsFile().string()) != std::string::npos;
    EXPECT_EQ(named, 1);
    EXPECT_EQ(harness.game().Controls.Of(PlayAction::Sword).key, 'Z');
    EXPECT_EQ(harness.game().Controls.Of(PlayAction::Run).key, 'X');
}

} // namespace
} // namespace kov
