// The typed dialogue, the reader and book pages: how keys turn pages, skip, scroll and close them, and
// how talk entries and line counts come out. Every display runs in the real headless game, with keys from
// an input script and the virtual clock.
#include "gui/TextDisplays.h"
#include "render/Blit.h"
#include "render/SpriteCache.h"
#include "render/Sprites.h"
#include "support/GameHarness.h"
#include "writers/StuffWriter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kov {
namespace {

// What a display did, frame by frame.
struct Watch {
    // Counts every frame the display presented while the hook was installed.
    int frames = 0;
    int stepsWhenComplete = -1; // steps of the first page when it was first complete
    // The text position on that same first complete frame. Together with stepsWhenComplete it
    // tells whether the page was typed out or skipped.
    int positionWhenComplete = 0;
    // The virtual time of that first complete frame, recorded together with the steps and
    // position.
    uint32_t completeMs = 0;
    // The highest scroll offset seen on any frame. Reader cases that cannot scroll require it to
    // stay 0.
    int largestOffset = 0;
    // The kind from the last presented frame, so it still names the display after the display has
    // closed and Kind() reports None.
    TextDisplayKind kind = TextDisplayKind::None;
};

// Couples a harness running the given input script with a Watch that the displays' OnFrame hook
// fills. A test that sets its own OnFrame replaces this hook, and with it both the watch and the
// one-minute guard.
class DisplayRun {
public:
    // Pumping events before any display opens lets keys scripted at time 0 count as already held,
    // which the held-from-the-start cases depend on.
    explicit DisplayRun(const std::string& script) : harness(script) {
        // Keys the script holds from the start are down before the display opens.
        harness.game().PumpEvents();
        displays().OnFrame = [this](const TextDisplays& d) {
            ++watch.frames;
            watch.kind = d.Kind();
            watch.largestOffset = std::max(watch.largestOffset, d.ScrollOffset());
            // stepsWhenComplete starts at -1 and doubles as the not-yet-recorded flag, so only the
            // first complete frame is captured.
            if (d.PageComplete() && watch.stepsWhenComplete < 0) {
                watch.stepsWhenComplete = d.PageSteps();
                watch.positionWhenComplete = d.TextPosition();
                watch.completeMs = harness.Elapsed();
            }
            // A display that nothing closes would hold the test: give up after a virtual minute.
            if (harness.Elapsed() > 60000) harness.game().QuitRequested = true;
        };
    }
    TextDisplays& displays() { return *harness.game().Displays; }

