// Conversions between the game's 5-6-5 pixel words, 5-5-5 displays and 8-bit channels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kov {

// 256 palette entries of red, green, blue, 0 (filled by every PCX load).
using PaletteTable = std::array<uint8_t, 1024>;

struct Rgb24 {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const Rgb24&) const = default;
};

constexpr uint16_t RGBTo565(uint8_t r, uint8_t g, uint8_t b) {
    return uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

// Red and blue keep their 5 bits; green loses its lowest bit.
constexpr uint16_t Convert565To555(uint16_t c) {
    return uint16_t((c >> 11) << 10 | ((c >> 6) & 0x1F) << 5 | (c & 0x1F));
}

// Channels shifted up; the low bits stay 0.
constexpr Rgb24 Convert565To24(uint16_t c) {
    return Rgb24{uint8_t((c >> 11) << 3), uint8_t(((c >> 5) & 0x3F) << 2), uint8_t((c & 0x1F) << 3)};
}

// Converts count words in place.
void Convert565To555(uint16_t* pixels, size_t count);

} // namespace kov
