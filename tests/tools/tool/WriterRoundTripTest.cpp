// The format writers checked through the game's own readers, and the PCX layout other tools expect.
#include "core/ByteReader.h"
#include "io/Stuff.h"
#include "render/Colour.h"
#include "render/Images.h"
#include "writers/PcxWriter.h"
#include "writers/Quantize.h"
#include "writers/StuffWriter.h"
#include "writers/VspWriter.h"

#include <gtest/gtest.h>

#include <set>

namespace kov {
namespace {

using writers::Image16;
using writers::Image8;
using writers::ImageRgba;

// Fills a frame with words computed from position and seed and masked to 16 bits, so the pattern
// is fixed for a given seed.
Image16 Pattern16(int w, int h, int seed) {
    Image16 image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.At(x, y) = uint16_t((x * 131 + y * 977 + seed * 7919) & 0xFFFF);
    return image;
}

// Wraps the bytes as the only entry of an in-memory archive, which the game's own code then reads.
std::unique_ptr<tStuff> OneEntry(const std::string& name, std::vector<uint8_t> bytes) {
    return tStuff::FromMemory(writers::WriteStuff({{name, std::move(bytes)}}), "test.stuff");
}

TEST(VspWriter, FramesOfDifferentSizesReadBackThroughTheGame) {
    // The frames have mixed sizes, including a 1x1 frame and an empty 0x0 frame at the end.
    const std::vector<Image16> frames{Pattern16(3, 2, 1), Pattern16(1, 1, 2), Pattern16(17, 5, 3),
                                      Image16(0, 0)};
    auto archive = OneEntry("set.vsp", writers::WriteVsp(frames));
    ASSERT_TRUE(archive);
    std::vector<TSprite> sprites(8);
    // LoadVsp must report all four frames, the empty one included.
    ASSERT_EQ(LoadVsp(*archive, sprites.data(), 7, true, "set.vsp"), 4);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(sprites[i].Empty());
        ASSERT_EQ(sprites[i].Width, frames[i].width);
        ASSERT_EQ(sprites[i].Height, frames[i].height);
        for (int y = 0; y < frames[i].height; ++y)
            for (int x = 0; x < frames[i].width; ++x)
                ASSERT_EQ(sprites[i].Surface->At(x, y), frames[i].At(x, y));
    }
    // The empty frame loads with width 0.
    EXPECT_EQ(sprites[3].Width, 0);
}

TEST(VspWriter, LayoutIsMagicThenLittleEndianHeadersAndWords) {
    Image16 frame(2, 1);
    frame.At(0, 0) = 0x1234;
    frame.At(1, 0) = 0xF800;
    // The magic bytes 'VSP' and 0x10 come first, then eight bytes carrying width 2 and height 1
    // little-endian. Each word follows low byte first, so 0x1234 is written as 34 12.
    const std::vector<uint8_t> expected{'V', 'S', 'P', 0x10, 2, 0, 0, 0, 1, 0, 0, 0, 0x34, 0x12, 0x00, 0xF8};
    EXPECT_EQ(writers::WriteVsp({frame}), expected);
    // With no frames, only the four magic bytes are written.
    EXPECT_EQ(writers::WriteVsp({}), std::vector<uint8_t>({'V', 'S', 'P', 0x10}));
}

// A plain reader of standard PCX that checks what the writer promises: each scan line is bytes-per-line
// bytes, no run crosses a line, and every value of 0xC0 or more sits in a run.
struct PcxLayout {
    int width = 0, height = 0, bytesPerLine = 0;
    // Only the first width bytes of each line are kept, and pad bytes are dropped.
    std::vector<uint8_t> pixels; // width x height
    std::array<uint8_t, 768> palette{};
};

// ASSERT here only returns from this helper, so the caller must check HasFatalFailure afterwards.
void ReadStandardPcx(const std::vector<uint8_t>& file, PcxLayout& pcx) {
    ASSERT_GE(file.size(), 128u + 769u);
    // Standard PCX header: manufacturer 0x0A, version 5, run-length encoding, 8 bits per pixel,
    // one plane, palette type 1, 72 dpi across, and a window starting at 0,0.
    EXPECT_EQ(file[0], 0x0A);
    EXPECT_EQ(file[1], 5);
    EXPECT_EQ(file[2], 1);
    EXPECT_EQ(file[3], 8);
    EXPECT_EQ(file[65], 1);
    EXPECT_EQ(file[68] | file[69] << 8, 1);
    EXPECT_EQ(file[12] | file[13] << 8, 72);
    EXPECT_EQ(file[4] | file[5] << 8 | file[6] | file[7] << 8, 0);
    // The header stores the last column and last row, so each size is that value plus 1.
    pcx.width = (file[8] | file[9] << 8) + 1;
    pcx.height = (file[10] | file[11] << 8) + 1;
    pcx.bytesPerLine = file[66] | file[67] << 8;
    // Lines are padded to an even byte count, so width 7 gives 8 bytes per line and width 8 also
    // gives 8.
    EXPECT_EQ(pcx.bytesPerLine % 2, 0);
    EXPECT_GE(pcx.bytesPerLine, pcx.width);
    EXPECT_LE(pcx.bytesPerLine, pcx.width + 1);
    // A 256-colour palette trailer: the marker 0x0C followed by 768 RGB bytes.
    ASSERT_EQ(file[file.size() - 769], 0x0C);
    std::copy(file.end() - 768, file.end(), pcx.palette.begin());
    size_t in = 128;
    const size_t end = file.size() - 769;
    for (int y = 0; y < pcx.height; ++y) {
        int x = 0;
        while (x < pcx.bytesPerLine) {
            ASSERT_LT(in, end) << "data ends in line " << y;
            const uint8_t b = file[in++];
            int count = 1;
            uint8_t value = b;
            // A byte of 0xC0 or more starts a run. Its low six bits are the count and the next
            // byte is the value, and a count of 0 is rejected.
            if (b >= 0xC0) {
                count = b & 0x3F;
                ASSERT_GT(count, 0);
                value = file[in++];
            }
            ASSERT_LE(x + count, pcx.bytesPerLine) << "run crosses the end of line " << y;
            for (int i = 0; i < count; ++i, ++x) {
                if (x < pcx.width) {
                    pcx.pixels.push_back(value);
                } else {
                    // Bytes past the width are padding and must be 0.
                    EXPECT_EQ(value, 0) << "pad byte of line " << y;
                }
            }
        }
    }
    // The picture data must end exactly where the palette marker begins.
    EXPECT_EQ(in, end) << "bytes left between the pictures and the palette";
}

Image8 Pattern8(int w, int h) {
    Image8 image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Runs, long runs (over 63), high values that need escaping, and singles.
            const int kind = (y % 4);
            // Rows with y%4 == 0 hold 0xC0..0xFF in groups of three. The next rows hold a constant
            // 7, then varied bytes, then 0xFF on the left half and 0xC1 on the right.
            image.At(x, y) = uint8_t(kind == 0   ? 0xC0 + (x / 3) % 64
                                     : kind == 1 ? 7
                                     : kind == 2 ? (x * 37 + y) & 0xFF
                                                 : (x < w / 2 ? 0xFF : 0xC1));
        }
    for (int i = 0; i < 256; ++i) {
        image.palette[size_t(i) * 3] = uint8_t(i);
        image.palette[size_t(i) * 3 + 1] = uint8_t(255 - i);
        image.palette[size_t(i) * 3 + 2] = uint8_t(i * 3);
    }
    return image;
}

