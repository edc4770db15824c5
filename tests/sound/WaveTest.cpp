/*
 * Checks the WAV reader against files made by the WAV writer. The usual PCM layouts must come back
 * with their format and exact sample bytes. Broken or unsupported files must be refused with the
 * expected WaveResult and a reason. The sound list and loader must turn a parse result into either
 * a device buffer or a single log line.
 */
#include "SoundTestSupport.h"

#include "platform/headless/HeadlessAudio.h"
#include "resources/SoundList.h"
#include "writers/StuffWriter.h"

#include <gtest/gtest.h>

namespace kov {
namespace {

using writers::WavLayout;

// Byte i is i * 7 kept to eight bits, so i = 40 gives 280, stored as 24. A sample read from the
// wrong offset therefore differs from the one expected.
std::vector<uint8_t> Samples(size_t n) {
    std::vector<uint8_t> s(n);
    for (size_t i = 0; i < n; ++i) s[i] = uint8_t(i * 7);
    return s;
}

// Writes v little-endian starting at byte at, the way RIFF stores its sizes. at + 3 must lie
// inside b.
void SetU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

TEST(ParseWave, PlaysTheUsualPcmLayouts) {
    struct Case {
        int channels, rate, bits;
        bool extraChunks;
    } cases[] = {
        {1, 11025, 8, false}, {1, 22050, 16, false}, {2, 44100, 16, false}, {2, 8000, 8, false},
        {1, 48000, 16, true}, {2, 96000, 16, true},  {1, 22050, 8, true},
    };
    for (const auto& c : cases) {
        WavLayout layout;
        layout.channels = c.channels;
        layout.sampleRate = c.rate;
        layout.bitsPerSample = c.bits;
        // Adds unknown chunks both before the format chunk and before the data chunk, so the
        // reader has to skip chunks on either side.
        if (c.extraChunks) {
            layout.chunksBeforeFormat.push_back({"JUNK", std::vector<uint8_t>(27, 0)}); // odd: padded
            layout.chunksBeforeData.push_back({"LIST", std::vector<uint8_t>(30, 'x')});
            layout.chunksBeforeData.push_back({"fact", {1, 2, 3, 4}});
        }
        // Every case gets one hundred frames: two channels of 16 bits give 2 * 16 / 8 * 100 = 400
        // bytes.
        const auto samples = Samples(size_t(c.channels * c.bits / 8) * 100);
        const auto bytes = writers::WriteWav(layout, samples);
        WaveData wave;
        std::string why;
        ASSERT_EQ(ParseWave(bytes, wave, why), WaveResult::Ok) << why;
        EXPECT_EQ(wave.format.channels, c.channels);
        EXPECT_EQ(wave.format.sampleRate, c.rate);
        EXPECT_EQ(wave.format.bitsPerSample, c.bits);
        ASSERT_EQ(wave.samples.size(), samples.size());
        EXPECT_TRUE(std::equal(samples.begin(), samples.end(), wave.samples.begin()));
    }
}

TEST(ParseWave, RefusesBrokenOrUnplayableFiles) {
    WavLayout plain;
    // The patches below fit this plain layout's header: the RIFF size is at 4, the format chunk's
    // size at 16, the data chunk's id at 36 and its size at 40.
    const auto good = writers::WriteWav(plain, Samples(200));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        WaveResult result;
    };
    std::vector<Case> cases;
    cases.push_back({"cut inside the samples", {good.begin(), good.end() - 50}, WaveResult::Malformed});
    cases.push_back({"cut inside the header", {good.begin(), good.begin() + 30}, WaveResult::Malformed});
    {
        auto lying = good;
        SetU32(lying, 40, 5000); // data size beyond the file, RIFF size adjusted to match the file
        cases.push_back({"data size lies", lying, WaveResult::Malformed});
    }
    {
        auto lying = good;
        SetU32(lying, 4, 100000);
        cases.push_back({"RIFF size lies", lying, WaveResult::Malformed});
    }
    {
        auto lying = good;
        // A format chunk that claims nearly 4 GiB must be refused as Malformed rather than
        // followed past the end of the file.
        SetU32(lying, 16, 0xFFFFFFF0u); // format chunk size
        cases.push_back({"format size lies", lying, WaveResult::Malformed});
    }
    {
        WavLayout adpcm;
        adpcm.formatTag = 2;
        adpcm.bitsPerSample = 4;
        cases.push_back({"ADPCM", writers::WriteWav(adpcm, Samples(100)), WaveResult::Unsupported});
    }
    {
        WavLayout deep;
        deep.bitsPerSample = 24;
        cases.push_back({"24-bit", writers::WriteWav(deep, Samples(99)), WaveResult::Unsupported});
    }
    {
        WavLayout many;
        many.channels = 6;
        cases.push_back({"six channels", writers::WriteWav(many, Samples(120)), WaveResult::Unsupported});
    }
    {
        auto noData = writers::WriteWav(plain, {});
        // The file is written with no samples and its data chunk's id is then overwritten, so no
        // chunk named data is left.
        noData[36] = 'd', noData[37] = 'u', noData[38] = 'm', noData[39] = 'b';
        cases.push_back({"no data chunk", noData, WaveResult::Malformed});
    }
    // Twelve bytes of another kind of file's header. A file that does not start with RIFF is
    // NotWave, and so is an empty one, rather than Malformed.
    cases.push_back({"not RIFF", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1}, WaveResult::NotWave});
    cases.push_back({"empty", {}, WaveResult::NotWave});
    for (const auto& c : cases) {
        WaveData wave;
        std::string why;
        EXPECT_EQ(ParseWave(c.bytes, wave, why), c.result) << c.what;
        // Every refusal must fill why, whatever its kind.
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

TEST(ParseWave, RefusesTheRealAdpcmSampleWithOneLogLine) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writers::ReadFileBytes(KOVRANT_CORPUS_DIR "/wav/sdl_sample_msadpcm.wav", bytes));
    WaveData wave;
    std::string why;
    EXPECT_EQ(ParseWave(bytes, wave, why), WaveResult::Unsupported);