    test::GameHarness harness;
    Watch watch;
};

// A long sentence that wraps over several lines of the box.
const std::string kLongText =
    "The forest road has been closed since the castle fell silent, and nobody in the town remembers who "
    "closed it. Bring me proof that you can look after yourself, and I shall tell the guard at the gate to "
    "let you pass. Until then, rest at the inn and listen to what the people of the town have to say.";

// Each case runs ShowTextCentred to its return and checks when it closed, whether the first page
// was typed or skipped, and how much text was reached.
TEST(TypedDialogue, KeysTurnSkipAndClosePages) {
    struct Case {
        const char* name;
        const char* script;
        std::string text;
        bool skips;          // the page completes by skipping, not by typing every character
        // closesAfter and closesBefore bound the virtual time at which ShowTextCentred returns: at
        // or after the first, strictly before the second.
        uint32_t closesAfter; // the display is still open at this time
        uint32_t closesBefore;
        bool wholeText; // every character was shown
    };
    const std::string shortText = "Welcome to Kovrant, traveller! The square is the heart of our town.";
    const Case cases[] = {
        {"one page waits for a key once typed", "2000 press SPACE\n", shortText, false, 2000, 2400, true},
        {"enter while typing ends after the page", "60 press ENTER\n", shortText, false, 0, 1200, true},
        {"enter while typing ends a longer text after its first page", "60 press ENTER\n", kLongText, false, 0,
         1500, false},
        {"space held from the start skips after five steps and waits for release",
         "0 down SPACE\n1500 up SPACE\n2500 press SPACE\n", shortText, true, 2500, 2900, true},
        {"ctrl held skips, then closes once pressed again", "0 down CTRL\n900 up CTRL\n1600 press CTRL\n",
         shortText, true, 1600, 2000, true},
        {"escape turns the page and closes the last", "1500 press ESC\n3000 press ESC\n", kLongText, false, 3000,
         3400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayRun run(c.script);
        run.displays().ShowTextCentred(c.text);
        // ShowTextCentred blocks until the display closes, so the elapsed time read here is the
        // closing time.
        const uint32_t closedAt = run.harness.Elapsed();
        EXPECT_FALSE(run.harness.game().QuitRequested) << "the display closed by itself";
        EXPECT_GE(closedAt, c.closesAfter);
        EXPECT_LT(closedAt, c.closesBefore);
        EXPECT_EQ(run.displays().Kind(), TextDisplayKind::None) << "closed";
        EXPECT_EQ(run.watch.kind, TextDisplayKind::Text);
        ASSERT_GE(run.watch.stepsWhenComplete, 0) << "a page was completed";
        // Typing shows three characters a step, so this is the position before completion, capped
        // at the text length, divided by three and rounded up. For the 67-character shortText with
        // the position at 68, min(67, 67) = 67, and (67 + 2) / 3 = 23 steps.
        const int typedSteps = (std::min<int>(int(c.text.size()), run.watch.positionWhenComplete - 1) + 2) / 3;
        if (c.skips) {
            // A skip must come after typing has run a while, yet before the full typed count is
            // reached.
            EXPECT_GE(run.watch.stepsWhenComplete, 6) << "at least six steps typed before the skip";
            EXPECT_LT(run.watch.stepsWhenComplete, typedSteps) << "the rest of the page came at once";
        } else {
            EXPECT_GE(run.watch.stepsWhenComplete, typedSteps) << "typed three characters a step";
        }
        // A position past the text's last character means the whole text was shown. Enter on
        // kLongText stops after the first page, so that case expects false.
        EXPECT_EQ(run.displays().TextPosition() > int(c.text.size()), c.wholeText);
    }
}

TEST(TypedDialogue, DrawsInsideTheBoxAtTheBottomAndRestoresTheEmptyBox) {
    DisplayRun run("1500 press SPACE\n");
    Game& game = run.harness.game();
    // With the back picture cleared to 0, any nonzero pixel outside the box comes from the
    // display.
    FillSprite(game.BackSprite, 0);
    std::vector<uint16_t> during;
    const TSprite& box = game.TextBoxImage;
    ASSERT_FALSE(box.Empty());
    // The box is centred on the 640-pixel width and sits with its bottom edge on row 480.
    const int boxX = 320 - box.Width / 2, boxY = 480 - box.Height;
    run.displays().OnFrame = [&](const TextDisplays&) {
        // Copies the picture on the first frame after 1 s, while the text is still open, since
        // Space closes it at 1.5 s.
        if (run.harness.Elapsed() > 1000 && during.empty()) during = game.BackSprite.Surface->pixels;
    };
    run.displays().ShowTextCentred("Hello there. Hello there.");
    // A full 640×480 copy proves that a frame was captured while the text was open.
    ASSERT_EQ(during.size(), size_t(640 * 480));
    auto at = [&](const std::vector<uint16_t>& pixels, int x, int y) { return pixels[size_t(y * 640 + x)]; };
    // The box sits centred at the bottom: its own pixels at its corners' insides.
    for (auto [bx, by] : {std::pair{2, 2}, {box.Width - 3, 2}, {2, box.Height - 3}, {box.Width - 3, box.Height - 3}})
        if (const uint16_t own = box.Surface->At(bx, by)) {
            EXPECT_EQ(at(during, boxX + bx, boxY + by), own);
        }
    // Text: pixels differing from the box within the first line's band, and none left of the margin.
    int inked = 0, outside = 0;
    // The band for the first line starts 20 rows into the box and is as tall as font glyph 65.
    for (int y = boxY + 20; y < boxY + 20 + game.GameFont[65].Height; ++y)
        for (int x = boxX; x < boxX + box.Width; ++x) {
            const uint16_t own = box.Surface->At(x - boxX, y - boxY);
            // A differing pixel left of the 17-pixel margin counts as outside. Anywhere else it
            // counts as ink.
            if (at(during, x, y) != (own ? own : 0)) (x < boxX + 17 ? outside : inked) += 1;
        }
    EXPECT_GT(inked, 50);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(at(during, 320, 100), 0) << "the picture above the box is left alone";
    // Closed: the empty box is shown again.
    for (int y = boxY + 20; y < boxY + 40; ++y)
        for (int x = boxX + 17; x < boxX + 200; ++x) {
            const uint16_t own = box.Surface->At(x - boxX, y - boxY);
            ASSERT_EQ(run.harness.Pixel(x, y), own) << x << "," << y;
        }
}

TEST(TypedDialogue, EndsWhenTheRunEndsAndStaysRecorded) {
    DisplayRun run("");
    int framesAtQuit = 0;
    run.displays().OnFrame = [&](const TextDisplays& d) {
        // Counts only frames on which the page is complete and ends the run on the 30th. That is
        // the only way ShowTextCentred returns here.
        if (d.PageComplete() && ++framesAtQuit == 30) run.harness.game().QuitRequested = true;
    };
    run.displays().ShowTextCentred("Nobody will close this one.");
    EXPECT_EQ(framesAtQuit, 30) << "it waited for a key until the run ended";
    EXPECT_EQ(run.displays().Kind(), TextDisplayKind::Text);
    // The kind and the text are kept after the run ends, so a final state dump can still report
    // them.
    EXPECT_EQ(run.displays().Text(), "Nobody will close this one.");
}

// ScrollLimit is above 0 only for texts longer than the reader shows. An offset equal to the limit
// means the end was reached.
TEST(ScrollingReader, ScrollsOnlyLongTextsAndClosesOnARelease) {
    struct Case {
        const char* name;
        const char* script;
        std::string text;
        bool canScroll;
        bool reachesEnd;
        uint32_t closesAfter, closesBefore;
    };
    // The short texts fit in three lines, while kLongText wraps further and so can scroll.
    const Case cases[] = {
        {"three lines or fewer cannot scroll; space after release closes", "0 down DOWN\n600 up DOWN\n900 press SPACE\n",
         "Sit, sit. The fire is warm.^Long ago the lord Ost kept the gate.", false, true, 900, 1100},
        {"space held from the opening does not close it", "0 down SPACE\n700 up SPACE\n1500 press SPACE\n",
         "Be careful out there.", false, true, 1500, 1700},
        {"enter closes at once", "400 press ENTER\n", kLongText, true, false, 400, 600},
        {"a tap does not close a long text before its end", "300 press SPACE\n3000 press ENTER\n", kLongText, true,
         false, 3000, 3200},
        {"holding space scrolls to the end and the release closes", "300 down SPACE\n2500 up SPACE\n", kLongText,
         true, true, 2500, 2700},
        {"down scrolls, up returns, space at the end closes",
         "0 down DOWN\n2000 up DOWN\n2100 down UP\n2400 up UP\n2500 down DOWN\n4000 up DOWN\n4200 press SPACE\n",
         kLongText, true, true, 4200, 4400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayRun run(c.script);
        run.displays().ShowScrollTextCentred(c.text);
        const uint32_t closedAt = run.harness.Elapsed();
        EXPECT_FALSE(run.harness.game().QuitRequested) << "the reader closed by itself";
        EXPECT_EQ(run.watch.kind, TextDisplayKind::Scroll);
        // The limit is read after closing, so it reflects the text the reader last held.
        EXPECT_EQ(run.displays().ScrollLimit() > 0, c.canScroll);
        if (!c.canScroll) {
            EXPECT_EQ(run.watch.largestOffset, 0);
        }
        EXPECT_EQ(run.displays().ScrollOffset() == run.displays().ScrollLimit(), c.reachesEnd);
        EXPECT_GE(closedAt, c.closesAfter);
        EXPECT_LT(closedAt, c.closesBefore);
        EXPECT_EQ(run.displays().Kind(), TextDisplayKind::None);
    }
}

TEST(BookPage, ShowsItsPictureUntilAFreshKey) {
    DisplayRun run("0 down SPACE\n400 up SPACE\n1000 press ESC\n");
    Game& game = run.harness.game();
    // ShowBookPage takes its picture and font by name, so the sprite cache is loaded from the
    // graphics archive first.
    game.SpriteCache = std::make_unique<titemlist>(game.OpenArchive(kGraphicsArchiveName));
    FillSprite(game.BackSprite, 0);
    uint16_t insidePicture = 0;
    run.displays().OnFrame = [&](const TextDisplays&) {
        // Samples one pixel inside the picture after 700 ms, once the held Space has been let go
        // at 400 ms. Because the back picture was cleared, any nonzero value there shows the
        // picture was drawn.
        if (run.harness.Elapsed() > 700 && !insidePicture) insidePicture = run.harness.Pixel(320, 170);
    };
    run.displays().ShowBookPage("You broke my wall!", "textbox", "gamefont", 24, 100, 1, 10);
    // Space was held from 0 ms to 400 ms without closing the page. Only the fresh Escape at 1000
    // ms closes it.
    EXPECT_GE(run.harness.Elapsed(), 1000u) << "the held space did not close it";
    EXPECT_NE(insidePicture, 0) << "the picture is drawn at its place";
    EXPECT_EQ(run.displays().Kind(), TextDisplayKind::None);
}

TEST(TalkEntries, ReadInMemoryFromTheDataArchive) {
    test::GameHarness harness;
    Game& game = harness.game();
    // The CRLF endings are stripped, '^' stays inside its entry, and the blank third line gives
    // entry 2 as an empty string.
    const std::string talk = "first line\r\nsecond^line\r\n\r\nfourth";
    // The data archive is built in memory from one file, so the lookup reads from the archive
    // rather than the disk.
    game.DataArchive = tStuff::FromMemory(
        writers::WriteStuff({{"people.talk", std::vector<uint8_t>(talk.begin(), talk.end())}}), "data.stuff");
    ASSERT_TRUE(game.DataArchive);
    struct Case {
        const char* file;
        int32_t entry;
        const char* expected;
    } cases[] = {
        {"people", 0, "first line"}, {"people", 1, "second^line"}, {"people", 2, ""}, {"people", 3, "fourth"},
        {"people", 4, ""},            {"people", 99, ""},           {"people", -1, ""}, {"nobody", 0, ""},
    };
    // Out-of-range entries, negative entries and a missing talk file all come back empty.
    for (const Case& c : cases)
        EXPECT_EQ(ReadTalkEntry(game, c.file, c.entry), c.expected) << c.file << " " << c.entry;
    // What map objects reach goes through the same reader.
    EXPECT_EQ(FetchTalkEntry(game, "people", 3), "fourth");
}

TEST(TalkEntries, CountLinesIsTheNumberOfWrappedLines) {
    Font font;
    // Glyphs of 1×1 make each character one pixel wide, so the width counts characters. For "ab
    // cd" at width 4, "ab cd" would need 5, so it splits into 2 lines.
    for (auto& glyph : font) CreateSprite(glyph, 1, 1, true);
    struct Case {
        const char* text;
        int width, lines;
    } cases[] = {
        {"", 10, 0},          {"ab", 10, 1},         {"ab cd", 4, 2},     {"ab cd ef", 4, 3},
        {"ab^cd", 10, 2},     {"abcdef gh", 4, 0},   {"ab cdefgh", 4, 1}, {"a b c d e f", 2, 6},
    };
    // Each case checks CountLines against the expected count for its text and width.
    for (const Case& c : cases) EXPECT_EQ(CountLines(c.text, c.width, font), c.lines) << c.text << " " << c.width;
}

TEST(TextDrawing, ForcedBreakStaysDrawnAsPartOfItsLine) {
    Font font;
    for (auto& glyph : font) {
        // With 2×2 glyphs, the characters of a line sit at x = 0, 2, 4, and the second line starts
        // at y = 2.
        CreateSprite(glyph, 2, 2, true);
        FillSprite(glyph, 0x1111);
    }
    // The '^' glyph gets its own value so the test can find it apart from the letters.
    FillSprite(font['^'], 0xF800);
    TSprite target;
    CreateSprite(target, 40, 10, true);
    const ClipRect clip{0, 0, 40, 10};
    // "ab^" is the first line (the mark ends it), "cd" the second.
    EXPECT_EQ(DrawWrapped("ab^cd", 0, 0, 40, 10, clip, font, target), 6);
    // x = 4 is the third slot of the first line, after 'a' at 0 and 'b' at 2.
    EXPECT_EQ(target.Surface->At(4, 0), 0xF800) << "the mark is drawn after ab";
    EXPECT_EQ(target.Surface->At(0, 2), 0x1111) << "cd starts the next line";
    // "cd" fills only x = 0 to 3 of the second line, so x = 4 there stays at its cleared value of
    // 0.
    EXPECT_EQ(target.Surface->At(4, 2), 0) << "and is two characters long";
}

} // namespace
} // namespace kov
