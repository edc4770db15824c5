/*
 * Tests DecodeWave on WAVs built by the project's writers, by libsndfile and from a corpus file.
 * It checks the PCM layouts accepted byte for byte, and that broken or unsupported files are
 * refused with a reason. It also checks that other encodings convert to 8- or 16-bit PCM within a
 * tolerance, that float samples are clipped, and that placeholder sizes from pipe writers are
 * accepted. The last tests run tsoundlist::LoadWave and PlaySound to check their logging, caching
 * and the format handed to the device.
 */
#include "SoundTestSupport.h"

#include "audio/SoundList.h"
#include "platform/headless/HeadlessAudio.h"
#include "writers/SoundFileWriter.h"
#include "writers/StuffWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kov {
namespace {

using writers::WavLayout;

std::vector<uint8_t> Samples(size_t n) {
    std::vector<uint8_t> s(n);
    // The byte values wrap modulo 256, giving a varied pattern, so any shifted or dropped byte
    // fails the equality check.
    for (size_t i = 0; i < n; ++i) s[i] = uint8_t(i * 7);
    return s;
}

void SetU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    // RIFF fields are little-endian, so the lowest byte is written first.
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

TEST(DecodeWave, PlaysTheUsualPcmLayouts) {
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
        if (c.extraChunks) {
            // The 27-byte chunk is odd-sized and so carries a pad byte, and the extra chunks force
            // the decoder to walk the chunks instead of reading fixed offsets.
            layout.chunksBeforeFormat.push_back({"JUNK", std::vector<uint8_t>(27, 0)}); // odd: padded
            layout.chunksBeforeData.push_back({"LIST", std::vector<uint8_t>(30, 'x')});
            layout.chunksBeforeData.push_back({"fact", {1, 2, 3, 4}});
        }
        // There are 100 frames of channels × bits / 8 bytes each, so stereo 16-bit gives 400
        // bytes.
        const auto samples = Samples(size_t(c.channels * c.bits / 8) * 100);
        const auto bytes = writers::WriteWav(layout, samples);
        WaveData wave;
        std::string why;
        ASSERT_EQ(DecodeWave(bytes, wave, why), WaveResult::Ok) << why;
        EXPECT_EQ(wave.format.channels, c.channels);
        EXPECT_EQ(wave.format.sampleRate, c.rate);
        EXPECT_EQ(wave.format.bitsPerSample, c.bits);
        ASSERT_EQ(wave.samples.size(), samples.size());
        EXPECT_TRUE(std::equal(samples.begin(), samples.end(), wave.samples.begin()));
    }
}

