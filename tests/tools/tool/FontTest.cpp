// The bitmap fonts rendered at build time, and their settings file.
#include "ToolTestSupport.h"
#include "pipeline/FontRenderer.h"
#include "pipeline/FontSettings.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kov::pipeline {
namespace {

// Absolute path of the TrueType file that every RenderFont test here loads at run time.
const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Each case pairs a code page byte with the code point Cp1252ToUnicode must return. A 0 marks
// codes the function leaves unmapped: bytes below 32, 127 and several bytes between 0x81 and 0x9D.
// Bytes from 0xA0 up map to the same value.
TEST(Cp1252, CodesMapToUnicode) {
    struct Case {
        int code;
        uint32_t unicode;
    };
    for (Case c :
         {Case{0, 0}, Case{31, 0}, Case{32, 32}, Case{65, 65}, Case{126, 126}, Case{127, 0},
          Case{0x80, 0x20AC}, Case{0x81, 0}, Case{0x8D, 0}, Case{0x8F, 0}, Case{0x90, 0}, Case{0x9D, 0},
          Case{0x92, 0x2019}, Case{0x9F, 0x0178}, Case{0xA0, 0xA0}, Case{0xE9, 0xE9}, Case{0xFF, 0xFF}})
        EXPECT_EQ(Cp1252ToUnicode(c.code), c.unicode) << "code " << c.code;
}

// Counts gathered by Inspect from one glyph frame. Ink is any non-zero word that differs from the
// outline word.
struct FontFacts {
    int inkPixels = 0, outlinePixels = 0, otherPixels = 0;
    // Set when an ink pixel lies in the frame's outermost row or column, which an outline drawn
    // all round the ink keeps from happening.
    bool inkOnEdge = false;
};

// Visits every pixel once. Word 0 is empty and is counted nowhere. A word equal to outline counts
// as outline, and any other word counts as ink.
FontFacts Inspect(const writers::Image16& frame, uint16_t outline) {
    FontFacts facts;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const uint16_t p = frame.At(x, y);
            if (!p) continue;
            if (p == outline)
                ++facts.outlinePixels;
            else
                ++facts.inkPixels;
            if (p != outline && (x == 0 || y == 0 || x == frame.width - 1 || y == frame.height - 1))
                facts.inkOnEdge = true;
        }
    return facts;
}

TEST(FontRenderer, OutlinedFontHas256FramesOfOneHeight) {
    // Size 14, with a gradient from 255,250,225 at the top to 236,184,72 at the foot, outlined in
    // 40,24,8. The checks below test the outline and both ends of the gradient.
    FontStyle style{"gamefont", kSans, 14, {255, 250, 225}, {236, 184, 72}, true, {40, 24, 8}};
    const auto frames = RenderFont(style);
    // There is one frame per code page byte, indexed by the byte itself.
    ASSERT_EQ(frames.size(), 256u);
    // Every frame must share the height of 'A', and that height must lie between the pixel size 14
    // and 24.
    const int height = frames['A'].height;
    EXPECT_GE(height, 14);
    EXPECT_LE(height, 24);
    // Outline pixels are recognised by this exact 565 word.
    const uint16_t outline = writers::Rgb565(40, 24, 8);
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const auto& frame = frames[size_t(code)];
        ASSERT_EQ(frame.height, height);
        ASSERT_EQ(frame.pixels.size(), size_t(frame.width) * size_t(frame.height));
        const FontFacts facts = Inspect(frame, outline);
        // Codes without a glyph, and '^', render as an empty frame one pixel wide.
        if (Cp1252ToUnicode(code) == 0 || code == '^') {
            EXPECT_EQ(frame.width, 1);
            EXPECT_EQ(facts.inkPixels + facts.outlinePixels, 0);
        } else if (code == ' ' || code == 0xA0) {
            // Both space codes keep an empty advance wider than two pixels.
            EXPECT_GT(frame.width, 2);
            EXPECT_EQ(facts.inkPixels + facts.outlinePixels, 0);
        } else if (code > ' ' && code < 127) {
            // Printable ASCII glyphs need both ink and outline, and their ink stays off the
            // border. Codes from 128 up are checked only for height and size.
            EXPECT_GT(facts.inkPixels, 0);
            EXPECT_GT(facts.outlinePixels, 0);
            EXPECT_FALSE(facts.inkOnEdge) << "the outline must surround the ink";
        }
    }
    // Wide letters are wider than narrow ones: the width is the advance, not a fixed cell.
    EXPECT_GT(frames['W'].width, frames['i'].width + 3);
    // The gradient: the top row of a capital takes the top colour, its foot the bottom colour.
    const auto& a = frames['H'];
    uint16_t topInk = 0, bottomInk = 0;
    // Scans down to the first row holding ink and stops there, so topInk is a colour from the
    // highest inked row.
    for (int y = 0; y < a.height && !topInk; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.At(x, y) && a.At(x, y) != outline) topInk = a.At(x, y);
    // The same scan from the bottom row upward finds the colour at the foot of the glyph.
    for (int y = a.height - 1; y >= 0 && !bottomInk; --y)
        for (int x = 0; x < a.width; ++x)
            if (a.At(x, y) && a.At(x, y) != outline) bottomInk = a.At(x, y);
    // The extreme rows must carry the exact end colours of the gradient, not a blend of them.
    EXPECT_EQ(topInk, writers::Rgb565(255, 250, 225));
    EXPECT_EQ(bottomInk, writers::Rgb565(236, 184, 72));
}

