// Headless time: virtual, advanced only by what the game does, so runs are fast and repeatable.
#pragma once

#include "platform/Platform.h"

namespace kov::platform {

class VirtualClock final : public Clock {
public:
    // As if the machine had been up for an hour, so that waits measured from the clock behave as on a
    // real machine (no tick count near zero).
    static constexpr uint64_t StartMs = 3'600'000;

    uint32_t TickCount() override { return uint32_t(NowMs()); }
    uint32_t MultimediaTime() override { return uint32_t(NowMs()); }
    void Sleep(uint32_t ms) override { AdvanceMs(ms); }

    uint64_t NowMs() const { return StartMs + ElapsedMs(); }
    uint64_t ElapsedMs() const { return sixtieths_ / 60; }
    // One frame of a 60 Hz display: 1000/60 ms, kept exact (three frames are 50 ms).
    void AdvanceFrame() { sixtieths_ += 1000; }
    void AdvanceMs(uint64_t ms) { sixtieths_ += ms * 60; }

private:
    uint64_t sixtieths_ = 0; // time since the start in 1/60 ms
};

} // namespace kov::platform
