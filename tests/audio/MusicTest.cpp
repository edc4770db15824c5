/*
 * Checks MusicPlayer against a headless music backend that runs on a manual clock, and checks
 * MidiDurationMs against generated and corpus MIDI files. The fixture writes two generated pieces
 * into a per-process temporary directory under "Music". The tests then play them through the
 * game's lowercase, backslash-separated names. Each test inspects the open, play and close
 * requests the backend records, along with the player's current file.
 */
#include "SoundTestSupport.h"

#include "audio/MusicPlayer.h"
#include "platform/headless/HeadlessAudio.h"
#include "writers/MidiWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kov {
namespace {

namespace fs = std::filesystem;
using platform::MusicRequest;

// A piece of `beats` quarter notes at the given tempo.
std::vector<uint8_t> Piece(int beats, double bpm) {
    // The single tempo event at tick 0 fixes the tempo for the whole piece, and with 96 ticks per
    // quarter each beat is 96 ticks, so Piece(8, 120) is 8 × 0.5 s = 4 s.
    writers::MidiTrack conductor{"tempo", {writers::Tempo(0, bpm)}};
    writers::MidiTrack tune{"tune", {writers::ProgramChange(0, 0, 0)}};
    for (int b = 0; b < beats; ++b) {
        // Each note starts on its beat and stops 90 ticks later, and its pitch climbs a semitone
        // per beat from 60, wrapping after twelve.
        tune.events.push_back(writers::NoteOn(uint32_t(b * 96), 0, 60 + b % 12, 90));
        tune.events.push_back(writers::NoteOff(uint32_t(b * 96 + 90), 0, 60 + b % 12));
    }
    // The test expects 4000 ms for eight beats at 120, so a piece lasts whole beats (beats × 96
    // ticks), not just up to the last note-off.
    return writers::WriteMidi({conductor, tune}, 96, uint32_t(beats * 96));
}

class MusicTest : public ::testing::Test {
protected:
    MusicTest() {
        // The process id keeps concurrent test runs out of each other's files, and "Music" is
        // capitalised on disk while the tests ask for "music\\...", which exercises
        // case-insensitive lookup.
        dir = fs::temp_directory_path() / ("kovrant-music-" + std::to_string(::getpid()));
        fs::create_directories(dir / "Music");
        writers::WriteFileBytes((dir / "Music" / "Town.mid").string(), Piece(8, 120));  // 4 s
        writers::WriteFileBytes((dir / "Music" / "kest1.mid").string(), Piece(30, 60)); // 30 s
    }
    ~MusicTest() override { fs::remove_all(dir); }
    int Count(MusicRequest::Kind kind) const {
        int n = 0;
        // Each comparison adds 1 or 0, counting the recorded requests of one kind.
        for (const auto& r : music.Requests()) n += r.kind == kind;
        return n;
    }

