/*
 * Encodes pictures as PCX: a 128-byte header filled in place, then the scan lines, each run-length
 * encoded on its own by EncodeLine. WritePcx handles 8-bit single-plane images and appends the
 * 256-colour palette after a 0x0C marker. WritePcxPlanes packs 1, 2 or 4-bit or planar indices, or
 * splits 24-bit colour into three planes, and writes each plane of each line in turn.
 */
#include "writers/PcxWriter.h"

#include <algorithm>
#include <cstddef>

namespace kov::writers {
namespace {
// Writes a little-endian 16-bit value into the already-sized header at offset at.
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
        // A lone byte below 0xC0 is written bare; anything else gets a count byte of 0xC0 | run,
        // so three 0x05 bytes become 0xC3 0x05.
        if (run > 1 || value >= 0xC0) out.push_back(uint8_t(0xC0 | run));
        out.push_back(value);
        x += run;
    }
}
} // namespace

std::vector<uint8_t> WritePcx(const Image8& image) {
    const int width = image.width > 0 ? image.width : 0;
    const int height = image.height > 0 ? image.height : 0;
    // Rounds the width up to an even count: a width of 5 gives 6 bytes per line, and the extra
    // byte stays zero.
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

    // The padding bytes past width are never rewritten, so they stay zero on every line.
    std::vector<uint8_t> line(size_t(bytesPerLine), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            // Pixels past the end of the vector are written as index 0.
            line[size_t(x)] = i < image.pixels.size() ? image.pixels[i] : 0;
        }
        EncodeLine(out, line.data(), bytesPerLine);
    }
    out.push_back(0x0C);
    out.insert(out.end(), image.palette.begin(), image.palette.end());
    return out;
}

std::vector<uint8_t> WritePcxPlanes(const PcxPlanes& picture) {
    const int width = std::max(picture.width, 0), height = std::max(picture.height, 0);
    // Eight bits per pixel selects the 24-bit form: the rgb vector is used and the indices are
    // ignored.
    const bool rgb = picture.bitsPerPixel == 8;
    const int lineBits = width * (rgb ? 8 : picture.bitsPerPixel);
    // When no line width is given, bits are rounded up to bytes and then to an even count: 10
    // pixels at 1 bit give 2 bytes.
    const int bytesPerLine = picture.bytesPerLine > 0 ? picture.bytesPerLine : ((lineBits + 7) / 8 + 1) & ~1;

    std::vector<uint8_t> out(128, 0);
    out[0] = 0x0A;
    out[1] = 5;
    out[2] = picture.encoded ? 1 : 0;
    out[3] = uint8_t(picture.bitsPerPixel);
    PutU16(out, 8, width - 1);
    PutU16(out, 10, height - 1);
    PutU16(out, 12, 72);
    PutU16(out, 14, 72);
    std::copy(picture.headerPalette.begin(), picture.headerPalette.end(), out.begin() + 16);
    out[65] = uint8_t(picture.planes);
    PutU16(out, 66, bytesPerLine);
    PutU16(out, 68, 1);

    std::vector<uint8_t> line(static_cast<size_t>(bytesPerLine));
    for (int y = 0; y < height; ++y)
        for (int p = 0; p < picture.planes; ++p) {
            std::fill(line.begin(), line.end(), 0);
            for (int x = 0; x < width; ++x) {
                const size_t i = size_t(y) * size_t(width) + size_t(x);
                if (rgb) {
                    const uint32_t colour = i < picture.rgb.size() ? picture.rgb[i] : 0;
                    // Plane 0 takes the top byte (red), plane 1 green and plane 2 blue.
                    line[size_t(x)] = uint8_t(colour >> (16 - 8 * p));
                    continue;
                }
                const int index = i < picture.indices.size() ? picture.indices[i] : 0;
                // Planar pictures give one bit of the index to each plane; packed ones all of it to one.
                const int value = picture.planes > 1 ? (index >> p) & 1 : index;
                const int bit = x * picture.bitsPerPixel;
                // Pixels fill each byte from its high bits down: at 2 bits per pixel, x = 1 is
                // shifted left by 4.
                line[size_t(bit / 8)] |= uint8_t(value << (8 - picture.bitsPerPixel - bit % 8));
            }
            if (picture.encoded)
                EncodeLine(out, line.data(), bytesPerLine);
            else
                out.insert(out.end(), line.begin(), line.end());
        }
    return out;
}

} // namespace kov::writers
