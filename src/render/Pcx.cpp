// PCX pictures: the game's own 8-bit pictures with a 256-colour palette at the end, and what drawing
// programs write besides: 1-, 2- and 4-bit packed pictures, 1-bit planar pictures of 2 to 4 planes (up to
// 16 colours, from the header's palette) and 24-bit pictures (three planes of red, green and blue).
#include "render/Images.h"

#include "io/Stuff.h"
#include "platform/Log.h"
#include "render/Sprites.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kov {
namespace {

constexpr size_t kHeaderSize = 128;
constexpr size_t kPaletteSize = 768;
constexpr size_t kHeaderPaletteAt = 16;

int16_t I16(std::span<const uint8_t> d, size_t at) {
    return int16_t(d[at] | d[at + 1] << 8);
}

// How the pixel bytes of one scan line are laid out.
enum class Layout { Indexed8, Packed, Planar, Rgb };

bool LayoutOf(int bitsPerPixel, int planes, Layout& layout) {
    if (bitsPerPixel == 8 && planes == 1) layout = Layout::Indexed8;
    else if ((bitsPerPixel == 1 || bitsPerPixel == 2 || bitsPerPixel == 4) && planes == 1) layout = Layout::Packed;
    else if (bitsPerPixel == 1 && planes >= 2 && planes <= 4) layout = Layout::Planar;
    else if (bitsPerPixel == 8 && (planes == 3 || planes == 4)) layout = Layout::Rgb; // a 4th plane is alpha
    else return false;
    return true;
}

// The run-length stream: a byte above 0xC0 repeats the next byte (byte - 0xC0) times, any other byte is
// itself. Runs carry on into the next scan line, as writers make them.
class RleStream {
public:
    RleStream(std::span<const uint8_t> packed, bool encoded) : packed_(packed), encoded_(encoded) {}

