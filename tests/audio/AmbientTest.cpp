/*
 * Drives AmbientSounds::Timer1Timer against a headless sound device and a hand-driven clock, and
 * checks when and what it plays. The fixture builds a sound list over an archive of four short
 * tones, names those same four files as the ambient list, and switches ambient sounds on. Run
 * advances the clock by one per timer event and reports each event on which the device's count of
 * Play requests grew. A separate test covers loading the name list from a text file.
 */
#include "SoundTestSupport.h"

#include "audio/AmbientSounds.h"
#include "platform/headless/HeadlessAudio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace kov {
namespace {

class AmbientTest : public ::testing::Test {
protected:
    AmbientTest() {
        std::vector<writers::StuffFile> files;
        for (const char* name : {"bird.wav", "wind.wav", "drip.wav", "bell.wav"})
            files.push_back({name, test::ToneWav(50)});
        // The list is handed the fixture's clock by address, so the tests move time for it by
        // changing clock.now.
        list = std::make_unique<tsoundlist>(device, test::SoundArchive(files), &clock);
        list->InitSound(1);
        ambient.AmbientSoundNames = {"bird.wav", "wind.wav", "drip.wav", "bell.wav"};
        ambient.AmbientSoundsOn = true;
    }
    size_t Plays() const {
        size_t n = 0;
        // Only Play requests count; any other kind of request the device records is ignored.
        for (const auto& r : device.Requests()) n += r.kind == platform::SoundRequest::Play;
        return n;
    }
    // Runs timer events; answers the event numbers (1-based) on which the device was asked to play.
    std::vector<int> Run(int events) {
        std::vector<int> when;
        for (int e = 1; e <= events; ++e) {
            const size_t before = Plays();
            ++clock.now;
            ambient.Timer1Timer(*list, random);
            // Event e is recorded once if the Play count grew during it, however many requests
            // arrived.
            if (Plays() != before) when.push_back(e);
        }
        return when;
    }

    test::ManualClock clock;
    platform::HeadlessSound device{clock};
    std::unique_ptr<tsoundlist> list;
    AmbientSounds ambient;
    Random random{1234};
};

TEST_F(AmbientTest, FirstSoundAfterFiftyEventsThenEveryFiftyToNinetyFive) {
    auto when = Run(2000);
    ASSERT_GE(when.size(), 10u);
    // The first play lands on event 51, after fifty silent events; each later gap must be a
    // multiple of five from 50 to 95.
    EXPECT_EQ(when[0], 51);
    for (size_t i = 1; i < when.size(); ++i) {
        const int gap = when[i] - when[i - 1];
        EXPECT_GE(gap, 50);
        EXPECT_LE(gap, 95);
        EXPECT_EQ(gap % 5, 0) << "gaps come in steps of five";
    }
}

TEST_F(AmbientTest, NeverTheSameNameTwiceInARowAndPannedToTheMiddle) {
    std::vector<std::string> names;
    for (int e = 0; e < 5000; ++e) {
        const size_t before = Plays();
        ambient.Timer1Timer(*list, random);
        clock.now += 100; // every sound has finished before the next
        if (Plays() != before) names.push_back(list->LastPlayed(1)[0].name);
    }
    ASSERT_GE(names.size(), 50u);
    std::set<std::string> seen(names.begin(), names.end());
    EXPECT_EQ(seen.size(), 4u);
    for (size_t i = 1; i < names.size(); ++i) EXPECT_NE(names[i], names[i - 1]);
    // Every entry still held in the list's history must have pan 0, the middle.
    for (const auto& played : list->LastPlayed(tsoundlist::kHistorySize)) EXPECT_EQ(played.pan, 0);
}

TEST_F(AmbientTest, OffOrEmptyListPlaysNothing) {
    ambient.AmbientSoundsOn = false;
    Run(500);
    // While off, the timer does not even count ticks; with an empty list it counts all 500 events
    // but plays nothing.
    EXPECT_EQ(ambient.AmbientTicks, 0);
    ambient.AmbientSoundsOn = true;
    ambient.AmbientSoundNames.clear();
    Run(500);
    EXPECT_EQ(ambient.AmbientTicks, 500);
    EXPECT_TRUE(list->LastPlayed(1).empty());
}

TEST_F(AmbientTest, ASingleNameListRepeatsInsteadOfHanging) {
    ambient.AmbientSoundNames = {"bell.wav"};
    auto when = Run(400);
    // With one name there is no other name to switch to, so at least four plays in 400 events show
    // the same sound is played again.
    EXPECT_GE(when.size(), 4u);
}

TEST(AmbientNames, LoadedOnePerLineWithoutBlanksOrLineEnds) {
    const auto path = std::filesystem::temp_directory_path() / "kovrant-rndsnd-test.txt";
    // CRLF, a blank line, trailing spaces and no final newline: only the three names survive,
    // trimmed.
    std::ofstream(path, std::ios::binary) << "bird.wav\r\n\r\nwind.wav  \nbell.wav";
    AmbientSounds ambient;
    ASSERT_TRUE(ambient.LoadNames(path.string()));
    EXPECT_EQ(ambient.AmbientSoundNames, (std::vector<std::string>{"bird.wav", "wind.wav", "bell.wav"}));
    std::filesystem::remove(path);
    // Once the file is gone, loading fails and clears the list rather than keeping the names
    // loaded before.
    EXPECT_FALSE(ambient.LoadNames(path.string()));
    EXPECT_TRUE(ambient.AmbientSoundNames.empty());
}

} // namespace
} // namespace kov
