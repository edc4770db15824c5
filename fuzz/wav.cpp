// WAV sounds: the chunk walk and the sample span it answers.
#include "FuzzSupport.h"
#include "resources/SoundList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kov::fuzz::QuietLog();
    kov::WaveData wave;
    std::string why;
    if (kov::ParseWave(kov::fuzz::Bytes(data, size), wave, why) == kov::WaveResult::Ok) {
        KOVRANT_FUZZ_CHECK(wave.samples.data() >= data);
        KOVRANT_FUZZ_CHECK(wave.samples.data() + wave.samples.size() <= data + size);
    }
    return 0;
}
