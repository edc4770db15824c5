// Checks the title art in the built data folder: every entry the title sequence, menus, credits and ending
// ask for exists, decodes to its size, and looks like a picture (not a flat fill); the story frame's window
// is transparent and nothing else is.
#include "io/Stuff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Holds one decoded PCX picture as row-major palette indices plus its 256-entry RGB palette. Word
// and Luma both look a pixel up through that palette, so indices must be filled first; an index up
// to 255 always lands inside the 768 bytes.
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices;
    std::vector<uint8_t> palette; // 768 bytes
    uint16_t Word(size_t i) const {
        const uint8_t* c = &palette[size_t(indices[i]) * 3];
        // Packs the pixel's palette colour into a 5-6-5 word from the top bits of each channel:
        // (255,128,8) gives 31<<11 | 32<<5 | 1 = 0xFC01. Any colour whose channels truncate to
        // zero, such as (7,3,7), gives 0, which the tests below count as transparent.
        return uint16_t((c[0] >> 3) << 11 | (c[1] >> 2) << 5 | (c[2] >> 3));
    }
    int Luma(size_t i) const {
        const uint8_t* c = &palette[size_t(indices[i]) * 3];
        // Weights red, green and blue by 299, 587 and 114 thousandths with integer division, so
        // the result stays in 0..255 and can index a 256-entry histogram directly.
        return (c[0] * 299 + c[1] * 587 + c[2] * 114) / 1000;
    }
};

// Reads a PCX the way the game does: bounds from the header, run-length data from offset 128, the palette
// in the last 768 bytes, a scan line taken as exactly width bytes.
bool DecodePcx(std::span<const uint8_t> bytes, Decoded& out) {
    // Anything shorter than the 128-byte header plus the 768-byte palette is rejected before any
    // header word is read.
    if (bytes.size() < 128 + 768) return false;
    auto s16 = [&](size_t at) { return int(int16_t(bytes[at] | bytes[at + 1] << 8)); };
    // The header bounds are inclusive, so xmin 0 and xmax 639 give a width of 640.
    out.width = s16(8) - s16(4) + 1;
    out.height = s16(10) - s16(6) + 1;
    if (out.width <= 0 || out.height <= 0) return false;
    out.palette.assign(bytes.end() - 768, bytes.end());
    // The run-length data stops where the palette begins, and need is the full pixel count.
    size_t need = size_t(out.width) * size_t(out.height), end = bytes.size() - 768;
    out.indices.clear();
    out.indices.reserve(need);
    // The loop ends when either the data or the needed pixels run out, so trailing bytes after the
    // last pixel are ignored.
    for (size_t p = 128; p < end && out.indices.size() < need;) {
        uint8_t b = bytes[p++];
        // A byte up to and including 0xC0 is a literal index. A larger byte starts a run of b -
        // 0xC0 copies of the next byte: 0xC3 0x07 gives three pixels of index 7.
        if (b <= 0xC0) {
            out.indices.push_back(b);
        } else {
            // A run byte that is the last data byte has no value byte to repeat, so decoding
            // fails.
            if (p >= end) return false;
            uint8_t v = bytes[p++];
            for (int n = 0; n < b - 0xC0 && out.indices.size() < need; ++n) out.indices.push_back(v);
        }
    }
    // Data that runs out before width times height pixels fails here.
    return out.indices.size() == need;
}

// Archives are opened once for the whole program; every test only reads them.
kov::tStuff* OpenArchive(const std::string& name) {
    // The function-local map keeps each archive alive for the whole program. A failed open stays
    // null in the map and is tried again on the next call.
    static std::map<std::string, std::unique_ptr<kov::tStuff>> opened;
    auto& archive = opened[name];
    if (!archive) archive = kov::tStuff::Create(std::string(KOVRANT_DATA_DIR) + "/" + name);
    // EXPECT rather than ASSERT, so the caller still receives the null pointer and stops its own
    // test with ASSERT_TRUE.
    EXPECT_NE(archive, nullptr) << name << " missing: build the kovrant_data target first";
    return archive.get();
}

