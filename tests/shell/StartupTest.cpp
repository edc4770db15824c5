#include "platform/VirtualKeys.h"
#include "platform/headless/HeadlessAudio.h"
#include "render/Sprites.h"
#include "render/TextDraw.h"
#include "shell/CommandLine.h"
#include "shell/Startup.h"
#include "support/GameHarness.h"

#include <gtest/gtest.h>

namespace kov {
namespace {

TEST(GameConfig, ReadsFourLinesTheWayTheGameAlwaysHas) {
    struct Case {
        const char* text;
        int32_t x, y;
        const char* level;
    } cases[] = {
        {"   120 and further words\n240\ntown\nanything\n", 120, 240, "town"},
        {"10\r\n-20\r\ncave level\r\n\r\n", 10, -20, "cave level"}, // CRLF, empty fourth line
        {"5\n6\nforest", 5, 6, "forest"},                          // no fourth line, no final line end
        {"x\n\n", 0, 0, ""},                                       // no numbers at all
    };
    for (const auto& c : cases) {
        const GameConfig config = ParseGameConfig(c.text);
        EXPECT_EQ(config.startX, c.x) << c.text;
        EXPECT_EQ(config.startY, c.y) << c.text;
        EXPECT_EQ(config.startLevel, c.level) << c.text;
    }
}

TEST(CommandLine, OptionsAndGameParameters) {
    Options options;
    auto result = ParseCommandLine({"--play", "--no-music", "--seed", "42", "--run-ms", "500", "--scale", "3",
                                    "--", "alpha", "--beta"},
                                   options);
    ASSERT_EQ(result.action, ParseResult::Run);
    EXPECT_FALSE(options.showDialog);
    EXPECT_FALSE(options.fullScreen);
    EXPECT_FALSE(options.music);
    EXPECT_TRUE(options.sound);
    EXPECT_EQ(options.seed, 42u);
    EXPECT_EQ(options.runMs, 500);
    EXPECT_EQ(options.scale, 3);
    EXPECT_EQ(options.params, (std::vector<std::string>{"alpha", "--beta"}));

    EXPECT_EQ(options.musicVolume, 100); // full volume unless asked
    EXPECT_EQ(options.soundVolume, 100);
    Options volumes;
    ASSERT_EQ(ParseCommandLine({"--music-volume", "0", "--sound-volume", "65"}, volumes).action, ParseResult::Run);
    EXPECT_EQ(volumes.musicVolume, 0);
    EXPECT_EQ(volumes.soundVolume, 65);

    for (auto bad : std::vector<std::vector<std::string>>{{"--seed"}, {"--seed", "x"}, {"--scale", "0"},
                                                          {"--run-ms", "-5"}, {"--bogus"}, {"--music-volume"},
                                                          {"--music-volume", "101"}, {"--sound-volume", "-1"},
                                                          {"--sound-volume", "loud"}}) {
        Options ignored;
        EXPECT_EQ(ParseCommandLine(bad, ignored).action, ParseResult::Error) << bad[0];
    }
    Options fullScreen;
    ParseCommandLine({"--fullscreen"}, fullScreen);
    EXPECT_TRUE(fullScreen.fullScreen);
    EXPECT_FALSE(fullScreen.showDialog);
}

// A font whose every glyph is one pixel wide and tall, so widths count characters.
Font UnitFont() {
    Font font;
    for (auto& glyph : font) CreateSprite(glyph, 1, 1, true);
    return font;
}

TEST(TextDrawing, WrapCountBreaksAfterTheLastBlankThatFits) {
    const Font font = UnitFont();
    struct Case {
        const char* text;
        int start, width, expected;
    } cases[] = {
        {"ab cd", 1, 4, 3},      // the first word and the blank
        {"ab cd", 1, 5, 5},      // the whole rest fits
        {"abcdef gh", 1, 4, 0},  // a first word wider than the width
        {"ab^cd ef", 1, 10, 3},  // a forced break ends the line at the mark
        {"ab cd", 4, 10, 2},     // from a later position
        {"", 1, 10, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(WrapCount(c.text, c.start, c.width, font), c.expected) << c.text;
}

TEST(TextDrawing, DrawWrappedCountsCharactersAndStopsAtTheBottom) {
    const Font font = UnitFont();
    TSprite target;
    CreateSprite(target, 40, 10, true);
    const ClipRect clip{0, 0, 40, 10};
    // Lines of four characters: "ab ", "cd ", "ef" -> 1 + 3 + 3 + 2.
    EXPECT_EQ(DrawWrapped("ab cd ef", 0, 0, 4, 10, clip, font, target), 9);
    // Only two lines fit above the bottom.
    EXPECT_EQ(DrawWrapped("ab cd ef", 0, 0, 4, 2, clip, font, target), 7);
}

TEST(TextDrawing, DrawTextAdvancesByScaledWidthAndKeysTransparency) {
    Font font;
    CreateSprite(font['A'], 2, 2, true);
    FillSprite(font['A'], 0xFFFF);
    font['A'].Surface->At(1, 1) = 0; // a transparent pixel
    TSprite target;
    CreateSprite(target, 16, 8, true);
    FillSprite(target, 0x1234);
    DrawText(target, font, 1, 1, 0, 0, 2, "AA", true);
    EXPECT_EQ(target.Surface->At(1, 1), 0xFFFF);
    EXPECT_EQ(target.Surface->At(5, 1), 0xFFFF); // second glyph at 1 + 2*2
    EXPECT_EQ(target.Surface->At(0, 1), 0x1234);
    EXPECT_EQ(target.Surface->At(9, 1), 0x1234); // nothing past the second glyph
}

TEST(WindowInput, KeysReachTheQueueAsCharactersOrCodes) {
    test::GameHarness harness;
    Game& game = harness.game();
    game.KeyBuffer.ClearKey();
    // A typed letter arrives as its character only: the key-down of its key is ignored.
    game.FormKeyDown('A');
    game.FormKeyPress('a');
    // Shift is queued once per key-down message, auto-repeats included.
    game.FormKeyDown(vk::Shift);
    game.FormKeyDown(vk::Shift);
    game.FormKeyUp(vk::Shift);
    game.FormKeyDown(vk::Left);
    EXPECT_EQ(game.KeyBuffer.Count(), 4);
    EXPECT_EQ(game.KeyBuffer.RemoveKey(), 'a');
    EXPECT_EQ(game.KeyBuffer.RemoveKey(), vk::Shift);
    EXPECT_EQ(game.KeyBuffer.RemoveKey(), vk::Shift);
    EXPECT_EQ(game.KeyBuffer.RemoveKey(), vk::Left);
}

TEST(WindowInput, KeyTimerDropsAPileOfUnreadKeysOnlyWhilePolling) {
    test::GameHarness harness;
    Game& game = harness.game();
    for (int i = 0; i < 49; ++i) game.FormKeyPress('x');
    game.KeyTimerTimer();
    EXPECT_EQ(game.KeyBuffer.Count(), 49);
    game.FormKeyPress('x');
    game.KeyTimerTimer();
    EXPECT_EQ(game.KeyBuffer.Count(), 0);

    game.KeyBuffer.StartRec(); // a screen collecting typed text keeps everything
    for (int i = 0; i < 60; ++i) game.FormKeyPress('y');
    game.KeyTimerTimer();
    EXPECT_EQ(game.KeyBuffer.Count(), 60);
}

TEST(Volumes, TheCommandLineVolumesReachTheAudioDevicesAndStayWhileTheTitlePlays) {
    Options options;
    options.musicVolume = 30;
    options.soundVolume = 70;
    test::GameHarness harness("", options);
    auto* music = dynamic_cast<platform::HeadlessMusic*>(harness.platform().music.get());
    auto* sound = dynamic_cast<platform::HeadlessSound*>(harness.platform().sound.get());
    ASSERT_NE(music, nullptr);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(music->Volume(), 30);
    EXPECT_EQ(sound->Volume(), 70);
    // Seconds into the title the music has started at that volume, and nothing has reset it.
    harness.RunFor(15000);
    EXPECT_FALSE(music->Requests().empty()) << "the title starts its music";
    EXPECT_EQ(music->Volume(), 30);
    EXPECT_EQ(sound->Volume(), 70);

    test::GameHarness defaults;
    EXPECT_EQ(dynamic_cast<platform::HeadlessMusic*>(defaults.platform().music.get())->Volume(), 100);
}

TEST(DataFolder, MissingFilesAreNamed) {
    const auto missing = MissingDataFiles("/nonexistent/kovrant-data");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0], "/nonexistent/kovrant-data");
    EXPECT_TRUE(MissingDataFiles(KOVRANT_DATA_DIR).empty());
}

} // namespace
} // namespace kov
