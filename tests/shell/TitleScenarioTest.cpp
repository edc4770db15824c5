// The title sequence and menus, played headless with scripted input.
#include "audio/MusicPlayer.h"
#include "audio/SoundList.h"
#include "platform/VirtualKeys.h"
#include "shell/StateDump.h"
#include "shell/screens/Screens.h"
#include "support/GameHarness.h"

#include <gtest/gtest.h>

#include <set>

namespace kov {
namespace {

TEST(TitleScenario, UntouchedTitleRunsEveryStageIntoTheMenu) {
    test::GameHarness harness;
    std::vector<std::string> stages;
    std::set<std::string> music;
    bool noise = false;
    // Walk the sequence step by step, noting each mode once.
    const uint32_t limit = 120000;
    while (harness.Elapsed() < limit && harness.Mode() != "MainMenu") {
        harness.RunFor(1);
        if (stages.empty() || stages.back() != harness.Mode()) stages.push_back(harness.Mode());
        music.insert(harness.game().MediaPlayer1->CurrentFile());
        for (const auto& sound : harness.game().SoundList->LastPlayed(8)) noise = noise || sound.name == "TitleNoise.wav";
    }
    EXPECT_EQ(stages, (std::vector<std::string>{"TitlePictures", "TitleStory", "TitleAnimation", "MenuStart",
                                                "MainMenu"}));
    // 0.0 + 3 s + 3 s of pictures, then eleven pages of 7.1 s.
    EXPECT_GT(harness.Elapsed(), 6000u + 11 * 7100u);
    EXPECT_LT(harness.Elapsed(), 6000u + 12 * 7100u + 2000u);
    EXPECT_TRUE(music.count("music\\town.mid") || music.count("music/town.mid")) << "title music";
    EXPECT_TRUE(noise) << "the animation's sound";

    // The menu shows its picture and plays its own piece.
    harness.RunFor(100);
    EXPECT_NE(harness.game().MediaPlayer1->CurrentFile().find("kest1"), std::string::npos);
    EXPECT_NE(harness.Pixel(320, 100), 0) << "menu background drawn";
}

TEST(TitleScenario, TheStateDumpFollowsTheStoryPages) {
    test::GameHarness harness;
    // The pictures take 6 s, then a page every 7.1 s.
    harness.RunFor(20000);
    ASSERT_EQ(harness.Mode(), "TitleStory");
    EXPECT_NE(StateDumpJson(harness.game()).find("\"titleStage\":2,"), std::string::npos);
    harness.RunFor(7100);
    EXPECT_NE(StateDumpJson(harness.game()).find("\"titleStage\":3,"), std::string::npos);
}

TEST(TitleScenario, EscapeSkipsStraightToTheMenuAndDownMovesTheCursor) {
    test::GameHarness harness("500 press ESC\n1500 press DOWN\n1700 press DOWN\n");
    ASSERT_TRUE(harness.RunUntilMode("MainMenu", 1000));
    EXPECT_EQ(harness.game().screens->menus.Item(), 0);
    harness.RunFor(1500);
    EXPECT_EQ(harness.game().screens->menus.Item(), 2);
    EXPECT_EQ(harness.game().screens->menus.CursorY(), 60);
}

TEST(TitleScenario, MenuCursorStopsAtBothEnds) {
    std::string script = "100 press ESC\n";
    for (int i = 0; i < 7; ++i) script += std::to_string(400 + i * 100) + " press DOWN\n";
    script += "1200 press UP\n";
    test::GameHarness harness(script);
    harness.RunFor(1100);
    EXPECT_EQ(harness.game().screens->menus.Item(), 4);
    EXPECT_EQ(harness.game().screens->menus.CursorY(), 120);
    harness.RunFor(300);
    EXPECT_EQ(harness.game().screens->menus.Item(), 3);
}

TEST(TitleScenario, OptionsCreditsAndBack) {
    // Options, then Credits; Escape leaves the credits for the options, Space for the main menu.
    test::GameHarness harness("100 press ESC\n300 press DOWN\n400 press DOWN\n500 press DOWN\n"
                              "600 press ENTER\n800 press DOWN\n900 press ENTER\n");
    harness.RunFor(750);
    EXPECT_EQ(harness.Mode(), "OptionsMenu");
    harness.RunFor(300);
    EXPECT_EQ(harness.Mode(), "Credits");
    // The pictures change every five seconds counted from the last title stage: the first comes within
    // five seconds, the next two five seconds apart, and five seconds later the credits are over.
    harness.RunFor(14000);
    EXPECT_EQ(harness.Mode(), "Credits");
    EXPECT_EQ(harness.game().screens->credits.NextPicture(), 4);
    harness.RunFor(6000);
    EXPECT_EQ(harness.Mode(), "OptionsMenu");
}

TEST(TitleScenario, CreditsReturnToTheModeThatOpenedThemAndStartAfreshEachTime) {
    // Opened from the main menu (as the finish screen will) and left with Escape after the first
    // picture; then opened again from the options menu and left to run out.
    test::GameHarness harness("100 press ESC\n6000 press ESC\n6300 press DOWN\n6400 press DOWN\n"
                              "6500 press DOWN\n6600 press ENTER\n6800 press DOWN\n6900 press ENTER\n");
    ASSERT_TRUE(harness.RunUntilMode("MainMenu", 1000));
    Game& game = harness.game();
    CreditsRoll& credits = game.screens->credits;
    credits.Open(game);
    EXPECT_EQ(harness.Mode(), "Credits");
    harness.RunFor(5500 - harness.Elapsed());
    EXPECT_EQ(credits.NextPicture(), 2) << "the first picture is up";
    harness.RunFor(700);
    EXPECT_EQ(harness.Mode(), "MainMenu");

    harness.RunFor(7000 - harness.Elapsed());
    EXPECT_EQ(harness.Mode(), "Credits");
    EXPECT_EQ(credits.NextPicture(), 1) << "the second visit starts at the first picture";
    EXPECT_EQ(credits.ReturnMode(), KOV_MODE(OptionsMenu)) << credits.ReturnMode().name;
    harness.RunFor(10500 - harness.Elapsed());
    EXPECT_EQ(credits.NextPicture(), 2);
    harness.RunFor(26000 - harness.Elapsed()); // pictures at 10, 15 and 20 s, over at 25 s
    EXPECT_EQ(harness.Mode(), "OptionsMenu");
    harness.RunFor(2000);
    EXPECT_EQ(harness.Mode(), "OptionsMenu") << "the options menu keeps running";
    EXPECT_EQ(credits.NextPicture(), 1);
}

TEST(TitleScenario, QuitEndsTheRun) {
    std::string script = "100 press ESC\n";
    for (int i = 0; i < 4; ++i) script += std::to_string(300 + i * 100) + " press DOWN\n";
    script += "800 press ENTER\n";
    test::GameHarness harness(script);
    harness.RunFor(2000);
    EXPECT_TRUE(harness.game().QuitRequested);
    EXPECT_EQ(harness.game().ExitCode, 0);
}

} // namespace
} // namespace kov
