/*
 * Tests the FLIC decoder tflc8to16 on films that FlcWriter builds in memory, on frames of
 * hand-made chunks, and on sample and malformed files from the corpus. Picture and Ramp make
 * repeatable 8-bit frames and palettes, Film encodes a run of them, and Shows compares every
 * decoded 16-bit pixel with its palette colour passed through RGBTo565. Each test steps a decoder
 * with DecodeNext and reads Frame, Colours, FrameNumber or SourcePosition; after the last frame
 * the ring frame brings back the first picture and decoding continues at frame 2. File and
 * in-memory sources are both exercised.
 */
#include "SoundTestSupport.h"

#include "render/Colour.h"
#include "render/Flc.h"
#include "writers/FlcWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kov {
namespace {

using writers::FlcChunkBytes;
using writers::FlcWriter;
using writers::Image8;

// Red is i+shift and blue i*7, both wrapping in uint8_t, green 255-i; colour 1 is (1, 254, 7),
// which the chunk tests rely on.
std::array<uint8_t, 768> Ramp(int shift = 0) {
    std::array<uint8_t, 768> palette{};
    for (int i = 0; i < 256; ++i) {
        palette[size_t(i) * 3 + 0] = uint8_t(i + shift);
        palette[size_t(i) * 3 + 1] = uint8_t(255 - i);
        palette[size_t(i) * 3 + 2] = uint8_t(i * 7);
    }
    return palette;
}

// A moving pattern with long runs, noise and gaps, so every packet kind of the encoders is used.
Image8 Picture(int w, int h, int t) {
    Image8 image(w, h);
    image.palette = Ramp();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Bands of colours 1..7 that shift with t give long runs; about one pixel in 23
            // becomes noise in 200..249, and on odd t a lower-right block turns 250, so that area
            // changes from frame to frame.
            uint8_t v = uint8_t((x / 9 + y / 5 + t) % 7 + 1);
            if ((x * 31 + y * 17 + t * 13) % 23 == 0) v = uint8_t(200 + (x + t) % 50);
            if (x > w - 40 && y > h / 2 && t % 2) v = 250;
            image.At(x, y) = v;
        }
    return image;
}

uint16_t ColourOf(const Image8& image, int x, int y) {
    // A palette index times three picks its RGB triple.
    const size_t i = size_t(image.At(x, y)) * 3;
    return RGBTo565(image.palette[i], image.palette[i + 1], image.palette[i + 2]);
}

::testing::AssertionResult Shows(const tflc& flc, const Image8& image) {
    // Stops at the first differing pixel and names it.
    const Surface& s = *flc.Frame().Surface;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (s.At(x, y) != ColourOf(image, x, y))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " differs";
    return ::testing::AssertionSuccess();
}

// Writes Picture for t = 0..frames-1; frame 0 is never word-delta coded, and the last frame
// switches to Ramp(3) so a palette change is encoded. pictures, if given, receives each image
// exactly as written.
std::vector<uint8_t> Film(int w, int h, int frames, bool wordDelta, std::vector<Image8>* pictures = nullptr) {
    FlcWriter writer(w, h);
    for (int t = 0; t < frames; ++t) {
        Image8 picture = Picture(w, h, t);
        if (t == frames - 1) picture.palette = Ramp(3); // a palette change on the way
        writer.AddFrame(picture, wordDelta && t > 0);
        if (pictures) pictures->push_back(picture);
    }
    return writer.Finish();
}

