// A screen inside the real game, headless: the window's pointer moves and presses reach the running
// screen, the system pointer hides while the screen draws its own, a button pressed by its key puts the
// scripted pointer on itself, and the state dump shows the screen.
#include "gui/Buttons.h"
#include "gui/GuiLoader.h"
#include "gui/GuiTestUtil.h"
#include "platform/headless/HeadlessBackend.h"
#include "shell/StateDump.h"
#include "support/GameHarness.h"

#include <gtest/gtest.h>

namespace kov {
namespace {

const std::vector<writers::StuffFile> kPictures = {
    {"B40.VSP", test::VspOf(1, 40, 20)},
    {"CUR.VSP", writers::WriteVsp({test::Solid(4, 4, 0xFFFF)})},
    {"FONT.VSP", test::VspOf(64, 8, 16, 0x500)},
};

struct InGame {
    test::GameHarness harness;
    test::GuiArchive data;
    std::unique_ptr<TGUI> gui;
    test::EventLog log;

    InGame(const std::string& script, const std::string& screen) : harness(script), data(kPictures) {
        gui = LoadGUIText(screen, data.files, "ingame.txt", "[INGAME]");
        Game& game = harness.game();
        gui->Play = &game;
        gui->Screen = game.BackSprite;
        log.Attach(*gui);
    }
    ~InGame() { gui->Stop(); }
    bool PointerShown() {
        return static_cast<platform::HeadlessDisplay&>(*harness.platform().display).PointerShown();
    }
};

const std::string kScreen = "[INGAME]\n"
                            "[BUTTON]\nNAME=OK\nBEFORECLICKVSP=\"B40.VSP\"\nSLIDEVSP=\"B40.VSP\"\nENABLED=TRUE\n"
                            "LEFT=100\nTOP=100\nSELECTKEY=65\n[END]\n"
                            "CAPTIONFONT=MAKEFONTVSP(\"FONT.VSP\",32,64)\n"
                            "[TEXTBOX]\nNAME=CAPTION\nFONT=CAPTIONFONT\nTEXT=\"HELLO\"\nTEXTON=TRUE\nNCHARS=5\n"
                            "ENABLED=TRUE\nLEFT=10\nTOP=20\n[END]\n"
                            "DEFAULTACTIVE=\"OK\"\n[END]\n";

TEST(GuiInGame, TheWindowsPointerReachesTheRunningScreen) {
    InGame run("1000 mouse 300 200\n2000 click 120 110\n", kScreen);
    run.harness.RunFor(1200);
    run.gui->Start();
    EXPECT_EQ(run.gui->MouseX, 300); // a screen opens where the pointer is
    EXPECT_EQ(run.gui->MouseY, 200);
    EXPECT_FALSE(run.harness.game().MouseClicked);
    run.harness.RunFor(810); // the press at 2000
    EXPECT_EQ(run.gui->MouseState, 1);
    EXPECT_EQ(run.gui->MouseX, 120);
    EXPECT_TRUE(run.gui->MouseMoved);
    EXPECT_FALSE(run.harness.game().MouseClicked) << "a press on a screen is not the hero's";
    EXPECT_TRUE(run.PointerShown()) << "the screen draws no pointer of its own";
    run.gui->Update();
    run.harness.RunFor(40); // released
    run.gui->Update();
    EXPECT_EQ(run.log.Take(), std::vector<std::string>{"EVENT OK 1 0"});
    run.gui->Stop();
    run.harness.RunFor(20);
    EXPECT_FALSE(run.PointerShown());
}

TEST(GuiInGame, AButtonPressedByItsKeyPutsThePointerOnItself) {
    InGame run("", kScreen + "[INGAME2]\nCURSORVSP=\"CUR.VSP\"\n[END]\n");
    run.gui->Start();
    run.harness.game().KeyBuffer.AddKey('A');
    run.gui->Update();
    EXPECT_EQ(run.log.Take(), std::vector<std::string>{"EVENT OK 1 0"});
    run.harness.RunFor(20); // the warp arrives as a pointer move to where the screen already has it
    EXPECT_EQ(run.harness.game().Gui.MouseX, 120);
    EXPECT_EQ(run.harness.game().Gui.MouseY, 110);
    EXPECT_FALSE(run.gui->MouseMoved);
    run.gui->Update();
    run.gui->Update();
    EXPECT_TRUE(run.log.Take().empty()) << "one key press, one event";

    // The state dump shows the running screen.
    const std::string json = StateDumpJson(run.harness.game());
    EXPECT_NE(json.find("\"screen\":{\"header\":\"[INGAME]\",\"active\":\"OK\""), std::string::npos) << json;
    EXPECT_NE(json.find("{\"name\":\"CAPTION\",\"kind\":\"textbox\",\"enabled\":true,\"x\":10,\"y\":20,\"text\":"
                        "\"HELLO\"}"),
              std::string::npos)
        << json;
    run.gui->Stop();
    EXPECT_NE(StateDumpJson(run.harness.game()).find("\"screen\":null"), std::string::npos);

    // A screen with a pointer of its own hides the system's.
    auto drawn = LoadGUIText(kScreen + "[INGAME2]\nCURSORVSP=\"CUR.VSP\"\n[END]\n", run.data.files, "ingame.txt",
                             "[INGAME2]");
    drawn->Play = &run.harness.game();
    drawn->Screen = run.harness.game().BackSprite;
    drawn->Start();
    run.harness.RunFor(20);
    EXPECT_FALSE(run.PointerShown());
    drawn->Stop();
}

} // namespace
} // namespace kov
