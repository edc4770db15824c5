// Small integer helpers shared across the game: bounds, rectangle overlap, fills and distances.
#pragma once

#include <cstdint>

namespace kov {

inline int32_t Min(int32_t a, int32_t b) {
    return a < b ? a : b;
}
inline int32_t Max(int32_t a, int32_t b) {
    return a > b ? a : b;
}
inline int32_t Min3(int32_t a, int32_t b, int32_t c) {
    return Min(Min(a, b), c);
}
inline int32_t Max3(int32_t a, int32_t b, int32_t c) {
    return Max(Max(a, b), c);
}

inline void Swap(int32_t& a, int32_t& b) {
    int32_t t = a;
    a = b;
    b = t;
}

// Low wins when low and high cross (the low test comes first).
inline void Clamp(int32_t& value, int32_t low, int32_t high) {
    if (value <= low)
        value = low;
    else if (value >= high)
        value = high;
}

// Numbers that come from files (level scripts, item files, game.cfg, saved games) and from the command
// line are held to +-kFileNumberLimit as they are read, so that the game's arithmetic on positions,
// sizes and amounts - sums and differences of a few such numbers - never leaves 32 bits. Sums that can
// grow without bound (hit points, experience, ammunition) saturate instead. See docs/numbers.md.
inline constexpr int32_t kFileNumberLimit = (1 << 24) - 1;

inline int32_t ClampFileNumber(int64_t value) {
    return value < -kFileNumberLimit ? -kFileNumberLimit
                                     : (value > kFileNumberLimit ? kFileNumberLimit : int32_t(value));
}

// a + b held to the 32-bit range.
inline int32_t SaturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = int64_t(a) + b;
    return sum < INT32_MIN ? INT32_MIN : (sum > INT32_MAX ? INT32_MAX : int32_t(sum));
}

// Edges are inclusive: rectangles that share only a border row or column overlap.
struct IntRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
inline bool RectsOverlap(const IntRect& a, const IntRect& b) {
    return a.left <= b.right && a.right >= b.left && a.top <= b.bottom && a.bottom >= b.top;
}

// Fills count 16-bit cells with value (nothing for count <= 0).
void FillWords(uint16_t* destination, int32_t count, uint16_t value);

// Integer square root, found bit by bit, returned with 8 fraction bits (always zero): floor(sqrt(n)) << 8.
uint32_t ISqrt(uint32_t n);

// floor(sqrt(dx*dx + dy*dy)). The sum is formed in 64 bits and saturates at the 32-bit maximum, so far
// apart points give a large distance instead of a wrapped small one.
int32_t Distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

} // namespace kov