    test::ManualClock clock;
    platform::HeadlessSound device(clock);
    tsoundlist list(device, test::SoundArchive({{"adpcm.wav", bytes}}));
    list.InitSound(1);
    test::LogCatcher log;
    // Playing the same refused sound twice must write only one log line naming it, and must leave
    // nothing in the cache and no live device buffer.
    list.PlaySound("adpcm.wav", 0);
    list.PlaySound("adpcm.wav", 0);
    EXPECT_EQ(list.CacheSize(), 0u);
    EXPECT_EQ(device.LiveBuffers(), 0u);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("adpcm.wav"), std::string::npos);
}

TEST(LoadWave, GivesTheDeviceTheParsedFormatAndLength) {
    WavLayout stereo;
    stereo.channels = 2;
    stereo.sampleRate = 11025;
    stereo.bitsPerSample = 8;
    // With a LIST chunk between the format and the data, the loader has to search for the data
    // chunk.
    stereo.chunksBeforeData.push_back({"LIST", std::vector<uint8_t>(64, 0)});
    test::ManualClock clock;
    platform::HeadlessSound device(clock);
    // 11025 frames of two bytes: one second.
    tsoundlist list(device, test::SoundArchive({{"st.wav", writers::WriteWav(stereo, Samples(22050))}}));
    platform::Sound::Handle buffer = 0;
    ASSERT_TRUE(list.LoadWave("st.wav", buffer));
    ASSERT_NE(buffer, 0);
    EXPECT_EQ(device.DurationMs(buffer), 1000u);
    device.Release(buffer);
    // A missing entry makes the load fail and resets buffer to 0.
    EXPECT_FALSE(list.LoadWave("nothing.wav", buffer));
    EXPECT_EQ(buffer, 0);
}

} // namespace
} // namespace kov