TEST(DecodeWave, RefusesBrokenOrUnplayableFiles) {
    WavLayout plain;
    // In this plain layout the RIFF size sits at offset 4, the format chunk size at 16, the data
    // chunk id at 36 and its size at 40; the cases below patch those fields.
    const auto good = writers::WriteWav(plain, Samples(200));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        WaveResult result;
    };
    std::vector<Case> cases;
    // The data chunk still claims the 50 bytes that were cut, and because the sizes are real
    // values, not placeholders, the file is refused.
    cases.push_back({"cut inside the samples", {good.begin(), good.end() - 50}, WaveResult::Malformed});
    cases.push_back({"cut inside the header", {good.begin(), good.begin() + 30}, WaveResult::Malformed});
    {
        auto lying = good;
        SetU32(lying, 40, 5000); // data size beyond the file, RIFF size adjusted to match the file
        cases.push_back({"data size lies", lying, WaveResult::Malformed});
    }
    {
        auto lying = good;
        // The RIFF size claims far more bytes than the file holds.
        SetU32(lying, 4, 100000);
        cases.push_back({"RIFF size lies", lying, WaveResult::Malformed});
    }
    {
        auto lying = good;
        SetU32(lying, 16, 0xFFFFFFF0u); // format chunk size
        cases.push_back({"format size lies", lying, WaveResult::Malformed});
    }
    {
        WavLayout adpcm;
        // A tag of 2 with 4 bits but no coefficient table is reported as Unsupported, not
        // Malformed.
        adpcm.formatTag = 2;
        adpcm.bitsPerSample = 4;
        cases.push_back({"ADPCM header without its coefficients", writers::WriteWav(adpcm, Samples(100)),
                         WaveResult::Unsupported});
    }
    {
        WavLayout unknown;
        unknown.formatTag = 0x1234;
        cases.push_back({"unknown format tag", writers::WriteWav(unknown, Samples(100)), WaveResult::Unsupported});
    }
    {
        auto lying = good;
        SetU32(lying, 4, 0xFFFFFFFFu); // a pipe's RIFF size does not excuse a data size that lies
        SetU32(lying, 40, 5000);
        cases.push_back({"data size lies under a placeholder RIFF size", lying, WaveResult::Malformed});
    }
    // A data chunk of zero length is refused as Malformed.
    cases.push_back({"no samples", writers::WriteWav(plain, {}), WaveResult::Malformed});
    {
        std::vector<uint8_t> garbage = {'R', 'I', 'F', 'F', 200, 0, 0, 0, 'W', 'A', 'V', 'E'};
        // The signature is valid, but the bytes after it form no usable chunk.
        for (int i = 0; i < 200; ++i) garbage.push_back(uint8_t(i * 37 + 11));
        cases.push_back({"garbage after the signature", garbage, WaveResult::Malformed});
    }
    {
        WavLayout many;
        many.channels = 6;
        // Six channels is refused as Unsupported even though the file is otherwise well formed.
        cases.push_back({"six channels", writers::WriteWav(many, Samples(120)), WaveResult::Unsupported});
    }
    {
        auto noData = writers::WriteWav(plain, {});
        // Renaming the data chunk's id leaves the file without any data chunk.
        noData[36] = 'd', noData[37] = 'u', noData[38] = 'm', noData[39] = 'b';
        cases.push_back({"no data chunk", noData, WaveResult::Malformed});
    }
    cases.push_back({"not RIFF", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1}, WaveResult::NotWave});
    cases.push_back({"empty", {}, WaveResult::NotWave});
    for (const auto& c : cases) {
        WaveData wave;
        std::string why;
        EXPECT_EQ(DecodeWave(c.bytes, wave, why), c.result) << c.what;
        // Every refusal must also fill in the reason.
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

// A test signal: a slow sine per channel (the second channel a little louder and shifted), as interleaved
// floats in -1..1.
std::vector<float> Signal(int channels, size_t frames) {
    std::vector<float> s;
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) s.push_back((0.4f + 0.1f * float(c)) * std::sin(float(i) * 0.05f + float(c)));
    return s;
}

// The decoded value of sample i as a fraction of full scale.
float Decoded(const WaveData& wave, size_t i) {
    // 8-bit samples are unsigned with 128 as silence, while 16-bit samples are signed
    // little-endian pairs.
    if (wave.format.bitsPerSample == 8) return (float(wave.samples[i]) - 128.0f) / 128.0f;
    return float(int16_t(uint16_t(wave.samples[2 * i] | wave.samples[2 * i + 1] << 8))) / 32768.0f;
}

using writers::WavEncoding;