TEST(PcxWriter, StandardLayoutAndGameReaderAgreeAcrossSizes) {
    struct Case {
        int width, height;
    };
    // Widths from 1 to 641 cover odd widths, a 64-wide constant row that needs two runs, and lines
    // far wider than one run.
    for (Case c :
         {Case{1, 1}, Case{2, 3}, Case{7, 4}, Case{64, 4}, Case{130, 9}, Case{320, 8}, Case{641, 2}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const Image8 image = Pattern8(c.width, c.height);
        const auto file = writers::WritePcx(image);

        PcxLayout layout;
        ReadStandardPcx(file, layout);
        // Ends the test if ReadStandardPcx hit a fatal failure, because ASSERT there only left the
        // helper.
        if (HasFatalFailure()) return;
        EXPECT_EQ(layout.width, c.width);
        EXPECT_EQ(layout.height, c.height);
        EXPECT_EQ(layout.pixels, image.pixels);
        EXPECT_EQ(layout.palette, image.palette);

        TSprite sprite;
        PaletteTable palette{};
        // The game's decoder turns indices into 565 words through the palette and fills the
        // palette table.
        ASSERT_TRUE(DecodePCX(file, sprite, "test.pcx", true, &palette));
        ASSERT_EQ(sprite.Width, c.width);
        ASSERT_EQ(sprite.Height, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const uint8_t index = image.At(x, y);
                ASSERT_EQ(sprite.Surface->At(x, y),
                          RGBTo565(image.palette[index * 3], image.palette[index * 3 + 1],
                                   image.palette[index * 3 + 2]))
                    << "at " << x << "," << y;
            }
        // Entry 200's green is 255 - 200 = 55 from Pattern8, read at index 4*200+1 of the table.
        EXPECT_EQ(palette[4 * 200 + 1], 55);
    }
}

// For even widths the game's own rule (a line is exactly width bytes, 0xC0 literal, 0xC1.. runs) reads
// the same picture, so the bytes-per-line field is never needed.
TEST(PcxWriter, EvenWidthsDecodeWithoutBytesPerLine) {
    const Image8 image = Pattern8(10, 6);
    const auto file = writers::WritePcx(image);
    std::vector<uint8_t> pixels;
    // Decodes straight from the end of the header: values up to 0xC0 are literals, and higher ones
    // are runs of b - 0xC0. The loop stops once enough pixels are read, so it never reaches the
    // palette.
    for (size_t in = 128; pixels.size() < image.pixels.size() && in < file.size();) {
        const uint8_t b = file[in++];
        if (b <= 0xC0)
            pixels.push_back(b);
        else
            pixels.insert(pixels.end(), size_t(b - 0xC0), file[in++]);
    }
    // Trims any overshoot from the last run.
    pixels.resize(image.pixels.size());
    EXPECT_EQ(pixels, image.pixels);
}

// Every pixel gets alpha 0xFF, and the colour function supplies the RGB part.
ImageRgba Opaque(int w, int h, std::function<uint32_t(int, int)> colour) {
    ImageRgba image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.At(x, y) = 0xFF000000u | colour(x, y);
    return image;
}

// Packs the palette entry of an index as 0xRRGGBB.
uint32_t PaletteColour(const Image8& image, uint8_t index) {
    return uint32_t(image.palette[index * 3]) << 16 | uint32_t(image.palette[index * 3 + 1]) << 8 |
           image.palette[index * 3 + 2];
}

TEST(Quantize, FewColoursAreKeptExactly) {
    const std::vector<uint32_t> colours{0x000000, 0xFFFFFF, 0x123456, 0xFF0000, 0x00FF01};
    // Each pixel takes colours[(x*3 + y) % 5], so all five colours appear.
    const ImageRgba image =
        Opaque(20, 7, [&](int x, int y) { return colours[size_t(x * 3 + y) % colours.size()]; });
    for (bool reserve : {false, true}) {
        SCOPED_TRACE(reserve);
        const Image8 out = writers::Quantize(image, 256, reserve);
        ASSERT_EQ(out.width, 20);
        ASSERT_EQ(out.height, 7);
        std::set<uint8_t> used;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 20; ++x) {
                const uint8_t index = out.At(x, y);
                used.insert(index);
                // Each pixel's palette entry must equal its input colour exactly.
                ASSERT_EQ(PaletteColour(out, index), image.At(x, y) & 0xFFFFFF);
            }
        // No colour may be split across several indices or merged with another.
        EXPECT_EQ(used.size(), colours.size());
        if (reserve) {
            EXPECT_EQ(used.count(0), 0u) << "index 0 is kept for transparent pixels";
        }
    }
}

