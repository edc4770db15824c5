/*
 * Distance widens the coordinate differences to 64 bits, caps the squared sum at the 32-bit
 * maximum and takes its root through ISqrt, a bit-by-bit root; FillWords does nothing for a count
 * of zero or less.
 */
#include "core/IntUtils.h"

#include <algorithm>
#include <cstdlib>

namespace kov {

void FillWords(uint16_t* destination, int32_t count, uint16_t value) {
    if (count > 0) std::fill_n(destination, count, value);
}

uint32_t ISqrt(uint32_t n) {
    uint32_t root = 0;
    uint32_t bit = 1u << 30;
    while (bit > n) bit >>= 2;
    while (bit != 0) {
        if (n >= root + bit) {
            n -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return root << 8;
}

int32_t Distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const uint64_t dx = uint64_t(std::abs(int64_t(x2) - x1));
    const uint64_t dy = uint64_t(std::abs(int64_t(y2) - y1));
    // Beyond 65535 on either axis the square exceeds 32 bits anyway; testing first keeps the sum small.
    const uint64_t sum = (dx > 65535 || dy > 65535) ? UINT32_MAX : dx * dx + dy * dy;
    const uint32_t square = sum > UINT32_MAX ? UINT32_MAX : uint32_t(sum);
    // With dx = 3 and dy = 4 the square is 25, ISqrt gives 1280, and (1280 + 128) >> 8 = 5.
    return int32_t((ISqrt(square) + 128) >> 8);
}

} // namespace kov