// Every encoding a WAV written by a sound editor may hold comes out as the PCM the sound list plays:
// 8-bit files as 8-bit, all others as 16-bit, with the same frames (ADPCM and GSM pad the last block).
TEST(DecodeWave, DecodesEveryCommonEncoding) {
    struct Case {
        const char* what;
        writers::SoundFileLayout layout;
        int bits;          // what the sound list is given
        float tolerance;   // largest difference from the signal, in full scale
        bool padded;       // block codecs round the length up to whole blocks
    };
    const Case cases[] = {
        {"unsigned 8-bit", {WavEncoding::PcmU8, 1, 11025, false}, 8, 1.5f / 128, false},
        {"unsigned 8-bit stereo extensible", {WavEncoding::PcmU8, 2, 8000, true}, 8, 1.5f / 128, false},
        {"16-bit stereo", {WavEncoding::Pcm16, 2, 44100, false}, 16, 1.5f / 32768, false},
        {"16-bit extensible", {WavEncoding::Pcm16, 1, 48000, true}, 16, 1.5f / 32768, false},
        {"24-bit", {WavEncoding::Pcm24, 1, 22050, false}, 16, 1.5f / 32768, false},
        {"24-bit stereo extensible", {WavEncoding::Pcm24, 2, 96000, true}, 16, 1.5f / 32768, false},
        {"32-bit", {WavEncoding::Pcm32, 2, 22050, false}, 16, 1.5f / 32768, false},
        {"32-bit float", {WavEncoding::Float, 1, 44100, false}, 16, 1.5f / 32768, false},
        {"32-bit float stereo extensible", {WavEncoding::Float, 2, 44100, true}, 16, 1.5f / 32768, false},
        {"64-bit float", {WavEncoding::Double, 1, 22050, false}, 16, 1.5f / 32768, false},
        {"MS ADPCM", {WavEncoding::MsAdpcm, 1, 22050, false}, 16, 0.03f, true},
        {"MS ADPCM stereo", {WavEncoding::MsAdpcm, 2, 11025, false}, 16, 0.03f, true},
        // IMA's step size starts small in every block, so the first samples of a block lag behind.
        {"IMA ADPCM", {WavEncoding::ImaAdpcm, 1, 22050, false}, 16, 0.1f, true},
        {"IMA ADPCM stereo", {WavEncoding::ImaAdpcm, 2, 44100, false}, 16, 0.1f, true},
        {"mu-law", {WavEncoding::ULaw, 1, 8000, false}, 16, 0.02f, false},
        {"A-law", {WavEncoding::ALaw, 2, 8000, false}, 16, 0.02f, false},
        {"GSM 6.10", {WavEncoding::Gsm, 1, 8000, false}, 16, 0.5f, true},
    };
    // 3001 frames do not divide evenly into codec blocks, so block codecs must pad the final
    // block.
    constexpr size_t kFrames = 3001; // not a whole number of any codec's blocks
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto signal = Signal(c.layout.channels, kFrames);
        const auto bytes = writers::WriteSoundFile(c.layout, signal);
        // An empty result means libsndfile could not write this encoding.
        ASSERT_FALSE(bytes.empty()) << "libsndfile refused to write the fixture";
        WaveData wave;
        std::string why;
        ASSERT_EQ(DecodeWave(bytes, wave, why), WaveResult::Ok) << why;
        EXPECT_EQ(wave.format.channels, c.layout.channels);
        EXPECT_EQ(wave.format.sampleRate, c.layout.sampleRate);
        ASSERT_EQ(wave.format.bitsPerSample, c.bits);
        // For example, stereo at 16 bits gives 4 bytes per frame, and the decoded size must be a
        // whole number of frames.
        const size_t frameBytes = size_t(c.layout.channels * c.bits / 8);
        ASSERT_EQ(wave.samples.size() % frameBytes, 0u);
        const size_t frames = wave.samples.size() / frameBytes;
        if (c.padded) {
            EXPECT_GE(frames, kFrames);
            // Padding may add frames up to the block size, but stays under 2100 extra frames.
            EXPECT_LT(frames, kFrames + 2100);
        } else {
            EXPECT_EQ(frames, kFrames);
        }
        // GSM's vocoder keeps the sound, not the waveform: its case only checks it decodes.
        if (c.layout.encoding == WavEncoding::Gsm) continue;
        float worst = 0;
        // Only the first signal.size() decoded samples are compared, so padding added by block
        // codecs is ignored.
        for (size_t i = 0; i < signal.size(); ++i) worst = std::max(worst, std::abs(Decoded(wave, i) - signal[i]));
        EXPECT_LE(worst, c.tolerance);
    }
}

