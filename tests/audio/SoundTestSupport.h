// Small helpers shared by the sound tests: a hand-driven clock, a log catcher, archive fixtures.
#pragma once

#include "io/Stuff.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "writers/StuffWriter.h"
#include "writers/WavWriter.h"

#include <cmath>
#include <string>
#include <vector>

namespace kov::test {

class ManualClock final : public platform::Clock {
public:
    uint32_t TickCount() override { return now; }
    uint32_t MultimediaTime() override { return now; }
    void Sleep(uint32_t ms) override { now += ms; }
    uint32_t now = 1000;
};

// Collects log lines while alive.
class LogCatcher {
public:
    LogCatcher() {
        SetLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCatcher() { SetLogSink({}); }
    std::vector<std::string> lines;
};

// A mono 16-bit tone of the given length.
inline std::vector<uint8_t> ToneWav(int ms, int rate = 22050) {
    std::vector<float> samples(size_t(rate) * size_t(ms) / 1000);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * float(std::sin(double(i) * 0.1));
    return writers::WriteWavMono16(samples, rate);
}

inline std::unique_ptr<tStuff> SoundArchive(const std::vector<writers::StuffFile>& files) {
    return tStuff::FromMemory(writers::WriteStuff(files), "sounds.stuff");
}

} // namespace kov::test