TEST(Quantize, TransparentPixelsTakeIndexZeroOnlyWhenAsked) {
    ImageRgba image = Opaque(4, 1, [](int x, int) { return uint32_t(0x204060 + x); });
    // The pair of pixels marks the cut-off: alpha below 128 is transparent, and 128 or more is
    // opaque.
    image.At(1, 0) = 0x7FFFFFFF; // alpha 127: transparent
    image.At(2, 0) = 0x80FFFFFF; // alpha 128: opaque white
    const Image8 keyed = writers::Quantize(image, 256, true);
    EXPECT_EQ(keyed.At(1, 0), 0);
    // The reserved index 0 holds black.
    EXPECT_EQ(PaletteColour(keyed, 0), 0u);
    EXPECT_NE(keyed.At(2, 0), 0);
    EXPECT_EQ(PaletteColour(keyed, keyed.At(2, 0)), 0xFFFFFFu);
    const Image8 plain = writers::Quantize(image, 256, false);
    EXPECT_EQ(PaletteColour(plain, plain.At(1, 0)), 0xFFFFFFu) << "alpha is ignored without the flag";
}

TEST(Quantize, ManyColoursStayWithinTheLimitAndClose) {
    // A smooth 3-axis gradient of about 4000 colours.
    const ImageRgba image = Opaque(64, 64, [](int x, int y) {
        // Red is x*4 and green is y*4, both from 0 to 252, and blue is (x+y)*2, also from 0 to
        // 252.
        return uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | uint32_t((x + y) * 2);
    });
    struct Case {
        int maxColours;
        bool reserve;
        int worstChannelError;
    };
    // A full 256-entry palette with and without a reserved index, and a 16-colour limit with a
    // looser error bound.
    for (Case c : {Case{256, false, 16}, Case{256, true, 16}, Case{16, false, 48}}) {
        SCOPED_TRACE(testing::Message() << c.maxColours << " colours, reserve " << c.reserve);
        const Image8 out = writers::Quantize(image, c.maxColours, c.reserve);
        std::set<uint8_t> used;
        int worst = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                used.insert(out.At(x, y));
                const uint32_t want = image.At(x, y), got = PaletteColour(out, out.At(x, y));
                for (int shift : {0, 8, 16})
                    worst = std::max(worst, std::abs(int(want >> shift & 0xFF) - int(got >> shift & 0xFF)));
            }
        // Reserving index 0 leaves one index fewer for colours.
        EXPECT_LE(int(used.size()), c.maxColours - (c.reserve ? 1 : 0));
        EXPECT_GT(int(used.size()), c.maxColours / 2) << "the palette should be put to use";
        if (c.reserve) {
            EXPECT_EQ(used.count(0), 0u);
        }
        // worst is the largest difference in any single channel across the whole image.
        EXPECT_LE(worst, c.worstChannelError);
        EXPECT_EQ(writers::Quantize(image, c.maxColours, c.reserve).pixels, out.pixels)
            << "not deterministic";
    }
}

} // namespace
} // namespace kov