TEST(Flc, WrittenFilmsDecodeFrameByFrameAndLoopThroughTheRingFrame) {
    // Odd widths, a 301-wide and a 600-wide film, with line or word delta and with a file or
    // in-memory source.
    struct Case {
        int w, h;
        bool wordDelta, inMemory;
    } cases[] = {{64, 40, false, false},
                 {64, 40, false, true},
                 {67, 33, true, false},
                 {301, 20, true, true},
                 {600, 8, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.wordDelta ? " word" : " line") +
                     (c.inMemory ? " memory" : " file"));
        std::vector<Image8> pictures;
        auto flc = tflc8to16::FromBytes(Film(c.w, c.h, 5, c.wordDelta, &pictures), "film", c.inMemory);
        ASSERT_TRUE(flc);
        EXPECT_EQ(flc->FrameCount(), 5);
        for (int f = 0; f < 5; ++f) {
            flc->DecodeNext();
            EXPECT_TRUE(Shows(*flc, pictures[size_t(f)])) << "frame " << f + 1;
        }
        flc->DecodeNext(); // the ring frame brings back the first picture
        EXPECT_TRUE(Shows(*flc, pictures[0]));
        // FrameNumber reads 6 at the ring frame, then 2 after the restart.
        EXPECT_EQ(flc->FrameNumber(), 6);
        flc->DecodeNext(); // restart at frame 2
        EXPECT_EQ(flc->FrameNumber(), 2);
        EXPECT_TRUE(Shows(*flc, pictures[1]));
        // oframe2 is frame 2's offset in the file; the in-memory source counts positions 128
        // bytes, the FLIC header size, lower, so after restarting the read position must lie past
        // frame 2's start.
        const size_t frame2 = flc->Header().oframe2 - (c.inMemory ? 128 : 0);
        EXPECT_GT(flc->SourcePosition(), frame2);
        for (int f = 2; f < 5; ++f) flc->DecodeNext();
        EXPECT_TRUE(Shows(*flc, pictures[4]));
    }
}

// A film of one hand-made frame after a full first picture.
std::unique_ptr<tflc8to16> WithChunks(int w, int h, const std::vector<FlcChunkBytes>& chunks, Image8 first) {
    // Decodes the full first picture and then the raw frame, so the returned decoder shows the
    // chunks drawn over the first picture.
    FlcWriter writer(w, h);
    writer.AddFrame(first);
    writer.AddRawFrame(chunks);
    auto flc = tflc8to16::FromBytes(writer.Finish(false), "chunks", false);
    flc->DecodeNext();
    flc->DecodeNext();
    return flc;
}

