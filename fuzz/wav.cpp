// WAV sounds: the chunk check and libsndfile's decoding from memory, into the PCM the sound list plays.
#include "FuzzSupport.h"
#include "audio/Wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kov::fuzz::QuietLog();
    kov::WaveData wave;
    std::string why;
    if (kov::DecodeWave(kov::fuzz::Bytes(data, size), wave, why) == kov::WaveResult::Ok) {
        const auto& f = wave.format;
        KOVRANT_FUZZ_CHECK(f.channels == 1 || f.channels == 2);
        KOVRANT_FUZZ_CHECK(f.bitsPerSample == 8 || f.bitsPerSample == 16);
        KOVRANT_FUZZ_CHECK(f.sampleRate >= 1000 && f.sampleRate <= 192000);
        KOVRANT_FUZZ_CHECK(!wave.samples.empty() && wave.samples.size() <= kov::MaxWaveBytes);
        KOVRANT_FUZZ_CHECK(wave.samples.size() % size_t(f.channels * f.bitsPerSample / 8) == 0);
    } else {
        KOVRANT_FUZZ_CHECK(!why.empty() && wave.samples.empty());
    }
    return 0;
}
