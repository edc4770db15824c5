// kovrant-tool run as a program: archives, picture conversions and its errors.
#include "ToolTestSupport.h"
#include "audio/Wave.h"
#include "io/Stuff.h"
#include "platform/Png.h"
#include "render/Colour.h"
#include "render/Images.h"
#include "writers/FlcWriter.h"
#include "writers/PcxWriter.h"
#include "writers/SoundFileWriter.h"
#include "writers/StuffWriter.h"
#include "writers/VspWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace kov {
namespace {

using tooltest::RunTool;
using tooltest::TempDir;

// ASSERT_TRUE only returns from this helper, so a failed write marks the test failed but lets the
// caller go on.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(writers::WriteFileBytes(path, bytes)) << path;
}

// Copies the text's characters as raw bytes, with no terminator added.
std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Uses EXPECT because ASSERT macros can only be used in functions returning void. On failure the
// test is marked failed and the vector is still returned.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(writers::ReadFileBytes(path, bytes)) << path;
    return bytes;
}

TEST(ToolArchive, PackListExtractRoundTrip) {
    TempDir dir;
    // The empty subfolder must be left out of the archive.
    std::filesystem::create_directories(dir.Path() / "in" / "skipped-folder");
    // A 32-character name is accepted. The error test below shows that 33 characters are refused.
    const std::string name32(32, 'n');
    // The files cover mixed case, a long run of one byte value, an empty file and the longest
    // accepted name.
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> files{
        {"B.txt", Bytes("bee\n")},
        {"a.pcx", std::vector<uint8_t>(1000, 0xC5)},
        {"empty", {}},
        {name32, Bytes("x")}};
    for (const auto& [name, bytes] : files) WriteBytes(dir / ("in/" + name), bytes);

    auto pack = RunTool(dir, {"pack", dir / "in", dir / "out.stuff"});
    ASSERT_EQ(pack.exitCode, 0) << pack.err;

    // The archive the game opens holds every file, sorted by name.
    auto archive = tStuff::Create(dir / "out.stuff");
    ASSERT_TRUE(archive);
    std::vector<std::string> names;
    for (const auto& e : archive->Directory()) names.push_back(e.name);
    // Names sort by byte value, so upper-case 'B' comes before lower-case 'a'.
    EXPECT_EQ(names, (std::vector<std::string>{"B.txt", "a.pcx", "empty", name32}));

    auto list = RunTool(dir, {"list", dir / "out.stuff"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    std::istringstream lines(list.out);
    std::string line;
    size_t row = 0;
    // Each output line is parsed as name, size and offset separated by whitespace, and must match
    // the archive directory row for row.
    while (std::getline(lines, line)) {
        ASSERT_LT(row, archive->Directory().size()) << line;
        const auto& e = archive->Directory()[row++];
        std::istringstream fields(line);
        std::string name;
        int size = -1, offset = -1;
        fields >> name >> size >> offset;
        EXPECT_EQ(name, e.name);
        EXPECT_EQ(size, e.size);
        EXPECT_EQ(offset, e.offset);
    }
    // No directory entry may be missing from the listing.
    EXPECT_EQ(row, files.size());

    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        // Entry names match regardless of case, as in the game.
        std::string asked = name;
        // Each char is cast to unsigned char first, because std::toupper on a negative char value
        // is undefined.
        for (char& c : asked) c = char(std::toupper(static_cast<unsigned char>(c)));
        // The extracted bytes must equal the original file, the empty one included.
        auto extract = RunTool(dir, {"extract", dir / "out.stuff", asked, dir / "copy"});
        ASSERT_EQ(extract.exitCode, 0) << extract.err;
        EXPECT_EQ(ReadBytes(dir / "copy"), bytes);
    }
}

// Every failure exits non-zero with one line on stderr naming the offending file or entry.
TEST(ToolErrors, BadInputFailsWithOneLineNamingIt) {
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "long");
    // A file with a 33-character name, placed in a folder to be packed.
    WriteBytes(dir / ("long/" + std::string(33, 'L')), Bytes("x"));
    // Bytes that do not form an archive header.
    WriteBytes(dir / "junk.stuff", Bytes("NotStuff and more bytes"));
    // A valid archive cut short by 10 bytes, so extracting big.bin must fail and name it.
    std::vector<uint8_t> truncated = writers::WriteStuff({{"big.bin", std::vector<uint8_t>(100, 1)}});
    truncated.resize(truncated.size() - 10);
    WriteBytes(dir / "cut.stuff", truncated);
    // A readable archive holding a text entry and a one-frame VSP, so '--frame 1' is out of range.
    WriteBytes(dir / "good.stuff",
               writers::WriteStuff({{"note.txt", Bytes("hello")},
                                    {"one.vsp", writers::WriteVsp({writers::Image16(2, 2, 5)})}}));
    WriteBytes(dir / "note.txt", Bytes("not a picture at all"));
    // Starts like a PNG signature but is not a PNG.
    WriteBytes(dir / "fake.png", Bytes("\x89PNG but not really"));
    // Holds only the first four bytes of a PCX header and nothing after them.
    WriteBytes(dir / "short.pcx", Bytes("\x0A\x05\x01\x08"));

    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    const std::string missing = dir / "missing.stuff";
    // Each case gives a command and the file, entry or path its error must name. They cover
    // missing and malformed archives, absent and truncated entries, unwritable output paths, an
    // over-long name, a missing input folder, inputs that are not pictures, and an output
    // extension frompng refuses.
    const std::vector<Case> cases{
        {{"list", missing}, "missing.stuff"},
        {{"list", dir / "junk.stuff"}, "junk.stuff"},
        {{"extract", missing, "a", dir / "o"}, "missing.stuff"},
        {{"extract", dir / "good.stuff", "absent.txt", dir / "o"}, "absent.txt"},
        {{"extract", dir / "cut.stuff", "big.bin", dir / "o"}, "big.bin"},
        {{"extract", dir / "good.stuff", "note.txt", dir / "no/such/folder/o"}, "no/such/folder/o"},
        {{"pack", dir / "long", dir / "o.stuff"}, std::string(33, 'L')},
        {{"pack", dir / "nofolder", dir / "o.stuff"}, "nofolder"},
        {{"topng", dir / "good.stuff:absent.vsp", dir / "o.png"}, "absent.vsp"},
        {{"topng", dir / "missing.stuff:a.vsp", dir / "o.png"}, "missing.stuff"},
        {{"topng", dir / "junk.stuff:a.vsp", dir / "o.png"}, "junk.stuff"},
        {{"topng", dir / "good.stuff:note.txt", dir / "o.png"}, "note.txt"},
        {{"topng", dir / "good.stuff:one.vsp", dir / "o.png", "--frame", "1"}, "one.vsp"},
        {{"topng", dir / "note.txt", dir / "o.png"}, "note.txt"},
        {{"topng", dir / "good.stuff:one.vsp", dir / "no/such/o.png"}, "no/such/o.png"},
        {{"topng", dir / "short.pcx", dir / "o.png"}, "short.pcx"},
        {{"frompng", dir / "fake.png", dir / "o.vsp"}, "fake.png"},
        {{"frompng", dir / "absent.png", dir / "o.pcx"}, "absent.png"},
        {{"frompng", dir / "fake.png", dir / "o.bmp"}, "o.bmp"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        const auto run = RunTool(dir, c.args);
        EXPECT_NE(run.exitCode, 0);
        // Exactly one newline on stderr, so the error is a single line.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        // Only the shared output names o and o.png are checked for leftovers.
        EXPECT_FALSE(std::filesystem::exists(dir / "o")) << "a failed command left output";
        EXPECT_FALSE(std::filesystem::exists(dir / "o.png")) << "a failed command left output";
    }
}

TEST(ToolPictures, VspFramesToPngAndBack) {
    TempDir dir;
    // Frame 0 is there so the archived file holds two frames. Frame 1, at 5x4, is what both
    // conversions must show.
    writers::Image16 first(3, 2), second(5, 4);
    // For i from 0 to 5 the words run from 0x21 to 0x5021, none of them 0.
    for (int i = 0; i < 6; ++i) first.pixels[size_t(i)] = uint16_t(0x1000 * i + 0x21); // never 0
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            second.At(x, y) = (x + y) % 3 ? uint16_t(0xF81F - x * 33 - y) : uint16_t(0);
    const auto vsp = writers::WriteVsp({first, second});
    WriteBytes(dir / "set.stuff", writers::WriteStuff({{"Hero.vsp", vsp}}));
    WriteBytes(dir / "loose.vsp", writers::WriteVsp({second}));

    // Frame 1 from the archive, frame 0 of a loose file: the same picture either way.
    ASSERT_EQ(RunTool(dir, {"topng", dir / "set.stuff:hero.vsp", dir / "a.png", "--frame", "1"}).exitCode, 0);
    ASSERT_EQ(RunTool(dir, {"topng", dir / "loose.vsp", dir / "b.png"}).exitCode, 0);
    for (const char* name : {"a.png", "b.png"}) {
        SCOPED_TRACE(name);
        int w = 0, h = 0;
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(png::ReadRgba(dir / name, w, h, pixels));
        ASSERT_EQ(w, 5);
        ASSERT_EQ(h, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                const uint16_t word = second.At(x, y);
                const uint32_t p = pixels[size_t(y * 5 + x)];
                // A word of 0 must become alpha 0. The colour bits of such pixels are not checked.
                if (!word) {
                    EXPECT_EQ(p >> 24, 0u) << "transparent at " << x << "," << y;
                    continue;
                }
                // Opaque words must expand exactly as Convert565To24 does.
                const Rgb24 c = Convert565To24(word);
                EXPECT_EQ(p, 0xFF000000u | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue);
            }
    }
    // Converting the PNG back must reproduce the one-frame VSP byte for byte. So alpha 0 maps back
    // to word 0, and every colour maps back to its original 565 word.
    auto back = RunTool(dir, {"frompng", dir / "a.png", dir / "back.vsp"});
    ASSERT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(ReadBytes(dir / "back.vsp"), writers::WriteVsp({second}));
}

TEST(ToolPictures, PngSheetCutIntoFramesAndOpaqueBlackStaysVisible) {
    TempDir dir;
    // A 4x2 RGBA sheet. Entries not set stay 0, which is fully transparent.
    std::vector<uint32_t> sheet(4 * 2);
    sheet[0] = 0xFF000000; // opaque black
    sheet[1] = 0x00FFFFFF; // transparent
    sheet[2] = 0xFFFF0000;
    sheet[5] = 0xFF00FF00;
    ASSERT_TRUE(png::WriteRgba(dir / "sheet.png", 4, 2, sheet.data(), 4));
    // '2x1' is the frame size in pixels, so the sheet splits into two frames across and two down,
    // read row by row.
    auto run = RunTool(dir, {"frompng", dir / "sheet.png", dir / "sheet.vsp", "--frames", "2x1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<TSprite> frames(8);
    auto archive = tStuff::FromMemory(writers::WriteStuff({{"s.vsp", ReadBytes(dir / "sheet.vsp")}}), "s");
    ASSERT_TRUE(archive);
    // There is room for 8 frames, and exactly the 4 cut frames must load.
    ASSERT_EQ(LoadVsp(*archive, frames.data(), 7, true, "s.vsp"), 4);
    // Pure black converts to word 0, so the converter must store opaque black as some other word.
    EXPECT_NE(frames[0].Surface->At(0, 0), 0) << "opaque black must not become transparent";
    EXPECT_EQ(frames[0].Surface->At(1, 0), 0);
    EXPECT_EQ(frames[1].Surface->At(0, 0), RGBTo565(255, 0, 0));
    // Frame 2 starts at the sheet's second row, so its pixel 1,0 is sheet pixel 5.
    EXPECT_EQ(frames[2].Surface->At(1, 0), RGBTo565(0, 255, 0));
    EXPECT_EQ(frames[3].Surface->At(0, 0), 0);
    // A 3-pixel frame width does not divide the 4-pixel sheet, so the cut is refused.
    EXPECT_NE(RunTool(dir, {"frompng", dir / "sheet.png", dir / "x.vsp", "--frames", "3x1"}).exitCode, 0);
}

TEST(ToolPictures, PcxToPngAndBackKeepsEveryPixel) {
    TempDir dir;
    struct Case {
        int width, height;
    };
    // An even and an odd width. frompng must mention "odd" on stderr exactly for the odd one.
    for (Case c : {Case{8, 5}, Case{33, 3}}) {
        SCOPED_TRACE(c.width);
        writers::Image8 image(c.width, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) image.At(x, y) = uint8_t((x * 7 + y * 50) % 40 + 190);
        for (int i = 0; i < 256; ++i) {
            // The products i*5 and i*11 wrap within a byte, which gives an irregular but fixed
            // palette.
            image.palette[size_t(i) * 3] = uint8_t(i * 5);
            image.palette[size_t(i) * 3 + 1] = uint8_t(i * 11);
            image.palette[size_t(i) * 3 + 2] = uint8_t(255 - i);
        }
        WriteBytes(dir / "pic.pcx", writers::WritePcx(image));
        WriteBytes(dir / "title.stuff", writers::WriteStuff({{"title01.pcx", writers::WritePcx(image)}}));
        // topng reads the picture from the archive under an upper-case name. The loose pic.pcx
        // serves as the reference.
        ASSERT_EQ(RunTool(dir, {"topng", dir / "title.stuff:TITLE01.PCX", dir / "pic.png"}).exitCode, 0);
        const auto back = RunTool(dir, {"frompng", dir / "pic.png", dir / "back.pcx"});
        ASSERT_EQ(back.exitCode, 0) << back.err;
        EXPECT_EQ(back.err.find("odd") != std::string::npos, c.width % 2 == 1) << back.err;

        TSprite original, roundTrip;
        ASSERT_TRUE(DecodePCX(ReadBytes(dir / "pic.pcx"), original, "pic.pcx", true, nullptr));
        ASSERT_TRUE(DecodePCX(ReadBytes(dir / "back.pcx"), roundTrip, "back.pcx", true, nullptr));
        ASSERT_EQ(roundTrip.Width, c.width);
        ASSERT_EQ(roundTrip.Height, c.height);
        // Compares decoded 565 words, not palette indices, so a different palette order after the
        // round trip still passes.
        EXPECT_EQ(roundTrip.Surface->pixels, original.Surface->pixels);
    }
}

// A film given to topng goes to the film converter: one PNG per frame, in the pictures' colours.
TEST(ToolPictures, FilmFramesBecomePngs) {
    TempDir dir;
    // A 4x2 film of three frames, each filled with its own index f+1.
    writers::FlcWriter film(4, 2);
    for (int f = 0; f < 3; ++f) {
        writers::Image8 frame(4, 2, uint8_t(f + 1));
        frame.palette[size_t(f + 1) * 3] = 255; // frame f is red in its own index
        // Frame 2 therefore uses index 3, coloured 255,0,200.
        frame.palette[size_t(f + 1) * 3 + 2] = uint8_t(f * 100);
        film.AddFrame(frame);
    }
    WriteBytes(dir / "Intro.FLC", film.Finish());
    const auto run = RunTool(dir, {"topng", dir / "Intro.FLC", dir / "frames"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> pngs;
    for (const auto& item : std::filesystem::directory_iterator(dir.Path() / "frames"))
        pngs.push_back(item.path().filename().string());
    // Relies on the file names sorting in frame order, so pngs[2] is the third frame.
    std::sort(pngs.begin(), pngs.end());
    ASSERT_GE(pngs.size(), 3u);
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(png::ReadRgba((dir.Path() / "frames" / pngs[2]).string(), w, h, pixels));
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 2);
    const uint32_t p = pixels[0];
    // Both sides go through RGBTo565, so the check tolerates the precision lost to 565 colours.
    EXPECT_EQ(RGBTo565(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)), RGBTo565(255, 0, 200))
        << std::hex << p;

    // A film that does not exist fails.
    EXPECT_NE(RunTool(dir, {"topng", dir / "absent.flc", dir / "frames2"}).exitCode, 0);
}

// topng knows a film by its magic word, not its name: FLC, FLI and Animator's cels under any name, loose or
// in an archive, become a folder of frames; a picture named like a film is still a picture.
TEST(ToolPictures, FilmsAreKnownByTheirContent) {
    TempDir dir;
    writers::FlcWriter film(4, 2);
    for (int f = 0; f < 3; ++f) film.AddFrame(writers::Image8(4, 2, uint8_t(f + 1)));
    const auto flc = film.Finish();
    // A copy of the FLC bytes, about to be changed.
    auto fli = flc;
    fli[4] = 0x11; // the same frames under FLI's magic word
    // Reads sample films from the test corpus. A missing file fails the test and returns an empty
    // vector.
    auto readCorpus = [](const char* name) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(writers::ReadFileBytes(std::string(KOVRANT_CORPUS_DIR) + "/flic/real/" + name, bytes)) << name;
        return bytes;
    };
    // Each name hides the content: a film stored as .dat, as .pcx, with no extension, as .vsp, and
    // as an archive entry.
    WriteBytes(dir / "intro.dat", flc);
    WriteBytes(dir / "film.pcx", fli);
    WriteBytes(dir / "ann2", readCorpus("ANN2.FLI"));
    WriteBytes(dir / "sun.vsp", readCorpus("SUN.CEL"));
    WriteBytes(dir / "films.stuff", writers::WriteStuff({{"opening.bin", flc}}));
    struct Case {
        std::string input;
        int width, height;
    };
    const Case cases[] = {{dir / "intro.dat", 4, 2},
                          {dir / "film.pcx", 4, 2},
                          {dir / "ann2", 320, 200},
                          {dir / "sun.vsp", 146, 140},
                          {dir / "films.stuff:OPENING.BIN", 4, 2}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const std::string frames = dir / ("frames" + std::to_string(n++));
        const auto run = RunTool(dir, {"topng", c.input, frames});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("frames"), std::string::npos) << run.out;
        int w = 0, h = 0;
        std::vector<uint32_t> pixels;
        // The first frame must appear as frame001.png, at the film's own size.
        ASSERT_TRUE(png::ReadRgba(frames + "/frame001.png", w, h, pixels));
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }

    // The other way round: a PCX picture named .flc is converted as a picture.
    writers::Image8 picture(2, 2, 7);
    // Every pixel is index 7, whose red byte sits at 7*3 = 21 in the palette.
    picture.palette[21] = 255;
    WriteBytes(dir / "still.flc", writers::WritePcx(picture));
    const auto run = RunTool(dir, {"topng", dir / "still.flc", dir / "still.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(png::ReadRgba(dir / "still.png", w, h, pixels));
    EXPECT_EQ(w, 2);
    // The expected colour is pure red after a trip through 565.
    const Rgb24 red = Convert565To24(RGBTo565(255, 0, 0));
    EXPECT_EQ(pixels[0], 0xFF000000u | uint32_t(red.red) << 16 | uint32_t(red.green) << 8 | red.blue);
}

// towav writes what the game plays: the same decoded samples as a plain PCM WAV, 8-bit for 8-bit files and
// 16-bit otherwise, from a loose file or an archive entry; a refused sound writes nothing and says why.
TEST(ToolSounds, TowavWritesThePcmTheGamePlaysOrTheRefusal) {
    TempDir dir;
    std::vector<float> signal;
    // 2000 samples of a sine wave at half amplitude.
    for (int i = 0; i < 2000; ++i) signal.push_back(0.5f * std::sin(float(i) * 0.03f));
    using writers::WavEncoding;
    // Three source encodings: IMA ADPCM mono, unsigned 8-bit stereo and float stereo, each at a
    // different rate.
    const auto adpcm = writers::WriteSoundFile({WavEncoding::ImaAdpcm, 1, 22050, false}, signal);
    const auto eight = writers::WriteSoundFile({WavEncoding::PcmU8, 2, 11025, true}, signal);
    const auto floats = writers::WriteSoundFile({WavEncoding::Float, 2, 44100, false}, signal);
    ASSERT_FALSE(adpcm.empty() || eight.empty() || floats.empty());
    WriteBytes(dir / "ima.wav", adpcm);
    WriteBytes(dir / "sounds.stuff", writers::WriteStuff({{"eight.wav", eight}, {"float.wav", floats}}));
    // The float file with its last 100 bytes removed.
    auto cut = floats;
    cut.resize(cut.size() - 100);
    WriteBytes(dir / "cut.wav", cut);
    WriteBytes(dir / "note.txt", Bytes("not a sound"));

    struct Played {
        std::string input;
        std::vector<uint8_t> original;
        int bits, channels;
    };
    // Each playable input with the bits and channels expected in the output. Only the 8-bit source
    // keeps 8 bits.
    const Played played[] = {{dir / "ima.wav", adpcm, 16, 1},
                             {dir / "sounds.stuff:EIGHT.WAV", eight, 8, 2},
                             {dir / "sounds.stuff:float.wav", floats, 16, 2}};
    for (const Played& p : played) {
        SCOPED_TRACE(p.input);
        // Removed first, so a file left by the previous case cannot pass for this one.
        std::filesystem::remove(dir / "out.wav");
        const auto run = RunTool(dir, {"towav", p.input, dir / "out.wav"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find(std::to_string(p.bits) + "-bit"), std::string::npos) << run.out;
        const auto written = ReadBytes(dir / "out.wav");
        ASSERT_GE(written.size(), 44u);
        // These offsets are WAV header fields: format tag 1 at 20, channel count at 22 and bits
        // per sample at 34.
        EXPECT_EQ(written[20] | written[21] << 8, 1) << "plain PCM";
        EXPECT_EQ(written[22], p.channels);
        EXPECT_EQ(written[34], p.bits);
        WaveData expected, back;
        std::string why;
        // Both files are decoded with the game's DecodeWave. Equal rate and samples show that
        // towav wrote what the game would play.
        ASSERT_EQ(DecodeWave(p.original, expected, why), WaveResult::Ok) << why;
        ASSERT_EQ(DecodeWave(written, back, why), WaveResult::Ok) << why;
        EXPECT_EQ(back.format.sampleRate, expected.format.sampleRate);
        EXPECT_EQ(back.samples, expected.samples);
    }

    struct Refused {
        std::vector<std::string> args;
        std::string named, reason;
    };
    // Each refusal must name the input or output and give a reason: a truncated file, no RIFF
    // header, an absent entry, an unwritable path, or a missing argument.
    const Refused refused[] = {
        {{"towav", dir / "cut.wav", dir / "o.wav"}, "cut.wav", "truncated"},
        {{"towav", dir / "note.txt", dir / "o.wav"}, "note.txt", "RIFF"},
        {{"towav", dir / "sounds.stuff:absent.wav", dir / "o.wav"}, "absent.wav", "no entry"},
        {{"towav", dir / "ima.wav", dir / "no/such/o.wav"}, "no/such/o.wav", "cannot write"},
        {{"towav", dir / "ima.wav"}, "usage", "towav"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.named);
        const auto run = RunTool(dir, r.args);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(r.named), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(r.reason), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "o.wav")) << "a refused sound left output";
    }
}

} // namespace
} // namespace kov