// Pads to two digits: 3 gives "03" and 11 gives "11".
std::string Two(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

struct PictureCase {
    std::string entry;
    int width, height;
    int contrast = 60; // least gap between the darkest and brightest hundredth of the pixels
};

// Yields 60 cases: 3 title, 11 numbered, 35 forge, 3 credits, 6 ending, the frame and the menu
// background. The credits names are not padded, so the first is "credits1.pcx".
std::vector<PictureCase> AllPictures() {
    std::vector<PictureCase> cases;
    for (int n = 0; n <= 2; ++n) cases.push_back({"title" + Two(n) + ".pcx", 640, 480});
    for (int n = 1; n <= 11; ++n) cases.push_back({Two(n) + ".pcx", 372, 260});
    for (int n = 0; n <= 34; ++n)
        cases.push_back({"kovf" + Two(n) + ".pcx", 320, 200, 40}); // opens in a dark forge
    for (int n = 1; n <= 3; ++n) cases.push_back({"credits" + std::to_string(n) + ".pcx", 640, 480});
    for (int n = 1; n <= 6; ++n) cases.push_back({"end" + Two(n) + ".pcx", 640, 480});
    cases.push_back({"frame.pcx", 640, 480});
    cases.push_back({"nt1.pcx", 640, 480});
    return cases;
}

class TitlePicture : public testing::TestWithParam<PictureCase> {};

TEST_P(TitlePicture, DecodesToItsSizeAndIsPainted) {
    const PictureCase& c = GetParam();
    auto* archive = OpenArchive("title.stuff");
    ASSERT_TRUE(archive);
    std::span<const uint8_t> bytes;
    ASSERT_TRUE(archive->Entry(c.entry, bytes));
    Decoded image;
    ASSERT_TRUE(DecodePcx(bytes, image));
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    // Indexed by the 5-6-5 word, so palette entries that differ only in dropped low bits count as
    // one colour.
    std::vector<bool> seen(65536);
    size_t colours = 0;
    std::array<size_t, 256> lumaCount{};
    for (size_t i = 0; i < image.indices.size(); ++i) {
        uint16_t word = image.Word(i);
        colours += !seen[word];
        seen[word] = true;
        ++lumaCount[size_t(image.Luma(i))];
    }
    EXPECT_GE(colours, 40u) << "too few colours for a painted picture";
    // Light and shade: the brightest hundredth stands well apart from the darkest hundredth, and
    // there is something bright (a moon, lettering, sparks) and something dark.
    auto percentile = [&](size_t part) {
        // Returns the first luma at which the running count exceeds part percent of the pixels.
        // For 640 by 480 pixels and part 1, want is 3072.
        size_t want = image.indices.size() * part / 100, running = 0;
        for (int l = 0; l < 256; ++l)
            if ((running += lumaCount[size_t(l)]) > want) return l;
        return 255;
    };
    EXPECT_GE(percentile(99) - percentile(1), c.contrast);
    // Scans down from 255 to the brightest luma present, and up from 0 to the darkest.
    int brightest = 255, darkest = 0;
    while (brightest > 0 && !lumaCount[size_t(brightest)]) --brightest;
    while (darkest < 255 && !lumaCount[size_t(darkest)]) ++darkest;
    EXPECT_GE(brightest, 150);
    EXPECT_LE(darkest, 60);
}

INSTANTIATE_TEST_SUITE_P(TitleData, TitlePicture, testing::ValuesIn(AllPictures()),
                         [](const testing::TestParamInfo<PictureCase>& info) {
                             std::string name = info.param.entry;
                             // Test names allow only letters, digits and underscores, so
                             // "title00.pcx" becomes "title00_pcx".
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

TEST(TitleData, FrameWindowIsTransparentAndTheBorderIsNot) {
    auto* archive = OpenArchive("title.stuff");
    ASSERT_TRUE(archive);
    std::span<const uint8_t> bytes;
    ASSERT_TRUE(archive->Entry("frame.pcx", bytes));
    Decoded frame;
    ASSERT_TRUE(DecodePcx(bytes, frame));
    // The loop below indexes with a fixed 640-pixel stride, so the width must match it.
    ASSERT_EQ(frame.width, 640);
    // ORing the three palette bytes of index 0 is zero only if all three are zero.
    EXPECT_EQ(frame.palette[0] | frame.palette[1] | frame.palette[2], 0) << "index 0 must be black";
    int windowMisses = 0, borderHoles = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            size_t i = size_t(y) * 640 + size_t(x);
            // The window covers x 133..504 and y 85..344, which is 372 by 260, the size of the
            // numbered story pictures.
            bool window = x >= 133 && x < 505 && y >= 85 && y < 345;
            // Inside the window the index itself must be 0. Outside it, any pixel whose packed
            // word is 0 counts as a hole, even a near-black palette entry that is not index 0.
            if (window)
                windowMisses += frame.indices[i] != 0;
            else
                borderHoles += frame.Word(i) == 0;
        }
    EXPECT_EQ(windowMisses, 0);
    EXPECT_EQ(borderHoles, 0);
}

// Pictures drawn colour-keyed (the menu background over black) must have no transparent holes.
TEST(TitleData, MenuBackgroundHasNoTransparentColour) {
    auto* archive = OpenArchive("title.stuff");
    ASSERT_TRUE(archive);
    std::span<const uint8_t> bytes;
    ASSERT_TRUE(archive->Entry("nt1.pcx", bytes));
    Decoded menu;
    ASSERT_TRUE(DecodePcx(bytes, menu));
    size_t holes = 0;
    for (size_t i = 0; i < menu.indices.size(); ++i) holes += menu.Word(i) == 0;
    EXPECT_EQ(holes, 0u);
    // The panel behind the menu lines (x 270.., y 310..445) is darker than the sky above it.
    auto meanLuma = [&](int x0, int y0, int x1, int y1) {
        long sum = 0, n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) sum += menu.Luma(size_t(y) * 640 + size_t(x));
        return double(sum) / double(n);
    };
    EXPECT_LT(meanLuma(270, 310, 460, 450), 60.0);
}

struct TextCase {
    std::string prefix;
    int pages;
    int lines;
};

TEST(TitleData, CaptionsHaveTheirLinesAndFitTheScreen) {
    auto* archive = OpenArchive("title.stuff");
    ASSERT_TRUE(archive);
    // Caption pages "01.txt" to "11.txt" have two lines each; "end01.txt" to "end06.txt" have
    // three.
    for (const TextCase& c : {TextCase{"", 11, 2}, TextCase{"end", 6, 3}}) {
        for (int n = 1; n <= c.pages; ++n) {
            std::string name = c.prefix + Two(n) + ".txt";
            SCOPED_TRACE(name);
            std::span<const uint8_t> bytes;
            ASSERT_TRUE(archive->Entry(name, bytes));
            std::istringstream text(std::string(bytes.begin(), bytes.end()));
            std::vector<std::string> lines;
            for (std::string line; std::getline(text, line);) {
                // Strips the carriage return from CRLF files so it neither fails the length check
                // nor leaves a line non-empty. A final newline adds no extra line, but a blank
                // line in the middle is counted and then fails the empty check.
                if (!line.empty() && line.back() == '\r') line.pop_back();
                lines.push_back(line);
            }
            ASSERT_EQ(int(lines.size()), c.lines);
            for (const std::string& line : lines) {
                EXPECT_FALSE(line.empty());
                EXPECT_LE(line.size(), 46u) << line;
            }
        }
    }
}

struct VspFrame {
    int width = 0, height = 0;
    std::vector<uint16_t> pixels;
};

// Expects "VSP" and 0x10, then frames back to back: a signed 32-bit little-endian width and
// height, followed by width times height little-endian 16-bit words. A bad signature returns no
// frames. The first non-positive or truncated frame ends the list, keeping the frames before it.
std::vector<VspFrame> DecodeVsp(std::span<const uint8_t> bytes) {
    std::vector<VspFrame> frames;
    if (bytes.size() < 4 || bytes[0] != 'V' || bytes[1] != 'S' || bytes[2] != 'P' || bytes[3] != 0x10)
        return frames;
    size_t p = 4;
    auto s32 = [&](size_t at) {
        // The top byte is widened to unsigned before the shift so that it never shifts into the
        // sign bit of int.
        return int32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24);
    };
    while (p + 8 <= bytes.size()) {
        VspFrame f{s32(p), s32(p + 4), {}};
        p += 8;
        // Clamping at zero keeps a negative size from wrapping into a huge count before the check
        // below rejects it.
        size_t count = size_t(std::max(0, f.width)) * size_t(std::max(0, f.height));
        if (f.width <= 0 || f.height <= 0 || p + count * 2 > bytes.size()) break;
        for (size_t i = 0; i < count; ++i, p += 2) f.pixels.push_back(uint16_t(bytes[p] | bytes[p + 1] << 8));
        frames.push_back(std::move(f));
    }
    return frames;
}

