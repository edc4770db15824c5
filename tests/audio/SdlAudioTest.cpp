// Runs the SDL_mixer path for real on SDL's dummy audio driver, so it is exercised without speakers.
#include "SoundTestSupport.h"

#include "audio/MusicPlayer.h"
#include "audio/SoundList.h"
#include "platform/sdl/SdlAudio.h"
#include "writers/MidiWriter.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace kov {
namespace {

TEST(SdlAudio, PlaysSoundsOnTheirOwnChannelsAndOpensMusic) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::BackendOptions options;
    auto sound = platform::CreateSdlSound(options);
    ASSERT_TRUE(sound->Available()) << "the dummy driver always opens";

    writers::WavLayout stereo8;
    stereo8.channels = 2;
    stereo8.bitsPerSample = 8;
    stereo8.sampleRate = 11025;
    std::vector<uint8_t> samples(11025 * 2, 128);
    tsoundlist list(*sound, test::SoundArchive({{"long.wav", test::ToneWav(3000, 44100)},
                                                {"st8.wav", writers::WriteWav(stereo8, samples)}}));
    ASSERT_TRUE(list.InitSound(1));
    // Nine copies of a long sound all play at once: none cuts another off.
    for (int i = 0; i < 9; ++i) list.PlaySound("long.wav", i * 2000 - 8000);
    list.PlaySound("st8.wav", 0);
    EXPECT_EQ(list.CacheSize(), 9u);
    platform::Sound::Handle buffer = 0;
    ASSERT_TRUE(list.LoadWave("long.wav", buffer));
    ASSERT_NE(buffer, 0);
    sound->Play(buffer);
    EXPECT_TRUE(sound->IsPlaying(buffer));
    sound->Release(buffer);
    EXPECT_FALSE(sound->IsPlaying(buffer));

    // Music: a short piece opens, plays, and reports its end.
    const auto dir =
        std::filesystem::temp_directory_path() / ("kovrant-sdlmusic-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "music");
    writers::MidiTrack tune{"tune", {writers::NoteOn(0, 0, 60, 100), writers::NoteOff(48, 0, 60)}};
    writers::WriteFileBytes((dir / "music" / "blip.mid").string(), writers::WriteMidi({tune}, 480, 48));
    auto music = platform::CreateSdlMusic(options);
    ASSERT_TRUE(music->Available());
    MusicPlayer player(*music, dir.string());
    player.PlayMusic("music\\blip.mid");
    if (player.CurrentFile().empty()) {
        // Without a MIDI backend the piece cannot open; the game just goes on silently.
        GTEST_SKIP() << "no MIDI support in this SDL_mixer";
    }
    EXPECT_EQ(music->CurrentFile(), (dir / "music" / "blip.mid").string());
    EXPECT_FALSE(player.MediaPlayer1Notify()) << "a piece that just started has not ended";
    // (Its end and restart are followed on the virtual clock in the music tests: the mixer takes
    // about three seconds to report even a tiny piece finished.)
    player.StopMusic();
    EXPECT_EQ(music->CurrentFile(), "");
    std::filesystem::remove_all(dir);
}

TEST(SdlAudio, VolumeSettingsReachTheMixer) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::BackendOptions options;
    auto sound = platform::CreateSdlSound(options);
    auto music = platform::CreateSdlMusic(options);
    ASSERT_TRUE(sound->Available());
    sound->SetVolume(50);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Mix_Volume(31, -1), MIX_MAX_VOLUME / 2) << "every channel, the last one too";
    sound->SetVolume(100);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME);
    // The music's full level is the synthesiser gain that does not clip, far under the mixer's maximum.
    music->SetVolume(100);
    EXPECT_EQ(Mix_VolumeMusic(-1), platform::kFullMusicLevel);
    EXPECT_LT(platform::kFullMusicLevel, MIX_MAX_VOLUME / 2);
    music->SetVolume(50);
    EXPECT_EQ(Mix_VolumeMusic(-1), platform::kFullMusicLevel / 2);
    music->SetVolume(0);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    struct Case {
        int percent, sound, music;
    } cases[] = {{-5, 0, 0}, {0, 0, 0}, {25, 32, platform::kFullMusicLevel / 4}, {100, 128, platform::kFullMusicLevel},
                 {250, 128, platform::kFullMusicLevel}};
    for (const auto& c : cases) {
        EXPECT_EQ(platform::SoundMixerVolume(c.percent), c.sound) << c.percent;
        EXPECT_EQ(platform::MusicMixerVolume(c.percent), c.music) << c.percent;
    }
}

TEST(SdlAudio, PanBecomesLeftAndRightVolumes) {
    struct Case {
        int pan, left, right;
    } cases[] = {{0, 255, 255}, {-10000, 255, 0}, {10000, 0, 255}, {-2000, 255, 26}, {600, 128, 255}};
    for (const auto& c : cases) {
        int left = -1, right = -1;
        platform::PanToVolumes(c.pan, left, right);
        EXPECT_EQ(left, c.left) << c.pan;
        EXPECT_EQ(right, c.right) << c.pan;
    }
}

} // namespace
} // namespace kov
