/*
 * Exercises tsoundlist over a headless sound device whose time comes from a manual clock. The
 * fixture archive holds ten 0.5 s tones, a 2 s tone, and two entries that cannot be decoded. The
 * tests check when a play reuses a cached buffer or loads a new copy, and eviction down to nine
 * entries. They also cover the enable flag, one-time logging of undecodable entries, the play
 * history, DoneSound, and the PanForX mapping.
 */
#include "SoundTestSupport.h"

#include "audio/SoundList.h"
#include "platform/NullAudio.h"
#include "platform/headless/HeadlessAudio.h"

#include <gtest/gtest.h>

namespace kov {
namespace {

using test::ManualClock;

class SoundListTest : public ::testing::Test {
protected:
    SoundListTest() {
        std::vector<writers::StuffFile> files;
        // Ten distinct names are one more than the nine entries the eviction test expects to
        // survive.
        for (int i = 0; i < 10; ++i) files.push_back({"s" + std::to_string(i) + ".wav", test::ToneWav(500)});
        files.push_back({"long.wav", test::ToneWav(2000)});
        // This entry starts like a WAV header but has no chunks after it, while text.wav has no
        // RIFF header at all; both must be refused.
        files.push_back({"broken.wav", {'R', 'I', 'F', 'F', 1, 0, 0, 0, 'W', 'A', 'V', 'E'}});
        files.push_back({"text.wav", {'h', 'e', 'l', 'l', 'o'}});
        // Passing the clock lets the list judge, by manual time, whether a cached copy has
        // finished playing.
        list = std::make_unique<tsoundlist>(device, test::SoundArchive(files), &clock);
        list->InitSound(1);
    }
    size_t Plays() const {
        size_t n = 0;
        for (const auto& r : device.Requests()) n += r.kind == platform::SoundRequest::Play;
        return n;
    }

    ManualClock clock;
    platform::HeadlessSound device{clock};
    std::unique_ptr<tsoundlist> list;
};

TEST_F(SoundListTest, QuickRepeatsOfOneSoundEachGetTheirOwnCopy) {
    // All three plays happen at the same instant, so the earlier copies are still playing and each
    // play loads its own buffer.
    for (int i = 0; i < 3; ++i) list->PlaySound("long.wav", 0);
    EXPECT_EQ(list->CachedNames(), (std::vector<std::string>{"long.wav", "long.wav", "long.wav"}));
    EXPECT_EQ(device.LiveBuffers(), 3u);
    EXPECT_EQ(Plays(), 3u);
}

TEST_F(SoundListTest, AFinishedSoundPlaysAgainFromItsRecord) {
    list->PlaySound("long.wav", 0);
    // The clock is moved 2500 ms past a 2000 ms sound, so the cached copy has ended and is
    // replayed with the new pan instead of being loaded again.
    clock.now += 2500; // the two-second sound has ended
    list->PlaySound("long.wav", 700);
    EXPECT_EQ(list->CacheSize(), 1u);
    EXPECT_EQ(Plays(), 2u);
    EXPECT_EQ(device.PanOf(device.Requests().back().buffer), 700);
}

TEST_F(SoundListTest, TenDifferentSoundsLeaveTheNineNewest) {
    // The cache lists the newest first, so s0, the oldest, is the one evicted.
    for (int i = 0; i < 10; ++i) list->PlaySound("s" + std::to_string(i) + ".wav", 0);
    std::vector<std::string> expected;
    for (int i = 9; i >= 1; --i) expected.push_back("s" + std::to_string(i) + ".wav");
    EXPECT_EQ(list->CachedNames(), expected);
    EXPECT_EQ(device.LiveBuffers(), 9u); // the evicted buffer was released
}

TEST_F(SoundListTest, SwitchedOffOrUnavailableLoadsNothing) {
    bool enabled = false;
    // The list holds a pointer to the flag, so later changes to the local variable take effect on
    // the next play without rebinding.
    list->BindSoundEnabled(&enabled);
    list->PlaySound("s1.wav", 0);
    EXPECT_EQ(list->CacheSize(), 0u);
    EXPECT_TRUE(device.Requests().empty());
    enabled = true;
    list->PlaySound("s1.wav", 0);
    EXPECT_EQ(list->CacheSize(), 1u);

    // A device with no sound makes InitSound fail, after which plays cache nothing and leave no
    // history.
    platform::NullSound none;
    tsoundlist silent(none, test::SoundArchive({{"a.wav", test::ToneWav(100)}}));
    EXPECT_FALSE(silent.InitSound(1));
    silent.PlaySound("a.wav", 0);
    EXPECT_EQ(silent.CacheSize(), 0u);
    EXPECT_TRUE(silent.LastPlayed(5).empty());
}

TEST_F(SoundListTest, UnplayableEntriesAreNotCachedAndLoggedOnce) {
    test::LogCatcher log;
    for (int i = 0; i < 3; ++i) {
        list->PlaySound("missing.wav", 0);
        list->PlaySound("broken.wav", 0);
        list->PlaySound("text.wav", 0);
    }
    EXPECT_EQ(list->CacheSize(), 0u);
    EXPECT_EQ(Plays(), 0u);
    // Each undecodable entry is logged on its first attempt only, despite three tries, and the log
    // order follows those first attempts.
    ASSERT_EQ(log.lines.size(), 2u); // broken and text, once each; a missing entry is silent
    EXPECT_NE(log.lines[0].find("broken.wav"), std::string::npos);
    EXPECT_NE(log.lines[1].find("text.wav"), std::string::npos);
}

TEST_F(SoundListTest, HistoryKeepsNamePanAndTimeOfTheLastPlays) {
    for (int i = 0; i < 20; ++i) {
        clock.now += 10;
        // The last play (i = 19) is s9 at pan 19 × 100 − 1000 = 900, made at 1000 + 20 × 10 = 1200
        // ms.
        list->PlaySound("s" + std::to_string(i % 10) + ".wav", i * 100 - 1000);
    }
    auto last = list->LastPlayed(3);
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(last[0].name, "s7.wav");
    EXPECT_EQ(last[2].name, "s9.wav");
    EXPECT_EQ(last[2].pan, 900);
    EXPECT_EQ(last[2].ms, 1200u);
    // Asking for more than the history holds returns only kHistorySize entries.
    EXPECT_EQ(list->LastPlayed(100).size(), tsoundlist::kHistorySize);
}

TEST_F(SoundListTest, DoneSoundReleasesEveryBufferAndSilences) {
    list->PlaySound("s1.wav", 0);
    list->PlaySound("s2.wav", 0);
    list->DoneSound();
    EXPECT_EQ(device.LiveBuffers(), 0u);
    // After DoneSound a play loads nothing, because the list stays silent.
    list->PlaySound("s3.wav", 0);
    EXPECT_EQ(list->CacheSize(), 0u);
}

TEST(PanForX, FollowsTheScreenHalfWidth) {
    struct Case {
        int x, width, pan;
    } cases[] = {{0, 640, -9920},   {639, 640, 9889}, {320, 640, 0},
                 {160, 640, -4960}, {0, 320, -9920},  {5, 0, 0}};
    for (const auto& c : cases) EXPECT_EQ(PanForX(c.x, c.width), c.pan) << c.x << " of " << c.width;
}

} // namespace
} // namespace kov