// Little-endian, the byte order of FLIC fields.
void Put16(std::vector<uint8_t>& b, int v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

TEST(Flc, EveryChunkTypeDecodes) {
    // A 7x4 picture of colour 1; chunk types are the FLIC numbers: 11 a 64-level palette, 4 a
    // 256-level palette, 13 black, 16 a raw copy, 15 byte run, 12 line delta, 7 word delta, 18
    // postage stamp.
    Image8 first(7, 4, 1);
    first.palette = Ramp();
    {
        // 64-level colours: components times four.
        std::array<uint8_t, 768> six{};
        for (size_t i = 0; i < 768; ++i) six[i] = uint8_t((i % 64) * 4); // stored as i % 64
        auto flc = WithChunks(7, 4, {{11, writers::EncodeColor64(six)}}, first);
        EXPECT_EQ(flc->Palette()[4], 3 * 4) << "red of colour 1";
        // Colour 1 takes bytes 3 to 5 of six: 12, 16 and 20.
        EXPECT_EQ(flc->Colours()[1], RGBTo565(3 * 4, 4 * 4, 5 * 4));
        // Pixels already drawn keep their colour: a 16-bit frame does not follow palette changes.
        EXPECT_EQ(flc->Frame().Surface->At(0, 0), RGBTo565(1, 254, 7));
    }
    {
        // 256-level colours: skip 5, set 2; then skip 0, count 0 = all 256.
        std::vector<uint8_t> packets;
        Put16(packets, 1);
        packets.insert(packets.end(), {5, 2, 10, 20, 30, 40, 50, 60});
        auto flc = WithChunks(7, 4, {{4, packets}}, first);
        EXPECT_EQ(flc->Colours()[5], RGBTo565(10, 20, 30));
        EXPECT_EQ(flc->Colours()[6], RGBTo565(40, 50, 60));
        EXPECT_EQ(flc->Colours()[7], RGBTo565(7, 248, 49)) << "untouched";
        auto all = writers::EncodeColor256(Ramp(100));
        flc = WithChunks(7, 4, {{4, all}}, first);
        // Ramp(100) wraps: colour 255 has red 355 mod 256 = 99 and blue 1785 mod 256 = 249.
        EXPECT_EQ(flc->Colours()[255], RGBTo565(uint8_t(355), 0, uint8_t(255 * 7)));
        EXPECT_EQ(flc->Colours()[0], RGBTo565(100, 255, 0));
    }
    {
        auto flc = WithChunks(7, 4, {{13, {}}}, first);
        // The black chunk zeroes every pixel, although palette colour 0 here is (0, 255, 0).
        for (uint16_t p : flc->Frame().Surface->pixels) EXPECT_EQ(p, 0);
    }
    {
        Image8 copy(7, 4);
        // Each pixel holds its own index 0..27, so any misplaced byte shows.
        for (size_t i = 0; i < copy.pixels.size(); ++i) copy.pixels[i] = uint8_t(i);
        copy.palette = first.palette;
        auto flc = WithChunks(7, 4, {{16, writers::EncodeCopy(copy)}}, first);
        EXPECT_TRUE(Shows(*flc, copy));
    }
    {
        // Byte run: line 0 is a run of 7 x colour 9; the other lines copy literally.
        Image8 run(7, 4, 9);
        run.palette = first.palette;
        for (int x = 0; x < 7; ++x) run.At(x, 2) = uint8_t(x * 3);
        auto flc = WithChunks(7, 4, {{15, writers::EncodeByteRun(run)}}, first);
        EXPECT_TRUE(Shows(*flc, run));
    }
    {
        // Line delta: skip 1 line, 2 lines; line 1: skip 2, copy 2 (5, 6); line 2: skip 1, fill 3 x 8.
        std::vector<uint8_t> lc;
        Put16(lc, 1);
        Put16(lc, 2);
        lc.insert(lc.end(), {1, 2, 2, 5, 6, 1, 1, uint8_t(-3), 8});
        auto flc = WithChunks(7, 4, {{12, lc}}, first);
        const Surface& s = *flc->Frame().Surface;
        const uint16_t one = flc->Colours()[1];
        // Pixels outside the packets keep colour 1 from the first picture.
        EXPECT_EQ(s.At(1, 1), one);
        EXPECT_EQ(s.At(2, 1), flc->Colours()[5]);
        EXPECT_EQ(s.At(3, 1), flc->Colours()[6]);
        EXPECT_EQ(s.At(4, 1), one);
        EXPECT_EQ(s.At(0, 2), one);
        for (int x = 1; x <= 3; ++x) EXPECT_EQ(s.At(x, 2), flc->Colours()[8]);
        EXPECT_EQ(s.At(4, 2), one);
        EXPECT_EQ(s.At(1, 0), one);
    }
    {
        // Word delta on an odd width: skip one line, then a last pixel 77, one packet skipping 2 and
        // repeating the pair (3, 4) twice; the second line copies one pair at 0.
        std::vector<uint8_t> ss2;
        Put16(ss2, 2);
        Put16(ss2, 0xFFFF);      // skip 1 line
        Put16(ss2, 0x8000 | 77); // last pixel of the line
        Put16(ss2, 1);           // packets
        // Skip 2, then count -2: the pair (3, 4) written twice, filling x 2 to 5.
        ss2.insert(ss2.end(), {2, uint8_t(-2), 3, 4});
        Put16(ss2, 1);
        ss2.insert(ss2.end(), {0, 1, 20, 21});
        auto flc = WithChunks(7, 4, {{7, ss2}}, first);
        const Surface& s = *flc->Frame().Surface;
        const auto& c = flc->Colours();
        const uint16_t expected1[7] = {c[1], c[1], c[3], c[4], c[3], c[4], c[77]};
        const uint16_t expected2[7] = {c[20], c[21], c[1], c[1], c[1], c[1], c[1]};
        for (int x = 0; x < 7; ++x) {
            EXPECT_EQ(s.At(x, 0), c[1]);
            EXPECT_EQ(s.At(x, 1), expected1[x]) << x;
            EXPECT_EQ(s.At(x, 2), expected2[x]) << x;
        }
    }
    {
        // Unknown chunks (a postage stamp) are skipped; the chunk after them still decodes.
        auto flc = WithChunks(7, 4, {{18, std::vector<uint8_t>(31, 0xEE)}, {13, {}}}, first);
        EXPECT_EQ(flc->Frame().Surface->At(3, 3), 0);
    }
}

TEST(Flc, PrefixBlocksAreSkippedWithoutDrawing) {
    // The prefix's payload looks like a frame that would paint everything black if it were decoded.
    std::vector<uint8_t> blackFrame = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 13, 0};
    FlcWriter writer(16, 8);
    writer.AddPrefix(0xF100, blackFrame);
    const Image8 picture = Picture(16, 8, 0);
    writer.AddFrame(picture);
    writer.AddPrefix(0x1234, blackFrame); // an unknown block between frames too
    writer.AddFrame(Picture(16, 8, 1));
    for (bool memory : {false, true}) {
        auto flc = tflc8to16::FromBytes(writer.Finish(), "prefix", memory);
        ASSERT_TRUE(flc);
        flc->DecodeNext();
        EXPECT_EQ(flc->FrameNumber(), 1);
        EXPECT_TRUE(Shows(*flc, picture));
        flc->DecodeNext();
        EXPECT_TRUE(Shows(*flc, Picture(16, 8, 1)));
        flc->DecodeNext(); // ring frame
        EXPECT_TRUE(Shows(*flc, picture));
    }
}

