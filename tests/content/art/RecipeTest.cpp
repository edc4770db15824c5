// Recipes, captions and the conversions that keep transparency where it belongs.
#include "pipeline/art/Recipe.h"
#include "pipeline/art/PageText.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kov::art {
namespace {

// A palette with two names, sky and gold, is shared by every recipe in these tests.
Palette TestPalette() {
    Palette palette;
    palette.Set("sky", Rgb{20, 30, 90});
    palette.Set("gold", Rgb{230, 180, 60});
    return palette;
}

// Returns the message of the runtime_error PaintRecipe throws, or an empty string if the recipe
// paints. A recipe that is wrongly accepted then fails its case, because no expected text is found
// in an empty string.
std::string ErrorOf(const std::string& recipe) {
    try {
        PaintRecipe(recipe, "test.recipe", TestPalette());
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

TEST(Recipe, BadRecipesNameTheLineAndTheProblem) {
    struct Case {
        const char* recipe;
        const char* expected; // part of the message
    };
    const Case cases[] = {
        {"fill color=sky", "test.recipe:1: the recipe must start with 'picture"},
        {"picture title.stuff a.pcx 641 480", "even width"},
        {"picture title.stuff a.pcx 0 480", "test.recipe:1"},
        {"picture title.stuff a.pcx wide 480", "test.recipe:1"},
        {"picture title.stuff a.pcx 64 48\n\nsmudge x=1", "test.recipe:3: unknown command 'smudge'"},
        {"picture title.stuff a.pcx 64 48\nfill colour=sky", "test.recipe:2: fill: missing color="},
        {"picture title.stuff a.pcx 64 48\nfill color=sky extra=1",
         "test.recipe:2: fill: unknown argument extra="},
        {"picture title.stuff a.pcx 64 48\nfill color=teal", "unknown colour 'teal'"},
        {"picture title.stuff a.pcx 64 48\ncircle x=1 y=2 r=big color=sky", "r=big is not a number"},
        {"picture title.stuff a.pcx 64 48\ncircle x=1 y=2 r=3x color=sky", "r=3x is not a number"},
        {"picture title.stuff a.pcx 64 48\nfill sky", "'sky' is not a key=value argument"},
        {"picture title.stuff a.pcx 64 48\npoly points=\"1,1 2,2\" color=sky", "three points"},
        {"picture title.stuff a.pcx 64 48\ntext text=\"A\" size=10 y=0 fill=sky align=middle", "align="},
        {"picture title.stuff a.pcx 64 48\ntext text=\"A size=10", "unterminated quote"},
        {"picture title.stuff a.pcx 64 48\nfigure kind=dragon x=1 y=1 height=5 color=sky", "unknown figure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipe);
        EXPECT_NE(ErrorOf(c.recipe).find(c.expected), std::string::npos) << ErrorOf(c.recipe);
    }
}

TEST(Recipe, PaintsCommandsInOrderWithNamedAndHexColours) {
    // A '#' comment line and a "\r\n" ending are accepted. The header gives the archive, the
    // entry, the width and the height. Commands paint in order, and alpha=0.5 mixes the new colour
    // half and half with what is below.
    Picture p = PaintRecipe("# comment\n"
                            "picture title.stuff x.pcx 40 20\r\n"
                            "fill color=sky\n"
                            "rect x0=10 y0=0 x1=20 y1=20 color=#ff0000\n"
                            "rect x0=15 y0=0 x1=30 y1=20 color=gold alpha=0.5\n",
                            "t", TestPalette());
    EXPECT_EQ(p.archive, "title.stuff");
    EXPECT_EQ(p.entry, "x.pcx");
    ASSERT_EQ(p.canvas.Width(), 40);
    EXPECT_EQ(p.canvas.At(2, 5).b, 90);
    EXPECT_EQ(p.canvas.At(12, 5).r, 255);
    // Half gold over red gives green (180 + 0) / 2 = 90; half gold over sky gives red (230 + 20) /
    // 2 = 125.
    EXPECT_NEAR(p.canvas.At(17, 5).g, 90, 0.5f) << "half gold over red";
    EXPECT_NEAR(p.canvas.At(25, 5).r, 125, 0.5f) << "half gold over the sky";
}

TEST(Recipe, PaletteFileRejectsMalformedLines) {
    // Each palette line is a name followed by one #rrggbb value; comments and blank lines are
    // allowed, and anything else throws.
    EXPECT_NO_THROW(Palette::Parse("# c\nsky #102030\n\ngold #ffcc00\n", "p.txt"));
    for (const char* bad : {"sky", "sky #10203", "sky #102030 extra", "sky colour=#102030"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Palette::Parse(bad, "p.txt"), std::runtime_error);
    }
    Palette p = Palette::Parse("sky #102030\n", "p.txt");
    EXPECT_EQ(p.Resolve("sky").g, 0x20);
    EXPECT_EQ(p.Resolve("#010203").b, 3);
    // Resolve takes a palette name or a hex colour; an unknown name throws invalid_argument.
    EXPECT_THROW(p.Resolve("ground"), std::invalid_argument);
}

// Looks up the three palette bytes of the pixel's index and packs them into a 5-6-5 word, so pure
// black becomes 0.
uint16_t WordOf(const writers::Image8& image, int x, int y) {
    const uint8_t* c = &image.palette[size_t(image.At(x, y)) * 3];
    return writers::Rgb565(c[0], c[1], c[2]);
}

// Black paint outside a window must still come out visible; inside the window it must be index 0, black.
TEST(Recipe, OnlyWindowsBecomeTransparent) {
    // The gradient begins with black and near-black stops that 5-6-5 packing would reduce to zero,
    // and a black rectangle covers the top eight rows. Only the window may come out as 0.
    Picture p = PaintRecipe("picture title.stuff f.pcx 64 32\n"
                            "gradient colors=#000000,#040204,#ffffff bands=12\n"
                            "rect x0=0 y0=0 x1=64 y1=8 color=#000000\n"
                            "window x0=20 y0=10 x1=40 y1=20\n",
                            "t", TestPalette());
    writers::Image8 indexed = ToIndexed(p);
    writers::Image16 direct = To565(p);
    // Palette entry 0 must be pure black, since index 0 stands for see-through.
    EXPECT_EQ(indexed.palette[0] | indexed.palette[1] | indexed.palette[2], 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            bool window = x >= 20 && x < 40 && y >= 10 && y < 20;
            SCOPED_TRACE(testing::Message() << x << "," << y);
            if (window) {
                ASSERT_EQ(indexed.At(x, y), 0);
                ASSERT_EQ(direct.At(x, y), 0);
            } else {
                ASSERT_NE(WordOf(indexed, x, y), 0);
                ASSERT_NE(direct.At(x, y), 0);
            }
        }
    // Without windows, nothing at all is transparent, even pure black.
    Picture dark = PaintRecipe("picture title.stuff d.pcx 8 8\nfill color=#000000\n", "t", TestPalette());
    writers::Image8 darkIndexed = ToIndexed(dark);
    EXPECT_NE(WordOf(darkIndexed, 3, 3), 0);
}

TEST(PageText, PagesAreReadAndChecked) {
    // The text includes a comment line, trailing spaces, a "\r\n" ending and a blank line between
    // pages.
    const std::string good = "# story\n[01]\nFirst line  \r\nSecond line\n\n[02]\nA\nB\n";
    auto pages = ReadPages(good, "s.txt");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages["01"][0], "First line");
    // Trailing spaces and the blank line are dropped, and each stored line is written back ending
    // in "\r\n".
    EXPECT_EQ(PageEntryText(pages["01"]), "First line\r\nSecond line\r\n");
    // From these cases, CheckPages takes the first page, the page count, the exact number of lines
    // per page and the longest line allowed, here pages 01 to 02, two lines each, at most 46
    // characters.
    EXPECT_NO_THROW(CheckPages(pages, 1, 2, 2, 46, "s.txt"));

    struct Case {
        std::string text;
        int pageCount;
        const char* expected;
    };
    // Each case must throw runtime_error with the expected phrase: text before the first header, a
    // repeated page, a missing page, too few or too many lines, and a 47-character line.
    const Case cases[] = {
        {"stray\n[01]\na\nb\n", 1, "before the first"},
        {"[01]\na\nb\n[01]\nc\nd\n", 1, "repeated"},
        {"[01]\na\nb\n", 2, "[02] is missing"},
        {"[01]\na\n", 1, "needs 2 lines"},
        {"[01]\na\nb\nc\n", 1, "needs 2 lines"},
        {"[01]\na\n" + std::string(47, 'x') + "\n", 1, "longer than 46"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            CheckPages(ReadPages(c.text, "s.txt"), 1, c.pageCount, 2, 46, "s.txt");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
        }
    }
    // PageName pads the number with a zero to two digits, so 3 becomes "03" and 11 stays "11".
    EXPECT_EQ(PageName(3), "03");
    EXPECT_EQ(PageName(11), "11");
}

} // namespace
} // namespace kov::art
