// Image lists and bitmap fonts: frame order and animation, overlays, copies, glyph tables and the text
// pictures GetString makes, all from VSP files in an in-memory item archive.
#include "gui/ImageList.h"
#include "gui/GuiTestUtil.h"
#include "render/Blit.h"
#include "render/Sprites.h"

#include <gtest/gtest.h>

namespace kov {
namespace {

using test::GuiArchive;
using test::VspOf;

// Which frame a draw put down: frames are solid, frame i of colour 0x100 + i.
int DrawnFrame(TImageList& list) {
    TSprite target;
    CreateSprite(target, 16, 16, true);
    list.DrawFrame(target, 0, false, 0);
    return int(target.Surface->At(0, 0)) - 0x100;
}

TEST(ImageList, DrawFrameCyclesThroughTheFrames) {
    struct Case {
        int frames;
        int draws;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {2, 3, {0, 1, 0}},
        {1, 3, {0, 0, 0}},
        {3, 7, {0, 1, 2, 0, 1, 2, 0}},
    };
    for (const Case& c : cases) {
        GuiArchive data({{"A.VSP", VspOf(c.frames, 4, 4)}});
        TImageList list;
        ASSERT_EQ(list.LoadVsp16(data.files, "a.vsp"), c.frames);
        std::vector<int> drawn;
        for (int i = 0; i < c.draws; ++i) drawn.push_back(DrawnFrame(list));
        EXPECT_EQ(drawn, c.expected) << c.frames << " frames";
    }
}

TEST(ImageList, CountsSizesAndRestartsAfterTheLastFrame) {
    GuiArchive data({{"A.VSP", VspOf(3, 5, 7)}});
    TImageList list;
    EXPECT_EQ(list.MaxWidth(), 0);
    EXPECT_EQ(list.Current(), nullptr);
    list.LoadVsp16(data.files, "art16\\A.VSP"); // a folder in the name finds the archive entry
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.MaxWidth(), 7);
    EXPECT_EQ(list.MaxHeight(), 7);
    EXPECT_EQ(list.FindEnd()->Width, 7);
    TSprite target;
    CreateSprite(target, 8, 8, true);
    list.DrawFrame(target, 0, false, 0);
    list.DrawFrame(target, 0, false, 0);
    EXPECT_EQ(list.CurrentIndex(), 2);
    ASSERT_NE(list.Current(), nullptr);
    EXPECT_EQ(list.Current()->Width, 7);
    list.DrawFrame(target, 0, false, 0);
    EXPECT_EQ(list.Current(), nullptr); // after the last frame: the next draw starts again
    list.DrawFrame(target, 0, false, 0);
    EXPECT_EQ(list.CurrentIndex(), 1);
    list.Delete(0);
    EXPECT_EQ(list.Count(), 2);
    list.DeleteAll();
    EXPECT_EQ(list.Count(), 0);
    list.DrawFrame(target, 0, false, 0); // an empty list draws nothing
}

TEST(ImageList, BadFilesAddNothing) {
    std::vector<uint8_t> truncated = VspOf(3, 4, 4);
    truncated.resize(truncated.size() - 5);
    GuiArchive data(
        {{"BAD.VSP", test::Text("PNG.junk")}, {"CUT.VSP", truncated}, {"MAGIC.VSP", VspOf(0, 1, 1)}});
    struct Case {
        const char* name;
        int frames;
    };
    for (const Case& c :
         {Case{"BAD.VSP", 0}, Case{"MISSING.VSP", 0}, Case{"CUT.VSP", 2}, Case{"MAGIC.VSP", 0}}) {
        TImageList list;
        EXPECT_EQ(list.LoadVsp16(data.files, c.name), c.frames) << c.name;
        EXPECT_EQ(list.Count(), c.frames) << c.name;
    }
}

TEST(ImageList, StartAndSpecReadOnFromTheOpenFile) {
    GuiArchive data({{"B.VSP", VspOf(5, 2, 2)}});
    TImageList first, second;
    VspStream file;
    ASSERT_TRUE(first.LoadVsp16Start(data.files, "B.VSP", 2, file));
    EXPECT_EQ(second.LoadVsp16Spec(file, 10), 3); // fewer at the end of the file
    EXPECT_EQ(first.Count(), 2);
    EXPECT_EQ(DrawnFrame(second), 2);
}

TEST(ImageList, OverlayAndDuplicate) {
    GuiArchive data({{"A.VSP", VspOf(2, 4, 4)}});
    TImageList empty;
    TSprite mark;
    CreateSprite(mark, 2, 2, true);
    FillSprite(mark, 0xF800);
    mark.Surface->At(1, 1) = 0; // transparent: the frame shows through
    empty.PutOverLay(mark);
    EXPECT_EQ(empty.Count(), 0);

    TImageList list;
    list.LoadVsp16(data.files, "A.VSP");
    auto copy = list.Duplicate();
    list.PutOverLay(mark);
    for (int i = 0; i < 2; ++i) {
        const Surface& s = *list.Frame(i).Surface;
        EXPECT_EQ(s.At(0, 0), 0xF800);
        EXPECT_EQ(s.At(1, 1), 0x100 + i);
        EXPECT_EQ(s.At(3, 3), 0x100 + i);
        // The copy has surfaces of its own: the overlay did not reach it.
        EXPECT_EQ(copy->Frame(i).Surface->At(0, 0), 0x100 + i);
        EXPECT_NE(copy->Frame(i).Surface, list.Frame(i).Surface);
    }
}

TEST(Font, LoadsGlyphsUpToItsSlots) {
    GuiArchive data({{"F.VSP", VspOf(96, 4, 9)}});
    TFont font(64);
    EXPECT_EQ(font.MaxWidth, 0);
    EXPECT_EQ(font.LoadVsp16(data.files, "F.VSP"), 64);
    EXPECT_EQ(font.MaxWidth, 4 + 63);
    EXPECT_EQ(font.MaxHeight, 9);
    EXPECT_EQ(font.GetSprite(63).Width, 67);
    EXPECT_TRUE(font.GetSprite(64).Empty());
    font.FirstChar = 32;
    EXPECT_EQ(font.GetChar('!')->Width, 5);
    EXPECT_EQ(font.GetChar(31), nullptr);
    EXPECT_EQ(font.GetChar(32 + 64), nullptr);
}

TEST(Font, GetStringLaysOutAGrid) {
    // Glyphs for 'A'..'D': 3 wide except 'B', 5 wide; all 4 high.
    std::vector<writers::Image16> glyphs = {test::Solid(3, 4, 0x11), test::Solid(5, 4, 0x22),
                                            test::Solid(3, 4, 0x33), test::Solid(3, 4, 0x44)};
    GuiArchive data({{"F.VSP", writers::WriteVsp(glyphs)}});
    TFont font(4);
    font.FirstChar = 'A';
    font.LoadVsp16(data.files, "F.VSP");
    struct Case {
        const char* text;
        int perLine;
        int width, height;
    };
    const Case cases[] = {
        {"ABCDABCDAB", 4, 4 * 5, 3 * 4}, // 10 characters, 4 a line: 3 rows, the last holds 2
        {"ABCD", 4, 4 * 5, 4},
        {"A", 10, 10 * 5, 4},
        {"ABC", 0, 5, 3 * 4}, // a line of at least one character
    };
    for (const Case& c : cases) {
        TSprite picture;
        font.GetString(c.text, picture, 0x7, c.perLine);
        EXPECT_EQ(picture.Width, c.width) << c.text;
        EXPECT_EQ(picture.Height, c.height) << c.text;
    }
    TSprite picture;
    font.GetString("ABCDABCDAB", picture, 0x7, 4);
    const Surface& s = *picture.Surface;
    EXPECT_EQ(s.At(0, 0), 0x11);
    EXPECT_EQ(s.At(5 + 4, 0), 0x22);     // 'B' fills its whole 5-wide cell
    EXPECT_EQ(s.At(2 * 5 + 3, 0), 0x7);  // 'C' is narrower than its cell: background beyond it
    EXPECT_EQ(s.At(1 * 5, 2 * 4), 0x22); // last row: "AB"
    EXPECT_EQ(s.At(2 * 5, 2 * 4), 0x7);  // and nothing after them
    TSprite untouched;
    font.GetString("", untouched, 0x7, 4);
    EXPECT_TRUE(untouched.Empty());
    font.GetString("?A", picture, 0x7, 2); // a character without a glyph leaves its cell empty
    EXPECT_EQ(picture.Surface->At(0, 0), 0x7);
    EXPECT_EQ(picture.Surface->At(5, 0), 0x11);
}

TEST(FontList, FindsFontsWithoutRegardToCase) {
    TFontList fonts;
    for (const char* name : {"Title", "BODY", "title"}) {
        auto font = std::make_unique<TFont>(1);
        font->Name = name;
        fonts.AddEnd(std::move(font));
    }
    EXPECT_EQ(fonts.FindFont("TITLE"), fonts.FindFont("title"));
    EXPECT_EQ(fonts.FindFont("tItLe")->Name, "Title"); // the first of two equal names
    EXPECT_EQ(fonts.FindFont("body")->Name, "BODY");
    EXPECT_EQ(fonts.FindFont("none"), nullptr);
    fonts.RemoveEnd();
    EXPECT_EQ(fonts.Count(), 2);
    EXPECT_EQ(fonts.FindEnd()->Name, "BODY");
}

} // namespace
} // namespace kov