TEST(Flc, NextFrameStretchesOntoTheTargetAndPresents) {
    FlcWriter writer(4, 2);
    Image8 picture(4, 2, 3);
    picture.palette = Ramp();
    picture.palette[0] = picture.palette[1] = picture.palette[2] =
        0; // colour 0 packs to the transparent word
    picture.At(0, 0) = 0;
    writer.AddFrame(picture);
    writer.AddFrame(picture);
    int presents = 0;
    // The callback counts presents; the first NextFrame with true must present once.
    auto flc = tflc8to16::FromBytes(writer.Finish(), "stretch", false, [&] { ++presents; });
    TSprite target;
    target.Width = 40;
    target.Height = 20;
    target.Surface = std::make_shared<Surface>(40, 20);
    std::fill(target.Surface->pixels.begin(), target.Surface->pixels.end(), uint16_t(0x1234));
    flc->NextFrame(target, true);
    EXPECT_EQ(presents, 1);
    // The 4x2 film is stretched tenfold onto 40x20: target (3,3) comes from source (0,0), colour
    // 0, and (35,15) from source (3,1).
    EXPECT_EQ(target.Surface->At(3, 3), 0x1234) << "colour key keeps the background";
    EXPECT_EQ(target.Surface->At(35, 15), ColourOf(picture, 3, 1));
    flc->NextFrame(target, false);
    EXPECT_EQ(target.Surface->At(3, 3), 0) << "without the key colour 0 is copied";
    EXPECT_EQ(flc->FrameNumber(), 2);
}

TEST(Flc, TruncatedAndHostileFilesStopCleanly) {
    const auto whole = Film(40, 30, 4, true);
    // Cuts every 37 bytes: data shorter than the 128-byte header must be refused, anything longer
    // must load and be stepped 12 times, past the ring frame.
    for (size_t cut = 0; cut < whole.size(); cut += 37) {
        std::vector<uint8_t> part(whole.begin(), whole.begin() + ptrdiff_t(cut));
        for (bool memory : {false, true}) {
            auto flc = tflc8to16::FromBytes(part, "cut", memory);
            if (cut < 128) {
                EXPECT_FALSE(flc);
                continue;
            }
            ASSERT_TRUE(flc);
            for (int i = 0; i < 12; ++i) flc->DecodeNext();
        }
    }
    // Chunk and frame sizes that lie: bigger than the data, smaller than a header, zero.
    for (uint32_t lie : {0u, 3u, 7u, 0xFFFFFFFFu, 0x7FFFFFFFu}) {
        // Offset 128 holds the first frame's size field and 128+16 the size of its first chunk,
        // after the 16-byte frame header.
        for (size_t at : {size_t(128), size_t(128 + 16)}) {
            auto bad = whole;
            for (int i = 0; i < 4; ++i) bad[at + size_t(i)] = uint8_t(lie >> (8 * i));
            auto flc = tflc8to16::FromBytes(bad, "liar", false);
            ASSERT_TRUE(flc);
            for (int i = 0; i < 12; ++i) flc->DecodeNext();
        }
    }
    test::LogCatcher log;
    auto wrong = whole;
    // Byte 4 begins the file-type magic; with 0x34 there FromBytes must refuse the data.
    wrong[4] = 0x34;
    EXPECT_FALSE(tflc8to16::FromBytes(wrong, "notflc.flc", false));
    EXPECT_FALSE(tflc8to16::Create("/nonexistent/none.flc", false));
    // One log line per refusal, the first naming the file.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find("notflc.flc"), std::string::npos);
}

std::vector<uint8_t> Corpus(const std::string& name) {
    std::vector<uint8_t> bytes;
    writers::ReadFileBytes(std::string(KOVRANT_CORPUS_DIR "/flic/") + name, bytes);
    return bytes;
}

