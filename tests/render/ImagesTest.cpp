/*
 * Exercises the readers for sprite sets (VSP) and PCX pictures. Input is made with the writers or
 * by hand, packed into an in-memory archive by test::Archive, loaded with LoadVsp or LoadPCX, and
 * compared pixel by pixel with what was written. Loose files are read with LoadVspFile and
 * LoadVspImage. LogCapture collects log output, so each test can require that good input logs
 * nothing and that each damaged input logs exactly one line naming the archive and the entry. The
 * LooseVsp fixture writes files into a temporary directory made in SetUp and removed in TearDown.
 */
#include "render/Images.h"
#include "RenderTestUtil.h"
#include "writers/PcxWriter.h"
#include "writers/VspWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kov {
namespace {

using test::Archive;
using test::LogCapture;
using writers::Image16;
using writers::Image8;

// Distinct non-zero pixels per frame.
Image16 Frame(int w, int h, int seed) {
    // Pixel i is seed * 1000 + i + 1, so no pixel is 0 (the clear value). For seed 2 and a 5 x 4
    // frame the words run 2001 to 2020, apart from every other frame used here.
    Image16 img(w, h);
    for (int i = 0; i < w * h; ++i) img.pixels[size_t(i)] = uint16_t(seed * 1000 + i + 1);
    return img;
}

// Checks the sprite's own Width and Height as well as its surface's, then the words. The ASSERTs
// on size return from this helper only, keeping the vector compare from running on mismatched
// sizes.
void ExpectSame(const TSprite& sprite, const Image16& image) {
    ASSERT_FALSE(sprite.Empty());
    ASSERT_EQ(sprite.Surface->width, image.width);
    ASSERT_EQ(sprite.Surface->height, image.height);
    EXPECT_EQ(sprite.Width, image.width);
    EXPECT_EQ(sprite.Height, image.height);
    EXPECT_EQ(sprite.Surface->pixels, image.pixels);
}

// Little-endian bytes of a 32-bit value; Le32(-2) gives FE FF FF FF, which the header cases use
// for negative sizes.
std::vector<uint8_t> Le32(int32_t v) {
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(uint32_t(v) >> 24)};
}

TEST(LoadVsp, ReadsFramesAndRecordsWhereTheyCameFrom) {
    const std::vector<Image16> frames = {Frame(3, 2, 1), Frame(5, 4, 2), Frame(1, 1, 3)};
    // An unrelated entry comes first, so the set does not start where the archive's entries start.
    auto archive = Archive({{"readme.txt", {1, 2, 3}}, {"hero.vsp", writers::WriteVsp(frames)}});
    ASSERT_TRUE(archive);
    // Five records against a set of three: records 3 and 4 must end empty, and record 4 starts out
    // holding a picture.
    TSprite out[5];
    out[4] = test::Patterned(2, 2); // stale record past the set: must be cleared
    // The name is asked in capitals while the entry is stored in lower case, so the lookup must
    // ignore case. The result is the number of frames read.
    ASSERT_EQ(LoadVsp(*archive, out, 4, true, "HERO.VSP"), 3);
    for (int i = 0; i < 3; ++i) {
        ExpectSame(out[i], frames[size_t(i)]);
        EXPECT_EQ(out[i].Kind, KindLocked);
        // graphics.stuff is the archive name Archive uses when none is given.
        EXPECT_EQ(out[i].SourceFile, "graphics.stuff");
    }
    // Absolute offsets of the first pixel: entry offset + magic + headers and pixels of earlier frames.
    ASSERT_TRUE(archive->Find("hero.vsp"));
    // After Find, CurrentOffset is where the entry's bytes begin in the archive.
    const int32_t base = archive->CurrentOffset();
    // Frame 0 starts after 4 bytes of magic and its own 8-byte header (two 32-bit sizes).
    EXPECT_EQ(out[0].SourcePos, base + 4 + 8);
    // Frame 0 is 3 x 2 words, which is 12 bytes, and then frame 1's 8-byte header follows.
    EXPECT_EQ(out[1].SourcePos, base + 4 + 8 + 12 + 8);
    // Frame 1 is 5 x 4 words, which is 40 bytes, and then frame 2's header follows.
    EXPECT_EQ(out[2].SourcePos, base + 4 + 8 + 12 + 8 + 40 + 8);
    EXPECT_TRUE(out[3].Empty());
    EXPECT_TRUE(out[4].Empty());
}