    // Fills out with up to n bytes; answers how many there were before the data ended.
    size_t Next(uint8_t* out, size_t n) {
        size_t done = 0;
        while (done < n) {
            if (runLeft_ > 0) {
                const size_t take = std::min(runLeft_, n - done);
                std::fill_n(out + done, take, runValue_);
                done += take;
                runLeft_ -= take;
                continue;
            }
            if (in_ >= packed_.size()) break;
            const uint8_t b = packed_[in_++];
            if (!encoded_ || b <= 0xC0) {
                out[done++] = b;
            } else {
                if (in_ >= packed_.size()) break; // a run byte without its value
                runValue_ = packed_[in_++];
                runLeft_ = size_t(b - 0xC0);
            }
        }
        produced_ += done;
        return done;
    }
    size_t Produced() const { return produced_; }

private:
    std::span<const uint8_t> packed_;
    bool encoded_;
    size_t in_ = 0;
    uint8_t runValue_ = 0;
    size_t runLeft_ = 0;
    size_t produced_ = 0;
};

// The standard 16 colours, for pictures that leave the header's palette empty.
constexpr uint8_t kEgaColours[16][3] = {
    {0, 0, 0},       {0, 0, 170},    {0, 170, 0},    {0, 170, 170},  {170, 0, 0},     {170, 0, 170},
    {170, 85, 0},    {170, 170, 170}, {85, 85, 85},  {85, 85, 255},  {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};

// The colours of a picture of at most 16 colours, as red, green, blue triples.
std::array<uint8_t, 48> SmallPalette(std::span<const uint8_t> header, int colours) {
    std::array<uint8_t, 48> rgb{};
    std::copy_n(header.begin() + kHeaderPaletteAt, 48, rgb.begin());
    if (colours == 2) {
        // Two equal colours would hide the picture: such writers mean black and white.
        if (std::equal(rgb.begin(), rgb.begin() + 3, rgb.begin() + 3)) {
            rgb.fill(0);
            rgb[3] = rgb[4] = rgb[5] = 255;
        }
        return rgb;
    }
    if (std::all_of(rgb.begin(), rgb.end(), [](uint8_t v) { return v == 0; }))
        for (int i = 0; i < 16; ++i)
            for (int c = 0; c < 3; ++c) rgb[size_t(i * 3 + c)] = kEgaColours[i][c];
    return rgb;
}

struct PcxPicture {
    Layout layout = Layout::Indexed8;
    int bitsPerPixel = 8, planes = 1, width = 0, height = 0;
    size_t stride = 0; // bytes of one plane's scan line
    std::span<const uint8_t> packed;
    std::span<const uint8_t> rgb; // palette triples; empty for 24-bit pictures
    std::array<uint8_t, 48> small{};
    uint16_t colours[256] = {};
};

// Checks the header; on refusal logs one line naming the file and its real reason.
bool ReadHeader(std::span<const uint8_t> data, const std::string& name, PcxPicture& pic) {
    if (data.size() < kHeaderSize) {
        Logf("%s: too short for a PCX header (%zu of 128 bytes)", name.c_str(), data.size());
        return false;
    }
    if (data[0] != 0x0A) {
        Logf("%s: not a PCX picture (first byte 0x%02X, not 0x0A)", name.c_str(), data[0]);
        return false;
    }
    pic.bitsPerPixel = data[3];
    pic.planes = data[65];
    if (!LayoutOf(pic.bitsPerPixel, pic.planes, pic.layout)) {
        Logf("%s: PCX with %d bit(s) per pixel in %d plane(s) is not a kind drawing programs write; "
             "1, 2, 4 and 8 bits in one plane, 1 bit in 2 to 4 planes and 8 bits in 3 planes are shown",
             name.c_str(), pic.bitsPerPixel, pic.planes);
        return false;
    }
    if (data[2] > 1) {
        Logf("%s: PCX with unknown encoding %d", name.c_str(), data[2]);
        return false;
    }
    pic.width = I16(data, 8) - I16(data, 4) + 1;
    pic.height = I16(data, 10) - I16(data, 6) + 1;
    if (pic.width <= 0 || pic.height <= 0 || pic.width > MaxVspSide || pic.height > MaxVspSide) {
        Logf("%s: PCX picture size %d x %d makes no sense", name.c_str(), pic.width, pic.height);
        return false;
    }
    // Real files pad scan lines to bytes-per-line; a field smaller than a line's bytes (or missing)
    // means lines of exactly that many bytes.
    const size_t lineBytes = (size_t(pic.width) * size_t(pic.bitsPerPixel) + 7) / 8;
    pic.stride = std::max(size_t(data[66] | data[67] << 8), lineBytes);

    if (pic.layout == Layout::Indexed8) {
        // The 256-colour palette is the last 768 bytes, after the pixel data.
        if (data.size() < kHeaderSize + kPaletteSize) {
            Logf("%s: too short for a 256-colour PCX picture (%zu bytes; header and palette take 896)",
                 name.c_str(), data.size());
            return false;
        }
        pic.rgb = data.subspan(data.size() - kPaletteSize);
        pic.packed = data.subspan(kHeaderSize, data.size() - kHeaderSize - kPaletteSize);
    } else {
        pic.packed = data.subspan(kHeaderSize);
        if (pic.layout != Layout::Rgb) {
            pic.small = SmallPalette(data, 1 << (pic.bitsPerPixel * pic.planes));
            pic.rgb = pic.small;
        }
    }
    for (size_t i = 0; i < pic.rgb.size() / 3; ++i)
        pic.colours[i] = RGBTo565(pic.rgb[i * 3], pic.rgb[i * 3 + 1], pic.rgb[i * 3 + 2]);
    return true;
}

// The colour of pixel x of a scan line (all planes, back to back).
uint16_t PixelAt(const PcxPicture& pic, const uint8_t* line, size_t x) {
    switch (pic.layout) {
    case Layout::Indexed8:
        return pic.colours[line[x]];
    case Layout::Packed: {
        const size_t bit = x * size_t(pic.bitsPerPixel);
        const int shift = 8 - pic.bitsPerPixel - int(bit % 8);
        return pic.colours[(line[bit / 8] >> shift) & ((1 << pic.bitsPerPixel) - 1)];
    }
    case Layout::Planar: {
        int index = 0;
        for (int p = 0; p < pic.planes; ++p)
            index |= ((line[size_t(p) * pic.stride + x / 8] >> (7 - x % 8)) & 1) << p;
        return pic.colours[index];
    }
    case Layout::Rgb:
        return RGBTo565(line[x], line[pic.stride + x], line[2 * pic.stride + x]);
    }
    return 0;
}

// Bytes of a scan line that pixel x needs, counted from the line's start.
size_t BytesNeeded(const PcxPicture& pic, size_t x) {
    const size_t lastPlane = pic.layout == Layout::Rgb ? 2 : size_t(pic.planes - 1);
    return lastPlane * pic.stride + x * size_t(pic.bitsPerPixel) / 8 + 1;
}

void CopyPalette(const PcxPicture& pic, PaletteTable& palette) {
    if (pic.rgb.empty()) return; // a 24-bit picture has no palette to give
    palette.fill(0);
    for (size_t i = 0; i < pic.rgb.size() / 3; ++i) {
        palette[i * 4] = pic.rgb[i * 3];
        palette[i * 4 + 1] = pic.rgb[i * 3 + 1];
        palette[i * 4 + 2] = pic.rgb[i * 3 + 2];
    }
}

} // namespace

bool DecodePCX(std::span<const uint8_t> data, TSprite& sprite, const std::string& name, bool systemMemory,
               PaletteTable* palette) {
    PcxPicture pic;
    if (!ReadHeader(data, name, pic)) return false;

    TSprite picture;
    CreateSprite(picture, pic.width, pic.height, systemMemory);
    if (!picture.Surface) {
        Logf("%s: no surface for a %d x %d picture", name.c_str(), pic.width, pic.height);
        return false;
    }
    Surface& s = *picture.Surface;
    const size_t lineBytes = pic.stride * size_t(pic.planes);
    std::vector<uint8_t> line(lineBytes);
    RleStream stream(pic.packed, data[2] == 1);
    // Pixels whose bytes the data does not reach stay black (the word 0).
    for (int y = 0; y < pic.height; ++y) {
        const size_t got = stream.Next(line.data(), lineBytes);
        uint16_t* row = s.Row(y);
        for (size_t x = 0; x < size_t(pic.width) && BytesNeeded(pic, x) <= got; ++x)
            row[x] = PixelAt(pic, line.data(), x);
        if (got < lineBytes) break;
    }
    const size_t total = lineBytes * size_t(pic.height);
    if (stream.Produced() < total)
        Logf("%s: PCX picture data ends after %zu of %zu bytes; the rest stays black", name.c_str(),
             stream.Produced(), total);

    sprite = std::move(picture);
    if (palette) CopyPalette(pic, *palette);
    return true;
}

bool LoadPCX(tStuff& archive, TSprite& sprite, std::string_view entryName, bool systemMemory,
             PaletteTable* palette) {
    std::span<const uint8_t> entry;
    if (!archive.Entry(entryName, entry)) return false;
    return DecodePCX(entry, sprite, archive.FileName() + ": " + std::string(entryName), systemMemory,
                     palette);
}

} // namespace kov