TEST(TitleData, SpinningSwordTurnsAndLoopsOverTheMenusEightFrames) {
    auto* archive = OpenArchive("graphics.stuff");
    ASSERT_TRUE(archive);
    std::span<const uint8_t> bytes;
    ASSERT_TRUE(archive->Entry("spinsword.vsp", bytes));
    std::vector<VspFrame> frames = DecodeVsp(bytes);
    ASSERT_EQ(frames.size(), 16u);
    std::vector<size_t> opaque;
    for (const VspFrame& f : frames) {
        EXPECT_EQ(f.width % 2, 0);
        EXPECT_GE(f.width, 60);
        EXPECT_LE(f.height, 40);
        opaque.push_back(
            size_t(std::count_if(f.pixels.begin(), f.pixels.end(), [](uint16_t w) { return w != 0; })));
        // Opaque means a non-zero word, and it must lie between a tenth and nine tenths of the
        // frame.
        EXPECT_GT(opaque.back(), f.pixels.size() / 10);
        EXPECT_LT(opaque.back(), f.pixels.size() * 9 / 10) << "the sword needs a transparent surround";
    }
    // Seen flat the sword covers clearly more than seen edge-on; a half turn looks the same, so the
    // menu's frames 0..7 loop without a jump.
    EXPECT_GT(opaque[0], opaque[4] * 3 / 2);
    // Each of frames 0..7 must equal the frame eight later, since that is the half-turn repeat.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(frames[size_t(i)].pixels, frames[size_t(i) + 8].pixels) << i;
    // Rules out a sword that never changes between neighbouring frames.
    EXPECT_NE(frames[1].pixels, frames[2].pixels);
}

TEST(TitleData, TextBoxIsOpaqueInsideItsBorder) {
    auto* archive = OpenArchive("graphics.stuff");
    ASSERT_TRUE(archive);
    std::span<const uint8_t> bytes;
    ASSERT_TRUE(archive->Entry("textbox.vsp", bytes));
    std::vector<VspFrame> frames = DecodeVsp(bytes);
    ASSERT_GE(frames.size(), 1u);
    const VspFrame& box = frames[0];
    ASSERT_EQ(box.width, 592);
    ASSERT_EQ(box.height, 140);
    size_t holes = 0;
    // Leaves a 12-pixel margin on every side of the 592 by 140 box: rows 12..127 and columns
    // 12..579 must have no zero words.
    for (int y = 12; y < 128; ++y)
        for (int x = 12; x < 580; ++x) holes += box.pixels[size_t(y) * 592 + size_t(x)] == 0;
    EXPECT_EQ(holes, 0u);
    // Compares a pixel in border row 2 with the centre pixel at row 70, both in centre column 296.
    EXPECT_NE(box.pixels[2 * 592 + 296], box.pixels[70 * 592 + 296])
        << "the border should differ from the inside";
}

} // namespace
