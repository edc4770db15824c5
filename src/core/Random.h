// The game's one random generator, seeded from the clock (or --seed) so a run can be replayed.
#pragma once

#include <cstdint>

namespace kov {

class Random {
public:
    explicit Random(uint32_t seed = 1) { Seed(seed); }
    void Seed(uint32_t seed) { state_ = seed ? seed : 0x9E3779B9u; }
    // 0 .. n-1 (0 when n <= 0).
    int Next(int n) {
        if (n <= 0) return 0;
        return int(NextU32() % uint32_t(n));
    }
    uint32_t NextU32() {
        // xorshift32: small, fast and deterministic across compilers.
        uint32_t x = state_;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return state_ = x;
    }

private:
    uint32_t state_ = 1;
};

} // namespace kov