    fs::path dir;
    test::ManualClock clock;
    // Members initialise in declaration order, so the clock exists before the backend that is
    // built on it.
    platform::HeadlessMusic music{clock};
};

TEST_F(MusicTest, EveryPieceLoopsWhenItPlaysToItsEnd) {
    MusicPlayer player(music, dir.string());
    player.PlayMusic("music\\town.mid"); // the data's own spelling, resolved case-insensitively
    EXPECT_EQ(player.CurrentFile(), "music\\town.mid");
    EXPECT_EQ(music.PieceMs(), 4000u);
    int restarts = 0;
    // The 4 s piece ends at 4, 8 and 12 s, which gives three restarts, and with the first start
    // that makes four Play requests.
    for (int step = 0; step < 1300; ++step) { // 13 s in 10 ms steps
        clock.now += 10;
        restarts += player.MediaPlayer1Notify();
    }
    EXPECT_EQ(restarts, 3);
    EXPECT_EQ(Count(MusicRequest::Play), 4);
    EXPECT_TRUE(music.Playing());
}

TEST_F(MusicTest, PlayMusicClosesFirstButTheMenuStartDoesNot) {
    MusicPlayer player(music, dir.string());
    player.PlayMusic("music\\town.mid");
    player.OpenAndPlay("music\\kest1.mid");
    // Four requests means the first PlayMusic issued two, and OpenAndPlay issued two that begin
    // with an Open rather than a Close.
    ASSERT_EQ(music.Requests().size(), 4u);
    EXPECT_EQ(music.Requests()[2].kind, MusicRequest::Open); // no close between the two pieces
    player.PlayMusic("music\\town.mid");
    EXPECT_EQ(music.Requests()[4].kind, MusicRequest::Close);
    EXPECT_EQ(player.CurrentFile(), "music\\town.mid");
    player.StopMusic();
    EXPECT_EQ(player.CurrentFile(), "");
    EXPECT_FALSE(music.Playing());
}

TEST_F(MusicTest, MissingFileKeepsTheCurrentMusicAndSwitchedOffPlaysNothing) {
    MusicPlayer player(music, dir.string());
    player.PlayMusic("music\\town.mid");
    // This snapshot lets the test prove that the failed and switched-off plays below add no
    // requests.
    const size_t requests = music.Requests().size();
    {
        test::LogCatcher log;
        player.PlayMusic("music\\nowhere.mid");
        player.PlayMusic("music\\nowhere.mid");
        // Two attempts on the same missing file produce a single log line.
        EXPECT_EQ(log.lines.size(), 1u);
    }
    EXPECT_EQ(music.Requests().size(), requests);
    EXPECT_EQ(player.CurrentFile(), "music\\town.mid");
    EXPECT_TRUE(music.Playing());
    EXPECT_FALSE(player.Exists("music\\nowhere.mid"));
    // The on-disk name is "kest1.mid" in "Music", so an uppercase query still matches.
    EXPECT_TRUE(player.Exists("MUSIC\\KEST1.MID"));

    // With music off, neither entry point issues any request, even for a file that exists.
    player.MusicEnabled = false;
    player.PlayMusic("music\\kest1.mid");
    player.OpenAndPlay("music\\kest1.mid");
    EXPECT_EQ(music.Requests().size(), requests);
}

TEST(MidiDuration, FollowsTempoChangesAndRefusesBrokenFiles) {
    // There are 480 ticks per quarter, and the tempo drops from 120 to 60 at tick 480, halfway
    // through the 960-tick note.
    writers::MidiTrack conductor{"", {writers::Tempo(0, 120), writers::Tempo(480, 60)}};
    writers::MidiTrack notes{"", {writers::NoteOn(0, 0, 60, 100), writers::NoteOff(960, 0, 60)}};
    // One beat at 120 (0.5 s) and one at 60 (1 s).
    EXPECT_EQ(platform::MidiDurationMs(writers::WriteMidi({conductor, notes}, 480)), 1500);

    struct Case {
        const char* file;
        bool readable;
    } cases[] = {
        {"bach_format0.mid", true},
        {"test-c-major-scale.mid", true},
        {"test-2-tracks-type-1.mid", true},
        {"edge-cases/test-2-tracks-type-0.mid", true},
        {"edge-cases/test-2-tracks-type-2.mid", true},
        {"edge-cases/test-running-status-metaevent.mid", true},
        {"edge-cases/test-running-status-sysex.mid", true},
        {"edge-cases/test-smpte-offset.mid", true},
        {"edge-cases/test-vlq-4-byte.mid", true},
        {"edge-cases/test-non-midi-track.mid", true},
        {"edge-cases/test-empty-file.mid", false},
        {"edge-cases/test-not-a-midi-file.mid", false},
        {"edge-cases/test-corrupt-file-missing-byte.mid", false},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes;
        // The read is asserted, so a missing corpus file stops the test rather than passing as an
        // unreadable MIDI.
        ASSERT_TRUE(writers::ReadFileBytes(std::string(KOVRANT_CORPUS_DIR "/midi/") + c.file, bytes))
            << c.file;
        const int64_t ms = platform::MidiDurationMs(bytes);
        if (c.readable)
            EXPECT_GE(ms, 0) << c.file;
        else
            EXPECT_EQ(ms, -1) << c.file;
    }
}

} // namespace
} // namespace kov
