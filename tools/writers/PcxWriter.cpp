#include "writers/PcxWriter.h"

#include <cstddef>

namespace kov::writers {
namespace {
void PutU16(std::vector<uint8_t>& out, size_t at, int v) {
    out[at] = uint8_t(unsigned(v) & 0xFF);
    out[at + 1] = uint8_t((unsigned(v) >> 8) & 0xFF);
}

void EncodeLine(std::vector<uint8_t>& out, const uint8_t* line, int count) {
    int x = 0;
    while (x < count) {
        const uint8_t value = line[x];
        int run = 1;
        while (x + run < count && run < 63 && line[x + run] == value) ++run;
        if (run > 1 || value >= 0xC0) out.push_back(uint8_t(0xC0 | run));
        out.push_back(value);
        x += run;
    }
}
} // namespace

std::vector<uint8_t> WritePcx(const Image8& image) {
    const int width = image.width > 0 ? image.width : 0;
    const int height = image.height > 0 ? image.height : 0;
    const int bytesPerLine = (width + 1) & ~1;

    std::vector<uint8_t> out(128, 0);
    out[0] = 0x0A; // manufacturer
    out[1] = 5;    // version: 256-colour palette at the end
    out[2] = 1;    // run-length encoding
    out[3] = 8;    // bits per pixel
    PutU16(out, 4, 0);
    PutU16(out, 6, 0);
    PutU16(out, 8, width - 1);
    PutU16(out, 10, height - 1);
    PutU16(out, 12, 72);
    PutU16(out, 14, 72);
    out[65] = 1; // planes
    PutU16(out, 66, bytesPerLine);
    PutU16(out, 68, 1); // colour palette

    std::vector<uint8_t> line(size_t(bytesPerLine), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            line[size_t(x)] = i < image.pixels.size() ? image.pixels[i] : 0;
        }
        EncodeLine(out, line.data(), bytesPerLine);
    }
    out.push_back(0x0C);
    out.insert(out.end(), image.palette.begin(), image.palette.end());
    return out;
}

} // namespace kov::writers
