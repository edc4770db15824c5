/*
 * Tests the PNG helpers. Write565 and WriteRgba save pixel buffers with a given pitch, and
 * ReadRgba loads any PNG as packed 0xAARRGGBB words, width by height. Files are also written
 * directly with libpng to cover colour types the helpers never produce. Damaged files check that
 * every read failure returns false with exactly one log line naming the file, and write failures
 * must log once and leave nothing on disk.
 */
#include "platform/Png.h"
#include "platform/Log.h"

#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <cstdio>

namespace kov::png {
namespace {

// Keeps the top 5, 6 and 5 bits of red, green and blue, so a pixel read back compares directly
// with the word written.
uint16_t To565(uint32_t argb) {
    return uint16_t(((argb >> 8) & 0xF800) | ((argb >> 5) & 0x07E0) | ((argb >> 3) & 0x001F));
}

TEST(Png, Every565ValueSurvivesARoundTrip) {
    test::ScratchDir dir;
    // 256 x 256 covers every 16-bit word; written with a wider pitch to check the row stepping.
    const int width = 256, height = 256, pitch = 260;
    // Gap words hold 0xDEAD, so reading them as pixels would break the check that pixel i holds
    // value i.
    std::vector<uint16_t> pixels(size_t(pitch) * height, 0xDEAD);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[size_t(y) * pitch + x] = uint16_t(y * 256 + x);
    ASSERT_TRUE(Write565(dir.File("all.png"), width, height, pixels.data(), pitch));
    int w = 0, h = 0;
    std::vector<uint32_t> read;
    ASSERT_TRUE(ReadRgba(dir.File("all.png"), w, h, read));
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    // Pixel i was written as word i (y * 256 + x), and it must read back opaque and return to i
    // after truncation.
    for (int i = 0; i < width * height; ++i) {
        ASSERT_EQ(read[size_t(i)] >> 24, 0xFFu) << i;
        ASSERT_EQ(To565(read[size_t(i)]), uint16_t(i)) << i;
    }
    // Full intensities become 255, not 248.
    EXPECT_EQ(read[0xFFFF], 0xFFFFFFFFu);
    EXPECT_EQ(read[0], 0xFF000000u);
}

TEST(Png, RgbaKeepsAlpha) {
    test::ScratchDir dir;
    const uint32_t pixels[] = {0x00000000, 0x80FF0000, 0xFF00FF00, 0x120000FF, 0xFFFFFFFF, 0x7F102030};
    // With width 2 and pitch 2, the six words fill three rows in order.
    ASSERT_TRUE(WriteRgba(dir.File("a.png"), 2, 3, pixels, 2));
    int w = 0, h = 0;
    std::vector<uint32_t> read;
    ASSERT_TRUE(ReadRgba(dir.File("a.png"), w, h, read));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 3);
    // Alpha comes back unchanged, including 0x00 and partial values.
    EXPECT_EQ(read, std::vector<uint32_t>(std::begin(pixels), std::end(pixels)));
}

// Files written by other programs come in every colour type; all must read as 0xAARRGGBB.
TEST(Png, OtherColourTypesExpandToRgba) {
    test::ScratchDir dir;
    struct Case {
        const char* name;
        int colorType, depth;
        std::vector<uint8_t> row; // one row of two pixels
        bool palette;
        std::vector<uint32_t> expected;
    };
    // In gray1, byte 0x40 holds bits 0 then 1, so black then white. Gray-alpha pairs come as gray
    // then alpha. 16-bit samples keep their high byte, so 0x1234 gives 0x12. In the palette case
    // only entry 0 gets an alpha, 0, so index 1 reads as opaque 0xFF0A0B0C and index 0 as
    // 0x00010203.
    const Case cases[] = {
        {"gray8", PNG_COLOR_TYPE_GRAY, 8, {0x00, 0x80}, false, {0xFF000000, 0xFF808080}},
        {"gray1", PNG_COLOR_TYPE_GRAY, 1, {0x40}, false, {0xFF000000, 0xFFFFFFFF}},
        {"grayalpha",
         PNG_COLOR_TYPE_GRAY_ALPHA,
         8,
         {0x10, 0x20, 0xF0, 0xFF},
         false,
         {0x20101010, 0xFFF0F0F0}},
        {"rgb16",
         PNG_COLOR_TYPE_RGB,
         16,
         {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0xFF, 0, 0, 0, 0},
         false,
         {0xFF12569A, 0xFFFF0000}},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, true, {0xFF0A0B0C, 0x00010203}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.File(std::string(c.name) + ".png");
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, f);
        // The image is 2 by 1, so the single row written is the whole image.
        png_set_IHDR(png, info, 2, 1, c.depth, c.colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        if (c.palette) {
            png_color colours[2] = {{1, 2, 3}, {10, 11, 12}};
            png_set_PLTE(png, info, colours, 2);
            png_byte alpha[1] = {0};
            png_set_tRNS(png, info, alpha, 1, nullptr);
        }
        png_write_info(png, info);
        std::vector<uint8_t> row = c.row;
        png_write_row(png, row.data());
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        std::fclose(f);

        int w = 0, h = 0;
        std::vector<uint32_t> read;
        ASSERT_TRUE(ReadRgba(path, w, h, read));
        EXPECT_EQ(w, 2);
        EXPECT_EQ(h, 1);
        EXPECT_EQ(read, c.expected);
    }
}

TEST(Png, BadFilesAreRefusedWithOneLogLine) {
    test::ScratchDir dir;
    const uint16_t pixels[16] = {};
    ASSERT_TRUE(Write565(dir.File("good.png"), 4, 4, pixels, 4));
    std::vector<uint8_t> good;
    {
        FILE* f = std::fopen(dir.File("good.png").c_str(), "rb");
        int c;
        while ((c = std::fgetc(f)) != EOF) good.push_back(uint8_t(c));
        std::fclose(f);
    }
    auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        FILE* f = std::fopen(dir.File(name).c_str(), "wb");
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return dir.File(name);
    };
    std::vector<uint8_t> hugeHeader = good;
    // 65536 x 65536: each side allowed by libpng, the whole far too big for us; with a valid checksum.
    for (size_t i = 16; i < 24; ++i) hugeHeader[i] = (i == 17 || i == 21) ? 1 : 0;
    // The chunk CRC covers the 17 bytes of chunk type and data starting at byte 12, and is stored
    // big-endian at bytes 29..32.
    uLong crc = crc32(0, hugeHeader.data() + 12, 17);
    for (int i = 0; i < 4; ++i) hugeHeader[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    std::vector<uint8_t> corrupt = good;
    // Scrambles the data but not the last 12 bytes, the IEND chunk, so the file still ends
    // properly and fails only when decoded.
    for (size_t i = 40; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5A;
    const std::pair<const char*, std::string> cases[] = {
        {"missing", dir.File("missing.png")},
        {"empty", write("empty.png", {})},
        {"not png", write("text.png", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'})},
        {"truncated",
         write("cut.png", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2)))},
        {"header only", write("head.png", std::vector<uint8_t>(good.begin(), good.begin() + 8))},
        {"huge", write("huge.png", hugeHeader)},
        {"corrupt", write("corrupt.png", corrupt)},
    };
    for (const auto& [what, path] : cases) {
        SCOPED_TRACE(what);
        std::vector<std::string> log;
        SetLogSink([&](const std::string& line) { log.push_back(line); });
        int w = -1, h = -1;
        std::vector<uint32_t> read;
        EXPECT_FALSE(ReadRgba(path, w, h, read));
        SetLogSink({});
        // Each failure must log exactly one line, and that line must name the file.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(path), std::string::npos) << log[0];
        if (std::string(what) == "huge") {
            EXPECT_NE(log[0].find("size"), std::string::npos) << log[0];
        }
    }
}

TEST(Png, WriteFailuresLeaveNoFile) {
    test::ScratchDir dir;
    const uint16_t pixels[4] = {};
    std::vector<std::string> log;
    SetLogSink([&](const std::string& line) { log.push_back(line); });
    // A missing folder, zero width and null pixels are each refused.
    EXPECT_FALSE(Write565(dir.File("no/folder/x.png"), 2, 2, pixels, 2));
    EXPECT_FALSE(Write565(dir.File("empty.png"), 0, 2, pixels, 2));
    EXPECT_FALSE(Write565(dir.File("null.png"), 2, 2, nullptr, 2));
    SetLogSink({});
    EXPECT_EQ(log.size(), 3u);
    // No failed write may leave a partial file behind.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

} // namespace
} // namespace kov::png