TEST(LoadVsp, CapacityMissingAndEmptySets) {
    const std::vector<Image16> frames = {Frame(2, 2, 1), Frame(2, 2, 2), Frame(2, 2, 3), Frame(2, 2, 4)};
    auto archive = Archive({{"four.vsp", writers::WriteVsp(frames)},
                            {"magic.vsp", writers::WriteVsp({})},
                            {"empty.vsp", {}},
                            {"zero.vsp", writers::WriteVsp({Image16(0, 0), Frame(2, 1, 5)})}});
    // last is the highest record index LoadVsp may write, and expected is the count it returns.
    struct Case {
        const char* entry;
        int last;
        int expected;
    };
    const Case cases[] = {
        {"four.vsp", 1, 2}, // more frames than last + 1: exactly last + 1
        {"four.vsp", 3, 4},  {"four.vsp", 9, 4},
        {"four.vsp", -1, 0}, // no room at all
        {"magic.vsp", 3, 0}, // only the magic
        {"empty.vsp", 3, 0}, {"missing.vsp", 3, 0},
        {"zero.vsp", 3, 2}, // a 0 x 0 frame is an empty record, and reading goes on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " last " + std::to_string(c.last));
        // Eleven records, so out[last + 1] exists even for last 9.
        TSprite out[11];
        // Every record starts non-empty, so both clearing and leaving a record alone can be seen.
        for (auto& s : out) s = test::Patterned(1, 1);
        test::LogCapture log; // the empty entry is reported as not being a sprite set
        EXPECT_EQ(LoadVsp(*archive, out, c.last, false, c.entry), c.expected);
        for (int i = 0; i <= c.last; ++i) {
            // In zero.vsp, frame 0 is counted but empty, and frame 1 must still be read.
            const bool expectImage = i < c.expected && !(std::string(c.entry) == "zero.vsp" && i == 0);
            EXPECT_EQ(out[i].Empty(), !expectImage) << i;
        }
        // For last -1 this checks that out[0] is untouched.
        EXPECT_FALSE(out[c.last + 1].Empty()) << "records past last are not touched";
    }
}