// Out-of-range floats and NaN are clipped, never wrapped or left undefined.
TEST(DecodeWave, FloatSamplesOutOfRangeAreClipped) {
    const std::vector<float> loud = {2.0f, -3.0f, 1.0f, -1.0f, std::nanf(""), 0.5f};
    const auto bytes = writers::WriteSoundFile({WavEncoding::Float, 1, 22050, false}, loud);
    ASSERT_FALSE(bytes.empty());
    WaveData wave;
    std::string why;
    ASSERT_EQ(DecodeWave(bytes, wave, why), WaveResult::Ok) << why;
    ASSERT_EQ(wave.samples.size(), loud.size() * 2);
    // Values map as 2.0 to 32767, −3.0 to −32768, 1.0 to 32767 rather than wrapping to −32768,
    // −1.0 to −32768, NaN to 0, and 0.5 to 16384.
    const std::vector<int> expected = {32767, -32768, 32767, -32768, 0, 16384};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(int16_t(uint16_t(wave.samples[2 * i] | wave.samples[2 * i + 1] << 8)), expected[i]) << i;
}

// Files written to a pipe keep the sizes their writer put in before the samples were known: the samples
// run to the end of the file. A truncated file with honest sizes is still refused.
TEST(DecodeWave, PipeWrittenFilesPlayToTheirEnd) {
    const auto signal = Signal(2, 1000);
    const writers::SoundFileLayout layout{WavEncoding::Pcm16, 2, 22050, false};
    const auto honest = writers::WriteSoundFile(layout, signal);
    ASSERT_GT(honest.size(), 44u);
    WaveData reference;
    std::string why;
    ASSERT_EQ(DecodeWave(honest, reference, why), WaveResult::Ok) << why;

    // Where the data chunk's size field is in libsndfile's output.
    size_t dataSizeAt = 0;
    // The search starts at 12, past the RIFF header; the data chunk's position is found rather
    // than assumed, because libsndfile may write other chunks first.
    for (size_t i = 12; i + 8 <= honest.size(); ++i)
        if (std::equal(honest.begin() + long(i), honest.begin() + long(i) + 4, "data")) {
            dataSizeAt = i + 4;
            break;
        }
    ASSERT_NE(dataSizeAt, 0u);
    struct Case {
        const char* what;
        uint32_t riffSize, dataSize;
    };
    // The sizes ffmpeg, sox and libsndfile's own writer leave when they cannot seek back, and others.
    const Case cases[] = {
        {"both -1", 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"data 0x7FFFF000", uint32_t(honest.size() - 8), 0x7FFFF000u},
        {"RIFF 8, data 0", 8, 0},
        {"RIFF 0, data 0", 0, 0},
        {"RIFF -1, data exact", 0xFFFFFFFFu, uint32_t(honest.size() - dataSizeAt - 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = honest;
        SetU32(bytes, 4, c.riffSize);
        SetU32(bytes, dataSizeAt, c.dataSize);
        WaveData wave;
        ASSERT_EQ(DecodeWave(bytes, wave, why), WaveResult::Ok) << why;
        // Each placeholder combination must decode to exactly the samples of the honest file.
        EXPECT_EQ(wave.samples, reference.samples);
    }
    {
        SCOPED_TRACE("a pipe's file cut short still plays what it holds");
        auto cut = honest;
        SetU32(cut, 4, 0xFFFFFFFFu);
        SetU32(cut, dataSizeAt, 0xFFFFFFFFu);
        // A stereo 16-bit frame is 4 bytes, so cutting 401 bytes removes 100 frames plus one byte.
        // The partial frame is dropped, leaving 404 fewer bytes.
        cut.resize(cut.size() - 401); // 100 frames and a byte
        WaveData wave;
        ASSERT_EQ(DecodeWave(cut, wave, why), WaveResult::Ok) << why;
        EXPECT_EQ(wave.samples.size(), reference.samples.size() - 404);
    }
}

TEST(DecodeWave, PlaysTheRealAdpcmSample) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writers::ReadFileBytes(KOVRANT_CORPUS_DIR "/wav/sdl_sample_msadpcm.wav", bytes));
    WaveData wave;
    std::string why;
    ASSERT_EQ(DecodeWave(bytes, wave, why), WaveResult::Ok) << why;
    EXPECT_EQ(wave.format.channels, 1);
    EXPECT_EQ(wave.format.sampleRate, 22050);
    EXPECT_EQ(wave.format.bitsPerSample, 16);
    // The data chunk holds 238 blocks of 512 bytes, 1012 frames each (its "fact" chunk claims more).
    EXPECT_EQ(wave.samples.size() / 2, 238u * 1012u);
    int16_t peak = 0;
    for (size_t i = 0; i < wave.samples.size() / 2; ++i)
        peak = std::max<int16_t>(peak, int16_t(std::abs(Decoded(wave, i)) * 32767));
    EXPECT_GT(peak, 1000) << "not silence";

    test::ManualClock clock;
    platform::HeadlessSound device(clock);
    tsoundlist list(device, test::SoundArchive({{"adpcm.wav", bytes}}));
    list.InitSound(1);
    test::LogCatcher log;
    list.PlaySound("adpcm.wav", 0);
    EXPECT_EQ(list.CachedNames(), std::vector<std::string>{"adpcm.wav"});
    // No log line is written, which means the corpus sample was decoded without complaint.
    EXPECT_TRUE(log.lines.empty());
}