TEST(FontRenderer, PlainFontHasNoOutlineAndNeverUsesTheTransparentWord) {
    // Black ink would be the word 0, which draws as nothing; the renderer keeps it visible.
    FontStyle style{"dialogfont", kSans, 9, {0, 0, 0}, {0, 0, 0}, false, {}};
    const auto frames = RenderFont(style);
    ASSERT_EQ(frames.size(), 256u);
    int inked = 0;
    for (const auto& frame : frames)
        for (uint16_t p : frame.pixels)
            if (p) {
                // The only visible word allowed is 1.
                EXPECT_EQ(p, 1);
                ++inked;
            }
    // The ink counted over all 256 frames must be substantial, so this fails if the glyphs came
    // out empty.
    EXPECT_GT(inked, 500);
    // Size 9 must give a shorter frame than the size-14 outlined font.
    EXPECT_LT(frames['A'].height, 14);
    // Without an outline the ink reaches the frame's top or bottom row in some glyph.
    bool touches = false;
    for (const auto& frame : frames)
        for (int x = 0; x < frame.width; ++x)
            touches = touches || frame.At(x, 0) || frame.At(x, frame.height - 1);
    EXPECT_TRUE(touches);
}

TEST(FontRenderer, MissingFontFileIsNamed) {
    // The path cannot be opened, so RenderFont must throw a std::runtime_error whose text includes
    // the file name.
    FontStyle style{"gamefont", "/nonexistent/NoSuchFont.ttf", 12, {}, {}, true, {}};
    try {
        RenderFont(style);
        // Reached only if RenderFont returned without throwing.
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("NoSuchFont.ttf"), std::string::npos) << error.what();
    }
}

TEST(FontSettings, ReadsBlocksAndResolvesRelativeFiles) {
    tooltest::TempDir dir;
    // The text mixes whole-line comments, trailing comments after spaces or a tab, a '#' inside a
    // file name, blank lines, CRLF endings and '=' with or without spaces. The second block uses
    // 'colour' and 'outline = none'.
    std::ofstream(dir / "fonts.txt")
        << "# comment\n\n[gamefont]\nfile = /abs/Font.ttf  # big\nsize = 15\t# pixels\n"
           "top = 1 2 3\nbottom = 4 5 6\noutline = 7 8 9\n"
           "[small]\r\nfile = sub/Small#2.ttf\r\nsize=9\r\ncolour = 10 20 30\r\noutline = none\r\n";
    // Blocks come back in file order.
    const auto styles = ReadFontSettings(dir.Path() / "fonts.txt");
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(styles[0].name, "gamefont");
    // An absolute file path is kept as written, with its trailing comment removed.
    EXPECT_EQ(styles[0].fontFile, "/abs/Font.ttf");
    EXPECT_EQ(styles[0].pixelSize, 15);
    EXPECT_EQ(styles[0].top, (std::array<uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(styles[0].bottom, (std::array<uint8_t, 3>{4, 5, 6}));
    EXPECT_TRUE(styles[0].outlined);
    EXPECT_EQ(styles[0].outline, (std::array<uint8_t, 3>{7, 8, 9}));
    EXPECT_EQ(styles[1].name, "small");
    // A relative file is resolved against the settings file's folder. The '#' with no space before
    // it stays part of the name.
    EXPECT_EQ(styles[1].fontFile, (dir.Path() / "sub/Small#2.ttf").string());
    EXPECT_EQ(styles[1].pixelSize, 9);
    EXPECT_EQ(styles[1].top, (std::array<uint8_t, 3>{10, 20, 30}));
    // A single 'colour' key sets both ends of the gradient.
    EXPECT_EQ(styles[1].bottom, styles[1].top);
    // 'outline = none' turns the outline off.
    EXPECT_FALSE(styles[1].outlined);
}

TEST(FontSettings, MalformedSettingsNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* where;
    };
    // Each case is a settings text plus the fragment its error must contain. ':N:' is the line of
    // the fault: a key before any block, a size that is not a number, a size of 2, a colour with
    // two values or one above 255, an unknown colour word or key, a line with no '=', or an empty
    // block name. A block without a file key is reported as 'no file' instead of by line.
    for (Case c :
         {Case{"size = 12\n", ":1:"}, Case{"[a]\nfile = x.ttf\nsize = big\n", ":3:"},
          Case{"[a]\nfile = x.ttf\nsize = 2\n", ":3:"}, Case{"[a]\nfile = x.ttf\ntop = 1 2\n", ":3:"},
          Case{"[a]\nfile = x.ttf\ntop = 1 2 300\n", ":3:"},
          Case{"[a]\nfile = x.ttf\noutline = red\n", ":3:"}, Case{"[a]\nfile = x.ttf\nweight = 3\n", ":3:"},
          Case{"[a]\njust words\n", ":2:"}, Case{"[a]\nsize = 12\n", "no file"}, Case{"[]\n", ":1:"}}) {
        SCOPED_TRACE(c.text);
        // Each iteration's TempDir gets the same path. It is removed at the end of the loop body
        // and created empty again on the next pass.
        tooltest::TempDir dir;
        std::ofstream(dir / "fonts.txt") << c.text;
        try {
            ReadFontSettings(dir.Path() / "fonts.txt");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            const std::string what = error.what();
            // Every message must name the settings file as well as the place.
            EXPECT_NE(what.find("fonts.txt"), std::string::npos) << what;
            EXPECT_NE(what.find(c.where), std::string::npos) << what;
        }
    }
}

} // namespace
} // namespace kov::pipeline