TEST(LoadVsp, DamagedFramesStopWithOneLogLine) {
    // The magic, one 8-byte header and 8 bytes of pixels. Each case appends damage after this good
    // frame, so expected 1 means the good frame survives.
    const std::vector<uint8_t> good = writers::WriteVsp({Frame(2, 2, 1)});
    auto withTail = [&](std::vector<uint8_t> tail) {
        std::vector<uint8_t> bytes = good;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    auto header = [](int32_t w, int32_t h) {
        auto bytes = Le32(w);
        auto hb = Le32(h);
        bytes.insert(bytes.end(), hb.begin(), hb.end());
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int expected;
    };
    // A 4 x 4 frame needs 32 bytes of pixels after its header.
    std::vector<uint8_t> shortPixels = header(4, 4);
    shortPixels.resize(shortPixels.size() + 31); // one byte short of 4 x 4 x 2
    // The last two cases expect 0 because the damage comes before any frame can be read.
    const Case cases[] = {
        {"pixels cut short", withTail(shortPixels), 1},
        {"header cut short", withTail({7, 0, 0}), 1},
        {"negative width", withTail(header(-2, 2)), 1},
        {"negative width and height", withTail(header(-2, -2)), 1},
        {"absurd height", withTail(header(2, 5000)), 1},
        {"size overflowing 32 bits", withTail(header(0x40000000, 0x40000000)), 1},
        {"bad first frame", header(3, 3), 0},
        {"wrong magic", {'V', 'S', 'P', 0x11, 1, 0, 0, 0, 1, 0, 0, 0, 5, 5}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> entry = c.bytes;
        // Prepends only the good set's 4-byte magic, so the first frame header is the 3 x 3 one
        // with no pixels behind it.
        if (std::string(c.what) == "bad first frame")
            entry.insert(entry.begin(), good.begin(), good.begin() + 4);
        // A named archive, so the log line can be checked for it.
        auto archive = Archive({{"bad.vsp", entry}}, "sets.stuff");
        LogCapture log;
        TSprite out[4];
        EXPECT_EQ(LoadVsp(*archive, out, 3, true, "bad.vsp"), c.expected);
        // Every record from the first unread frame onward must be empty.
        for (int i = c.expected; i < 4; ++i) EXPECT_TRUE(out[i].Empty()) << i;
        // Reading stops at the damage, so exactly one line is logged, not one per bad frame.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("sets.stuff"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("bad.vsp"), std::string::npos) << log.lines[0];
    }
}

TEST(LoadVsp, WellFormedSetsLogNothing) {
    auto archive = Archive({{"a.vsp", writers::WriteVsp({Frame(4, 4, 1), Frame(2, 3, 2)})}});
    LogCapture log;
    TSprite out[2];
    EXPECT_EQ(LoadVsp(*archive, out, 1, true, "a.vsp"), 2);
    EXPECT_TRUE(log.lines.empty());
}

// A palette whose entry i is (i, 255 - i, i / 2), so the expected 565 word is easy to state.
Image8 Picture(int w, int h) {
    // Pixel (x, y) uses index (13x + 29y) mod 256. For (1, 1) that is 42, whose entry is (42, 213,
    // 21).
    Image8 img(w, h);
    for (int i = 0; i < 256; ++i) {
        img.palette[size_t(i) * 3] = uint8_t(i);
        img.palette[size_t(i) * 3 + 1] = uint8_t(255 - i);
        img.palette[size_t(i) * 3 + 2] = uint8_t(i / 2);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.At(x, y) = uint8_t((x * 13 + y * 29) % 256);
    return img;
}

// The 565 word that palette index should decode to.
uint16_t Through(const Image8& img, uint8_t index) {
    return RGBTo565(img.palette[index * 3u], img.palette[index * 3u + 1], img.palette[index * 3u + 2]);
}

void ExpectPicture(const TSprite& sprite, const Image8& img) {
    ASSERT_FALSE(sprite.Empty());
    ASSERT_EQ(sprite.Surface->width, img.width);
    ASSERT_EQ(sprite.Surface->height, img.height);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            ASSERT_EQ(sprite.Surface->At(x, y), Through(img, img.At(x, y))) << x << "," << y;
}

TEST(LoadPCX, DecodesPicturesOfAnyWidthThroughThePalette) {
    // Odd widths and widths that are not a multiple of 8 get padded scan lines from real writers.
    for (int w : {1, 7, 8, 13, 64, 371}) {
        SCOPED_TRACE(w);
        const Image8 img = Picture(w, 5);
        auto archive = Archive({{"title.pcx", writers::WritePcx(img)}}, "title.stuff");
        TSprite sprite;
        // PaletteTable holds four bytes per entry. The reader copies the picture's RGB into the
        // first three and leaves the fourth 0.
        PaletteTable palette{};
        LogCapture log;
        // Title.pcx against a stored title.pcx checks the lookup ignores case here too.
        ASSERT_TRUE(LoadPCX(*archive, sprite, "Title.pcx", false, &palette));
        ExpectPicture(sprite, img);
        // PCX pictures get KindBlank, where VSP frames get KindLocked.
        EXPECT_EQ(sprite.Kind, KindBlank);
        EXPECT_TRUE(log.lines.empty());
        for (int i = 0; i < 256; ++i) {
            EXPECT_EQ(palette[size_t(i) * 4], img.palette[size_t(i) * 3]);
            EXPECT_EQ(palette[size_t(i) * 4 + 1], img.palette[size_t(i) * 3 + 1]);
            EXPECT_EQ(palette[size_t(i) * 4 + 2], img.palette[size_t(i) * 3 + 2]);
            EXPECT_EQ(palette[size_t(i) * 4 + 3], 0);
        }
    }
}

// A hand-made picture: header with the given size and bytes per line, then the packed bytes, then
// the palette marker and palette (entry i = grey i).
std::vector<uint8_t> RawPcx(int w, int h, int bytesPerLine, const std::vector<uint8_t>& packed,
                            bool marker = true) {
    // The well-known 128-byte PCX header. Byte 0 marks PCX, 1 is version 5, 2 is encoding 1 (run
    // length), 3 is 8 bits per pixel. Bytes 8 to 11 are the right and bottom edges (x/y-min stay
    // 0), 65 is one plane, and 66 to 67 is bytes per line.
    std::vector<uint8_t> out(128, 0);
    out[0] = 0x0A;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    out[8] = uint8_t(w - 1);
    out[9] = uint8_t((w - 1) >> 8);
    out[10] = uint8_t(h - 1);
    out[11] = uint8_t((h - 1) >> 8);
    out[65] = 1;
    out[66] = uint8_t(bytesPerLine);
    out[67] = uint8_t(bytesPerLine >> 8);
    out.insert(out.end(), packed.begin(), packed.end());
    // 0x0C marks the 768-byte palette that follows the data.
    if (marker) out.push_back(0x0C);
    for (int i = 0; i < 256; ++i) out.insert(out.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
    return out;
}

// 565 word of grey level v.
uint16_t Grey(int v) {
    return RGBTo565(uint8_t(v), uint8_t(v), uint8_t(v));
}

TEST(LoadPCX, RunLengthRules) {
    struct Case {
        const char* what;
        int w, h, bytesPerLine;
        std::vector<uint8_t> packed;
        // Grey levels the reader must produce, row by row; a 0 is compared with the word 0
        // directly.
        std::vector<int> expected; // grey levels row by row; 0 is black
        size_t logLines;
        bool marker = true; // without it the packed data ends right before the palette
    };
    // A byte of 0xC1 or above is a run of (byte & 0x3F) copies of the next byte. 0xFF is therefore
    // 63 copies, which are cut at the end of the picture. 0xC0 is taken as a plain value.
    const Case cases[] = {
        {"0xC0 is a literal", 3, 1, 3, {0xC0, 0x10, 0x20}, {0xC0, 0x10, 0x20}, 0},
        {"0xC1 is a run of one", 3, 1, 3, {0xC1, 7, 0x20, 0x30}, {7, 0x20, 0x30}, 0},
        {"a run crossing lines", 2, 2, 2, {0xC3, 9, 8}, {9, 9, 9, 8}, 0},
        {"a run past the end is cut", 2, 1, 2, {0xFF, 5}, {5, 5}, 0},
        {"line padding is dropped", 3, 2, 4, {1, 2, 3, 99, 4, 5, 6, 99}, {1, 2, 3, 4, 5, 6}, 0},
        {"bytes per line below the width means width", 3, 2, 1, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, 0},
        {"data ending early leaves black", 2, 2, 2, {0xC2, 40}, {40, 40, 0, 0}, 1, false},
        {"the palette marker is read as data when short", 2, 2, 2, {0xC2, 40}, {40, 40, 12, 0}, 1},
        {"run byte without its value", 2, 1, 2, {50, 0xC2}, {50, 0}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto archive = Archive({{"p.pcx", RawPcx(c.w, c.h, c.bytesPerLine, c.packed, c.marker)}});
        TSprite sprite;
        LogCapture log;
        ASSERT_TRUE(LoadPCX(*archive, sprite, "p.pcx", false, nullptr));
        std::vector<uint16_t> expected;
        for (int v : c.expected) expected.push_back(v ? Grey(v) : 0);
        EXPECT_EQ(sprite.Surface->pixels, expected);
        EXPECT_EQ(log.lines.size(), c.logLines);
    }
}

TEST(LoadPCX, RefusesWhatItCannotShowNamingTheReason) {
    // A good 4 x 4 picture with one header byte changed.
    auto withHeader = [](size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = RawPcx(4, 4, 4, std::vector<uint8_t>(16, 1));
        bytes[at] = value;
        return bytes;
    };
    std::vector<uint8_t> reversed = RawPcx(4, 4, 4, std::vector<uint8_t>(16, 1));
    // x-min 9 is past x-max 3.
    reversed[4] = 9; // x-min past x-max
    std::vector<uint8_t> huge = RawPcx(4, 4, 4, std::vector<uint8_t>(16, 1));
    // Both the right and the bottom edge are set to 0x7FFF.
    huge[8] = 0xFF;
    huge[9] = 0x7F;
    huge[10] = 0xFF;
    huge[11] = 0x7F;
    std::vector<uint8_t> tooShort = RawPcx(4, 4, 4, {});
    // One byte short of the 128-byte header plus a 768-byte palette.
    tooShort.resize(128 + 767);
    std::vector<uint8_t> fourBitPlanes = withHeader(3, 4);
    fourBitPlanes[65] = 4;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // Each reason is a piece of text that must appear in the single log line.
    const Case cases[] = {{"8 bits in two planes", withHeader(65, 2), "8 bit(s) per pixel in 2 plane(s)"},
                          {"4 bits in four planes", fourBitPlanes, "4 bit(s) per pixel in 4 plane(s)"},
                          {"16 bits per pixel", withHeader(3, 16), "16 bit(s)"},
                          {"not a PCX", withHeader(0, 'V'), "not a PCX picture"},
                          {"unknown encoding", withHeader(2, 7), "encoding 7"},
                          {"negative width", reversed, "size"},
                          {"32767 x 32767", huge, "size"},
                          {"shorter than header and palette", tooShort, "256-colour"},
                          {"header cut short", std::vector<uint8_t>(100, 0x0A), "header"},
                          {"nothing", {}, "header"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto archive = Archive({{"bad.pcx", c.bytes}}, "title.stuff");
        TSprite sprite = test::Patterned(2, 2);
        // On refusal the sprite must keep the very same surface, not a new or cleared one.
        const auto before = sprite.Surface;
        PaletteTable palette{};
        // A marked entry shows the palette is left alone on refusal.
        palette[5] = 77;
        LogCapture log;
        EXPECT_FALSE(LoadPCX(*archive, sprite, "bad.pcx", false, &palette));
        EXPECT_EQ(sprite.Surface, before);
        EXPECT_EQ(palette[5], 77);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("title.stuff"), std::string::npos);
        EXPECT_NE(log.lines[0].find("bad.pcx"), std::string::npos);
        EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << log.lines[0];
    }
    // A missing entry is refused quietly, unlike a damaged one.
    auto archive = Archive({{"a.pcx", {}}});
    TSprite sprite;
    LogCapture log;
    EXPECT_FALSE(LoadPCX(*archive, sprite, "missing.pcx", false, nullptr));
    EXPECT_TRUE(log.lines.empty()) << "a missing entry is not an error worth a log line";
}

// The 16-colour header palette as drawing programs fill it: entry i a distinct colour.
std::array<uint8_t, 48> HeaderPalette() {
    // Entry i is (16i + 8, 255 - 12i, 5i + 100); entry 9 is (152, 147, 145).
    std::array<uint8_t, 48> rgb{};
    for (size_t i = 0; i < 16; ++i) {
        rgb[i * 3] = uint8_t(i * 16 + 8);
        rgb[i * 3 + 1] = uint8_t(255 - i * 12);
        rgb[i * 3 + 2] = uint8_t(i * 5 + 100);
    }
    return rgb;
}

// Pictures of fewer colours, and 24-bit ones, as drawing programs write them: packed, planar, padded,
// odd widths, an empty header palette, the uncompressed variant.
TEST(LoadPCX, DecodesThePaletteKindsAndTwentyFourBitPictures) {
    // bits and planes are per-pixel bits and the plane count. encoded false writes the
    // uncompressed variant, and bytesPerLine is passed to the writer as given.
    struct Case {
        const char* what;
        int bits, planes, width;
        bool emptyPalette = false;
        bool encoded = true;
        int bytesPerLine = 0;
    };
    const Case cases[] = {
        {"1 bit", 1, 1, 13},
        {"1 bit, empty header palette: black and white", 1, 1, 9, true},
        {"1 bit, wide padding", 1, 1, 5, false, true, 6},
        {"2 bits packed", 2, 1, 7},
        {"4 bits packed", 4, 1, 11},
        {"4 bits packed, empty header palette: the standard colours", 4, 1, 4, true},
        {"4 bits packed, uncompressed", 4, 1, 6, false, false},
        {"1 bit in 2 planes", 1, 2, 10},
        {"1 bit in 3 planes", 1, 3, 17},
        {"1 bit in 4 planes", 1, 4, 8},
        {"1 bit in 4 planes, empty header palette", 1, 4, 3, true},
        {"24 bits", 8, 3, 6},
        {"24 bits, odd width and padding", 8, 3, 5, false, true, 8},
    };
    // The standard 16 colours, written out here so the test does not share the reader's table.
    const uint8_t standard[16][3] = {{0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
                                     {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
                                     {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
                                     {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writers::PcxPlanes pic;
        pic.bitsPerPixel = c.bits;
        pic.planes = c.planes;
        pic.width = c.width;
        pic.height = 4;
        pic.encoded = c.encoded;
        pic.bytesPerLine = c.bytesPerLine;
        if (!c.emptyPalette) pic.headerPalette = HeaderPalette();
        // Only the 24-bit cases use 8 bits here.
        const bool rgb = c.bits == 8;
        // Colour count is 2 ^ (bits x planes): 1 bit in 4 planes gives 16, and 2 bits packed gives
        // 4.
        const int colours = rgb ? 0 : 1 << (c.bits * c.planes);
        for (int i = 0; i < c.width * pic.height; ++i) {
            // The index walks the colours and shifts by one per row; max keeps the modulo off zero
            // in 24-bit cases.
            pic.indices.push_back(uint8_t((i * 7 + i / c.width) % std::max(colours, 1)));
            pic.rgb.push_back(uint32_t(i * 0x0A1B3C + 0x102030) & 0xFFFFFF);
        }
        auto archive = Archive({{"pic.pcx", writers::WritePcxPlanes(pic)}}, "title.stuff");
        TSprite sprite;
        PaletteTable palette{};
        // Byte 1000 is the red of entry 250, past every picture's colours here. It shows whether
        // the reader clears or keeps entries it has no colour for.
        palette[1000] = 99;
        LogCapture log;
        ASSERT_TRUE(LoadPCX(*archive, sprite, "pic.pcx", false, &palette));
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        ASSERT_EQ(sprite.Surface->width, c.width);
        ASSERT_EQ(sprite.Surface->height, pic.height);

        // What colour index i must look like.
        auto colourOf = [&](int i) -> std::array<uint8_t, 3> {
            // Expected colour: the header palette when written. Otherwise black and white for two
            // colours, else the standard 16.
            if (!c.emptyPalette) return {pic.headerPalette[size_t(i) * 3], pic.headerPalette[size_t(i) * 3 + 1],
                                         pic.headerPalette[size_t(i) * 3 + 2]};
            if (colours == 2) return i ? std::array<uint8_t, 3>{255, 255, 255} : std::array<uint8_t, 3>{0, 0, 0};
            return {standard[i][0], standard[i][1], standard[i][2]};
        };
        for (int y = 0; y < pic.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const size_t i = size_t(y * c.width + x);
                uint16_t expected;
                if (rgb) {
                    const uint32_t v = pic.rgb[i];
                    expected = RGBTo565(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
                } else {
                    const auto rgbOf = colourOf(pic.indices[i]);
                    expected = RGBTo565(rgbOf[0], rgbOf[1], rgbOf[2]);
                }
                ASSERT_EQ(sprite.Surface->At(x, y), expected) << x << "," << y;
            }
        // A 24-bit picture must leave the palette as it was. An indexed one fills its own colours
        // and clears the entries after them.
        if (rgb) {
            EXPECT_EQ(palette[1000], 99) << "a 24-bit picture has no palette to give";
        } else {
            for (int i = 0; i < colours; ++i)
                for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(palette[size_t(i) * 4 + size_t(ch)], colourOf(i)[size_t(ch)]);
            EXPECT_EQ(palette[1000], 0) << "entries past the picture's colours are cleared";
        }
    }
}

TEST(LoadPCX, APaletteKindCutShortKeepsWhatItHolds) {
    // 1 bit in 4 planes at width 16 is 2 bytes per plane and 8 bytes per line, uncompressed, with
    // the colours in the header.
    writers::PcxPlanes pic;
    pic.bitsPerPixel = 1;
    pic.planes = 4;
    pic.width = 16;
    pic.height = 3;
    pic.encoded = false;
    pic.headerPalette = HeaderPalette();
    pic.indices.assign(16 * 3, 9);
    auto bytes = writers::WritePcxPlanes(pic);
    // Each line holds 4 planes of 2 bytes; the last line keeps planes 0 and 1 and a byte of plane 2.
    bytes.resize(bytes.size() - 3);
    auto archive = Archive({{"cut.pcx", bytes}});
    TSprite sprite;
    LogCapture log;
    ASSERT_TRUE(LoadPCX(*archive, sprite, "cut.pcx", false, nullptr));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("cut.pcx"), std::string::npos);
    // Bytes 27 to 29 are entry 9, the index of every pixel.
    const uint16_t nine = RGBTo565(pic.headerPalette[27], pic.headerPalette[28], pic.headerPalette[29]);
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(sprite.Surface->At(x, 1), nine) << x;
        // The line whose planes did not all arrive stays 0 rather than being drawn from the planes
        // that did.
        EXPECT_EQ(sprite.Surface->At(x, 2), 0) << x; // its plane 3 never came
    }
}

std::vector<uint8_t> ReadCorpus(const std::string& name) {
    // A file that cannot be opened yields an empty vector, which the size checks below then fail
    // on.
    std::ifstream in(std::string(KOVRANT_CORPUS_DIR) + "/pcx/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LoadPCX, CorpusFilesFromOtherTools) {
    {
        const auto bytes = ReadCorpus("odd_stride.pcx");
        // 896 is the 128-byte header plus the 768-byte palette at the end.
        ASSERT_GT(bytes.size(), 896u);
        auto archive = Archive({{"odd_stride.pcx", bytes}});
        TSprite sprite;
        PaletteTable palette{};
        LogCapture log;
        ASSERT_TRUE(LoadPCX(*archive, sprite, "odd_stride.pcx", true, &palette));
        EXPECT_EQ(sprite.Surface->width, 371);
        EXPECT_EQ(sprite.Surface->height, 150);
        EXPECT_TRUE(log.lines.empty()) << log.lines.front(); // the data covers the whole picture
        // Compares the green byte of each entry with the file's trailing palette.
        for (size_t i = 0; i < 256; ++i) EXPECT_EQ(palette[i * 4 + 1], bytes[bytes.size() - 768 + i * 3 + 1]);
        // Every pixel is one of the palette's colours.
        std::vector<uint16_t> colours;
        for (size_t i = 0; i < 256; ++i) {
            const size_t at = bytes.size() - 768 + i * 3;
            colours.push_back(RGBTo565(bytes[at], bytes[at + 1], bytes[at + 2]));
        }
        // Sorted so each pixel can be looked up by binary_search.
        std::sort(colours.begin(), colours.end());
        for (uint16_t p : sprite.Surface->pixels)
            ASSERT_TRUE(std::binary_search(colours.begin(), colours.end(), p));
    }
    {
        const auto bytes = ReadCorpus("pil184.pcx");
        ASSERT_GT(bytes.size(), 896u);
        auto archive = Archive({{"pil184.pcx", bytes}}, "corpus.stuff");
        TSprite sprite;
        LogCapture log;
        // A 1-bit picture whose window starts at (1, 1): black and white from its header palette.
        ASSERT_TRUE(LoadPCX(*archive, sprite, "pil184.pcx", true, nullptr));
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        ASSERT_EQ(sprite.Surface->width, 447);
        ASSERT_EQ(sprite.Surface->height, 144);
        const uint16_t white = RGBTo565(255, 255, 255);
        size_t whites = 0;
        for (uint16_t p : sprite.Surface->pixels) {
            ASSERT_TRUE(p == 0 || p == white) << p;
            whites += p == white;
        }
        // Counted by decoding the file by hand: bit set = header colour 1 = white.
        EXPECT_EQ(whites, 55843u);
    }
}

class LooseVsp : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    void SetUp() override {
        // The random seed and the test name keep each test's directory apart from the others'.
        dir_ = std::filesystem::temp_directory_path() /
               ("kovrant-render-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    // Removes the directory and every file Write made in it.
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(LooseVsp, ReadsAllFramesOrALimit) {
    const std::vector<Image16> frames = {Frame(2, 2, 1), Frame(3, 1, 2), Frame(1, 4, 3)};
    const std::string path = Write("icons.VSP", writers::WriteVsp(frames));
    struct Case {
        int limit;
        int expected;
    };
    // A limit of -1 reads every frame, 0 reads none, and a limit past the count reads what the
    // file holds.
    for (const Case& c : {Case{-1, 3}, Case{2, 2}, Case{0, 0}, Case{10, 3}}) {
        // One record is already there; frames are appended after it, hence the + 1 offsets below.
        std::vector<TSprite> out(1); // frames are appended after what is there
        EXPECT_EQ(LoadVspFile(path, out, false, c.limit), c.expected);
        ASSERT_EQ(out.size(), size_t(c.expected) + 1);
        for (int i = 0; i < c.expected; ++i) {
            ExpectSame(out[size_t(i) + 1], frames[size_t(i)]);
            EXPECT_EQ(out[size_t(i) + 1].SourceFile, path);
            EXPECT_EQ(out[size_t(i) + 1].Kind, KindLocked);
        }
    }
    TSprite one;
    // LoadVspImage loads only the first frame.
    ASSERT_TRUE(LoadVspImage(path, one, false));
    ExpectSame(one, frames[0]);
}

TEST_F(LooseVsp, ConvertsTo555WhenAsked) {
    Image16 img(3, 1);
    // The second pixel is 565 red 1, green 3, blue 1.
    img.pixels = {0xFFFF, uint16_t(1 << 11 | 3 << 5 | 1), 0};
    const std::string path = Write("a.vsp", writers::WriteVsp({img}));
    TSprite sprite;
    ASSERT_TRUE(LoadVspImage(path, sprite, true));
    // In 555 red moves down one bit and green loses its low bit: green 3 (000011) becomes 1, and
    // white becomes 0x7FFF.
    EXPECT_EQ(sprite.Surface->pixels, (std::vector<uint16_t>{0x7FFF, uint16_t(1 << 10 | 1 << 5 | 1), 0}));
}

TEST_F(LooseVsp, MissingDamagedAndForeignFiles) {
    std::vector<uint8_t> cut = writers::WriteVsp({Frame(2, 2, 1), Frame(4, 4, 2)});
    // Cutting 3 bytes damages only the second frame, so one frame survives with one log line.
    cut.resize(cut.size() - 3);
    const std::string cutPath = Write("cut.vsp", cut);
    const std::string foreign = Write("foreign.vsp", {'P', 'N', 'G', 0, 1, 2, 3});
    struct Case {
        std::string path;
        int expected;
        size_t logLines;
    };
    // A foreign file logs once and yields nothing; a missing file yields nothing and logs nothing.
    const Case cases[] = {{cutPath, 1, 1}, {foreign, 0, 1}, {(dir_ / "missing.vsp").string(), 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        std::vector<TSprite> out;
        EXPECT_EQ(LoadVspFile(c.path, out, false), c.expected);
        // out starts empty, so its size is the count read.
        EXPECT_EQ(out.size(), size_t(c.expected));
        ASSERT_EQ(log.lines.size(), c.logLines);
        if (c.logLines) {
            EXPECT_NE(log.lines[0].find(c.path), std::string::npos);
        }
    }
    TSprite image = test::Patterned(1, 1);
    LogCapture log;
    EXPECT_FALSE(LoadVspImage(foreign, image, false));
    // A failed load empties the record it was given, where LoadPCX keeps the old surface.
    EXPECT_TRUE(image.Empty());
    EXPECT_EQ(log.lines.size(), 1u);
}

} // namespace
} // namespace kov