TEST(LoadWave, ARefusedSoundIsLoggedOnceNamingTheEntryAndNeverCached) {
    // Halving the file leaves an honest data size that claims more bytes than remain, which
    // LoadWave refuses as truncated.
    auto cut = writers::WriteSoundFile({WavEncoding::ImaAdpcm, 1, 22050, false}, Signal(1, 5000));
    ASSERT_GT(cut.size(), 200u);
    cut.resize(cut.size() / 2);
    test::ManualClock clock;
    platform::HeadlessSound device(clock);
    bool enabled = false;
    tsoundlist list(device, test::SoundArchive({{"cut.wav", cut}}));
    list.BindSoundEnabled(&enabled);
    list.InitSound(1);
    test::LogCatcher log;
    list.PlaySound("cut.wav", 0);
    // With sound off, PlaySound never decodes, so even a broken entry logs nothing.
    EXPECT_TRUE(log.lines.empty()) << "sound off decodes nothing";
    enabled = true;
    for (int i = 0; i < 3; ++i) list.PlaySound("cut.wav", 0);
    EXPECT_EQ(list.CacheSize(), 0u);
    EXPECT_EQ(device.LiveBuffers(), 0u);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("cut.wav"), std::string::npos);
    EXPECT_NE(log.lines[0].find("sounds.stuff"), std::string::npos);
    // The log line names the entry, the archive name given by SoundArchive, and the reason.
    EXPECT_NE(log.lines[0].find("truncated"), std::string::npos) << log.lines[0];
}

TEST(LoadWave, GivesTheDeviceTheParsedFormatAndLength) {
    WavLayout stereo;
    stereo.channels = 2;
    stereo.sampleRate = 11025;
    stereo.bitsPerSample = 8;
    // The LIST chunk before the data checks that the format is parsed past extra chunks.
    stereo.chunksBeforeData.push_back({"LIST", std::vector<uint8_t>(64, 0)});
    test::ManualClock clock;
    platform::HeadlessSound device(clock);
    // 11025 frames of two bytes: one second.
    tsoundlist list(device, test::SoundArchive({{"st.wav", writers::WriteWav(stereo, Samples(22050))}}));
    platform::Sound::Handle buffer = 0;
    ASSERT_TRUE(list.LoadWave("st.wav", buffer));
    ASSERT_NE(buffer, 0);
    // 22050 bytes at 2 bytes per frame is 11025 frames, which at 11025 Hz lasts 1000 ms.
    EXPECT_EQ(device.DurationMs(buffer), 1000u);
    device.Release(buffer);
    EXPECT_FALSE(list.LoadWave("nothing.wav", buffer));
    // A failed load leaves the handle at 0.
    EXPECT_EQ(buffer, 0);
}

} // namespace
} // namespace kov
