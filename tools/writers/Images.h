// Image values used by the format writers, the pipeline and the tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kov::writers {

// 5-6-5 pixels; 0 is transparent.
struct Image16 {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> pixels;

    Image16() = default;
    // Pixels are stored row-major, and the count is multiplied in size_t so large sizes do not
    // overflow int.
    Image16(int w, int h, uint16_t fill = 0) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    // No bounds check: the index is y × width + x.
    uint16_t& At(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    uint16_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// 8-bit palettised picture: indices plus 256 red, green, blue triples.
struct Image8 {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    // Zero-initialised. FlcWriter compares whole palettes to detect a colour change between
    // frames.
    std::array<uint8_t, 768> palette{};

    Image8() = default;
    Image8(int w, int h, uint8_t fill = 0) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    uint8_t& At(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    uint8_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// 0xAARRGGBB pixels.
struct ImageRgba {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    ImageRgba() = default;
    ImageRgba(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    uint32_t& At(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Keeps the top 5, 6 and 5 bits of red, green and blue. Rgb565(32,32,40) = 4<<11 | 8<<5 | 5 =
// 8453. Any colour with r and b below 8 and g below 4 maps to 0, which is the transparent value.
constexpr uint16_t Rgb565(int r, int g, int b) { return uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)); }

} // namespace kov::writers