size_t DistinctColours(const tflc& flc) {
    // One flag for every possible 16-bit value.
    std::vector<bool> seen(65536);
    size_t n = 0;
    for (uint16_t p : flc.Frame().Surface->pixels)
        if (!seen[p]) seen[p] = true, ++n;
    return n;
}

uint64_t Hash(const tflc& flc) {
    // FNV-1a over the 16-bit pixels, giving one number per frame to compare passes with.
    uint64_t h = 1469598103934665603ull;
    for (uint16_t p : flc.Frame().Surface->pixels) h = (h ^ p) * 1099511628211ull;
    return h;
}

TEST(Flc, RealFilesFromOtherToolsPlayAndLoop) {
    struct Case {
        const char* file;
        int frames, width, height;
        size_t minColours; // a real picture, not a blank frame
    } cases[] = {
        {"real/2422.flc", 27, 320, 200, 2},   {"real/a.fli", 0, 320, 200, 8},
        {"real/hopper.fli", 1, 128, 128, 16}, {"real/ANN2.FLI", 19, 320, 200, 2},
        {"real/SUN.CEL", 0, 0, 0, 2},         {"real/CLIPTEXT.CEL", 0, 0, 0, 2},
        {"real/APWCOL.CEL", 0, 0, 0, 2},      {"real/L-BULLET.CEL", 0, 0, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto bytes = Corpus(c.file);
        ASSERT_FALSE(bytes.empty());
        auto flc = tflc8to16::FromBytes(bytes, c.file, false);
        ASSERT_TRUE(flc);
        // A frames, width or height of 0 means that value is not checked.
        if (c.frames) {
            EXPECT_EQ(flc->FrameCount(), c.frames);
        }
        if (c.width) {
            EXPECT_EQ(flc->Header().width, c.width);
        }
        if (c.height) {
            EXPECT_EQ(flc->Header().height, c.height);
        }
        // First pass, the ring frame, then the second pass must show the same pictures.
        const int n = flc->FrameCount();
        std::vector<uint64_t> firstPass;
        size_t most = 0;
        for (int f = 1; f <= n; ++f) {
            flc->DecodeNext();
            firstPass.push_back(Hash(*flc));
            // Only frames 1, 17, 33, ... and the last are counted.
            if (f % 16 == 1 || f == n) most = std::max(most, DistinctColours(*flc));
        }
        EXPECT_GE(most, c.minColours);
        // This step is the ring frame; frames 2..n that follow must hash as in the first pass.
        flc->DecodeNext();
        for (int f = 2; f <= n; ++f) {
            flc->DecodeNext();
            EXPECT_EQ(Hash(*flc), firstPass[size_t(f - 1)]) << "frame " << f;
        }
        // The memory source shows the same pictures.
        auto inMemory = tflc8to16::FromBytes(bytes, c.file, true);
        ASSERT_TRUE(inMemory);
        for (int f = 1; f <= n; ++f) inMemory->DecodeNext();
        if (n > 0) {
            // After n steps the memory source must show the same last picture as the file source.
            EXPECT_EQ(Hash(*inMemory), firstPass.back());
        }
    }
    // Zero frames of size 0 x 0: loads, and stepping it does nothing harmful.
    auto empty = tflc8to16::FromBytes(Corpus("real/TEST.CEL"), "TEST.CEL", false);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->FrameCount(), 0);
    TSprite target;
    target.Width = target.Height = 8;
    target.Surface = std::make_shared<Surface>(8, 8);
    // Three NextFrame calls on an 8x8 target with nothing to decode.
    for (int i = 0; i < 3; ++i) empty->NextFrame(target, false);
}

TEST(Flc, HostileCorpusFilesNeverReadPastTheirData) {
    for (const auto& entry : std::filesystem::directory_iterator(KOVRANT_CORPUS_DIR "/flic/malformed")) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(writers::ReadFileBytes(entry.path().string(), bytes));
        for (bool memory : {false, true}) {
            auto flc = tflc8to16::FromBytes(bytes, entry.path().filename().string(), memory);
            if (!flc) continue; // refused with a log line
            // Frame count plus two reaches past the ring frame, capped at 40 steps.
            for (int f = 0; f < std::min(flc->FrameCount() + 2, 40); ++f) flc->DecodeNext();
            // The read position must never pass the end of the data.
            EXPECT_LE(flc->SourcePosition(), bytes.size());
        }
    }
}

} // namespace
} // namespace kov
