// The screen core and the description-file loader: expressions, lexical rules and sections, scrolling
// in and out, clicks on nothing, the exit key and button, and how held controller inputs repeat.
#include "gui/Buttons.h"
#include "gui/Gui.h"
#include "gui/GuiLoader.h"
#include "gui/GuiTestUtil.h"
#include "gui/TextWidgets.h"

#include <gtest/gtest.h>

namespace kov {
namespace {

using test::ScreenRun;
using test::VspOf;

const std::vector<writers::StuffFile> kPictures = {
    {"B40.VSP", VspOf(1, 40, 20)},                               // one 40 x 20 frame
    {"PANEL.VSP", VspOf(1, 200, 100, 0x200)},                    // 200 x 100
    {"TWO.VSP", VspOf(2, 10, 10, 0x300)},                        // 10 and 11 wide
    {"CUR.VSP", writers::WriteVsp({test::Solid(4, 4, 0xFFFF)})}, // the pointer
    {"SIX.VSP", VspOf(6, 8, 8, 0x400)},                          // for MAKEBUTTONIMAGES
    {"FONT.VSP", VspOf(4, 8, 16, 0x500)},
};

TEST(GuiExpression, EvaluatesLeftToRightWithoutPrecedence) {
    ScreenRun run("[TEST]\n[BUTTON]\nNAME=PANEL\nBEFORECLICKVSP=\"PANEL.VSP\"\n[END]\nCOUNT=3\n[END]\n",
                  kPictures);
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    };
    const Case cases[] = {
        {"TRUE", 1},
        {"FALSE", 0},
        {"", 0},
        {"2+3*4", 20},
        {"10+20/2", 15},
        {"-5", -5},
        {"5*-3", -3},
        {"7/-2", 5}, // the empty term after "/" is 0: the division leaves 7, then 2 is subtracted
        {"-7/2", -3},
        {"WIDTHOF(PANEL)-10", 190},
        {"HEIGHTOF(PANEL)/4", 25},
        {"WIDTHOF(NOBODY)+1", 1},
        {"SQRT(4)", 0},
        {"OS_SCROLLLEFT+OS_SCROLLBOTTOM*OS_BLIT", 12},
        {"COUNT*2", 6},
        {"5/0", 5},
        {"2147483647+1", INT32_MIN},
        {"12 ", std::nullopt},
        {"1X", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        std::string word;
        EXPECT_EQ(EvaluateGuiExpression(c.text, run.gui.get(), &word), c.value) << c.text;
    }
    std::string word;
    EXPECT_FALSE(EvaluateGuiExpression("4+ABC*2", run.gui.get(), &word));
    EXPECT_EQ(word, "ABC");
}

TEST(GuiLexical, CleansLines) {
    struct Case {
        const char* line;
        const char* clean;
    };
    const Case cases[] = {
        {"top=5 ; a comment", "TOP=5 "},
        {"Text=\"Hello, World!\"\r", "TEXT=\"HELLO, WORLD!\""},
        {"\tLEFT=1&2?3{4}|5~", "LEFT=12345"},
        {"NAME='a|b'c|d", "NAME=A|BCD"}, // apostrophes protect a stretch
        {"TEXT=\"caf\xc3\xa9\"", "TEXT=\"CAF\""},
    };
    for (const Case& c : cases) EXPECT_EQ(CleanGuiLine(c.line), c.clean) << c.line;
}

TEST(GuiLoader, ReadsSectionsKeysAndVariables) {
    const std::string file = R"(; two screens in one file
[OTHER]
[BUTTON]
NAME=WRONG
[END]
[END]
[TEST]
TITLE="Welcome"
COUNT=3
X=COUNT*2
BODY=MAKEFONTVSP("FONT.VSP",65,4)
DEFAULTACTIVE="LATER"
EXITKEY=27
SAVEBACKGROUND=FALSE
CURSORVSP="CUR.VSP"
[]
[BUTTON]
NAME=HIDDEN
[END]
[]
[COMMENT]
NAME=ALSO HIDDEN
[ENDCOMMENT]
[BUTTON]
NAME=PANEL
BEFORECLICKVSP="TWO.VSP"
BEFORECLICKVSP="B40.VSP"
TOP = 5
LEFT=WIDTHOF(PANEL)+X
ENABLED=TRUE
JOYB=3 ; a blank before the comment
[END]
[BUTTON]
NAME=MADE
MAKEBUTTONIMAGES("SIX.VSP",2,1,5)
[END]
[TEXTBOX]
NAME=CAPTION
FONT=BODY
TEXT="ABBA"
TEXTON=TRUE
NCHARS=2
[END]
[BUTTONLIST]
NAME=LATER
[END]
DEFAULTACTIVE="LATER"
[END]
[BUTTON]
NAME=AFTER THE END
[END]
)";
    ScreenRun run(file, kPictures);
    TGUI& gui = *run;
    std::vector<std::string> names;
    for (const auto& object : gui.Objects()) names.push_back(object->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"TITLE", "COUNT", "X", "PANEL", "MADE", "CAPTION", "LATER"}));
    EXPECT_EQ(run.Object<TString>("title").value, "WELCOME");
    EXPECT_EQ(run.Object<TInteger>("X").Value(), 6);
    EXPECT_EQ(gui.ExitKey, 27);
    EXPECT_FALSE(gui.SaveBackground);
    ASSERT_TRUE(gui.Cursor);
    EXPECT_EQ(gui.Cursor->Count(), 1);
    EXPECT_EQ(gui.ActiveObject, &run.Object<TButtonList>("LATER")); // the first DEFAULTACTIVE saw nothing

    auto& panel = run.Object<TButton>("PANEL");
    ASSERT_TRUE(panel.BeforeClick);
    EXPECT_EQ(panel.BeforeClick->Count(), 3); // both files, the first file first
    EXPECT_EQ(panel.BeforeClick->Frame(0).Width, 10);
    EXPECT_EQ(panel.BeforeClick->Frame(2).Width, 40);
    EXPECT_EQ(panel.Top, 0);      // blanks around "=" make another key
    EXPECT_EQ(panel.Left, 0 + 6); // WIDTHOF sees the object only once it is added
    EXPECT_EQ(panel.JoyB, 0);     // "3 " is not a number: the key is left out
    EXPECT_TRUE(panel.Enabled);
    EXPECT_EQ(panel.StartupState, OS_BLIT);

    auto& made = run.Object<TButton>("MADE");
    ASSERT_TRUE(made.BeforeClick && made.Slide && made.Click);
    EXPECT_EQ(made.BeforeClick->Count(), 1);
    EXPECT_EQ(made.Slide->Count(), 1);
    EXPECT_EQ(made.Click->Count(), 3);
    EXPECT_EQ(made.Slide->Frame(0).Width, 9);

    TFont* font = gui.Fonts.FindFont("body");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->FirstChar, 65);
    auto& caption = run.Object<TTextBox>("CAPTION");
    EXPECT_EQ(caption.Font, font);
    EXPECT_EQ(caption.Picture.Width, 2 * 11);
    EXPECT_EQ(caption.Picture.Height, 2 * 16);

    // Another header in the same file, and one that is not there.
    auto other = LoadGUIText(file, run.data.files, "test.txt", "[other]");
    ASSERT_EQ(other->Objects().size(), 1u);
    EXPECT_EQ(other->Objects()[0]->Name, "WRONG");
    EXPECT_TRUE(LoadGUIText(file, run.data.files, "test.txt", "[NONE]")->Objects().empty());
    EXPECT_EQ(LoadGUI(run.data.files, "missing.txt", "[TEST]"), nullptr);
}

// A screen of one button P of 40 x 20 that scrolls in as onStart says.
std::string ScrollingButton(int onStart, int left, int top, int delta, int startPosition) {
    return "[TEST]\nSAVEBACKGROUND=FALSE\n[BUTTON]\nNAME=P\nBEFORECLICKVSP=\"B40.VSP\"\nENABLED="
           "TRUE\nDELTA=" +
           std::to_string(delta) + "\nSTARTPOSITION=" + std::to_string(startPosition) +
           "\nONSTART=" + std::to_string(onStart) + "\nLEFT=" + std::to_string(left) +
           "\nTOP=" + std::to_string(top) + "\n[END]\n[END]\n";
}

// Ticks until the screen reports something (at most 200).
int TicksUntilReported(ScreenRun& run) {
    int ticks = 0;
    for (; run.log.lines.empty() && ticks < 200; ++ticks) run.Ticks(1);
    return ticks;
}

// Where an object scrolling in from each side stands after its first tick, and after how many ticks
// OnScrollDone reports it home.
TEST(GuiScrolling, ObjectsScrollInFromEachSide) {
    struct Case {
        int onStart;
        int left, top;
        int firstLeft, firstTop;
        int ticks;
    };
    const Case cases[] = {
        {OS_SCROLLLEFT, 600, 50, 632, 50, 5},  // from the right edge, 8 to the left a tick
        {OS_SCROLLRIGHT, 10, 50, -32, 50, 7},  // from just left of the screen
        {OS_SCROLLTOP, 10, 400, 10, 472, 10},  // from below
        {OS_SCROLLBOTTOM, 10, 10, 10, -12, 4}, // from above
        {OS_BLIT, 10, 10, 10, 10, 0},          // appears at once, nothing to report
    };
    for (const Case& c : cases) {
        ScreenRun run(ScrollingButton(c.onStart, c.left, c.top, 8, 0), kPictures);
        auto& p = run.Object<TButton>("P");
        run->Start();
        run.Ticks(1);
        EXPECT_EQ(p.Left, c.firstLeft) << c.onStart;
        EXPECT_EQ(p.Top, c.firstTop) << c.onStart;
        const int ticks = 1 + TicksUntilReported(run);
        if (c.ticks == 0) {
            EXPECT_TRUE(run.log.lines.empty());
            continue;
        }
        EXPECT_EQ(ticks, c.ticks) << c.onStart;
        EXPECT_EQ(run.log.Take(), std::vector<std::string>{"SCROLL P in"});
        EXPECT_EQ(p.Left, c.left);
        EXPECT_EQ(p.Top, c.top);
        run.Ticks(20);
        EXPECT_TRUE(run.log.lines.empty()) << "reported once";
    }
}

// STARTPOSITION moves the place outside the screen: sideways by the same distance in and out, up and down
// the other way on the way in. Two pixels a tick, so the ticks count the distance travelled.
TEST(GuiScrolling, StartPositionMovesThePlaceOutsideEachSide) {
    struct Case {
        int onStart;
        int left, top;
        int firstLeft, firstTop;
        int inTicks, outTicks;
    };
    const Case cases[] = {
        {OS_SCROLLLEFT, 600, 50, 618, 50, 10, 10}, // in from 620, out to 620
        {OS_SCROLLRIGHT, 10, 50, -18, 50, 15, 15}, // in from -20 (40 wide), out to -20
        {OS_SCROLLTOP, 10, 400, 10, 498, 50, 30},  // in from 500, out to 460
        {OS_SCROLLBOTTOM, 10, 10, 10, -38, 25, 5}, // in from -40 (20 high), out to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onStart);
        ScreenRun run(ScrollingButton(c.onStart, c.left, c.top, 2, 20), kPictures);
        auto& p = run.Object<TButton>("P");
        run->Start();
        run.Ticks(1);
        EXPECT_EQ(p.Left, c.firstLeft);
        EXPECT_EQ(p.Top, c.firstTop);
        EXPECT_EQ(1 + TicksUntilReported(run), c.inTicks);
        EXPECT_EQ(run.log.Take(), std::vector<std::string>{"SCROLL P in"});
        p.UnscrollRequested = true;
        EXPECT_EQ(TicksUntilReported(run), c.outTicks);
        EXPECT_EQ(run.log.Take(), std::vector<std::string>{"SCROLL P out"});
        EXPECT_EQ(p.StartupState, c.onStart); // its own way again for the next time
    }
}

TEST(GuiScrolling, ObjectsScrollOutAndHide) {
    ScreenRun run(
        "[TEST]\n[BUTTON]\nNAME=P\nBEFORECLICKVSP=\"B40.VSP\"\nENABLED=TRUE\nDELTA=8\nONSTART=OS_SCROLLLEFT\n"
        "LEFT=600\nTOP=50\n[END]\n[BUTTON]\nNAME=STILL\nBEFORECLICKVSP=\"B40.VSP\"\nLEFT=300\nENABLED=TRUE\n["
        "END]\n[END]\n",
        kPictures);
    auto& p = run.Object<TButton>("P");
    run->Start();
    run.Ticks(5);
    EXPECT_EQ(run.log.Take(), std::vector<std::string>{"SCROLL P in"});
    p.UnscrollRequested = true;
    run.Ticks(1);
    EXPECT_EQ(p.Left, 608); // moving right toward the screen's edge
    run.Ticks(3);
    EXPECT_TRUE(run.log.lines.empty());
    run.Ticks(1);
    EXPECT_EQ(run.log.Take(), std::vector<std::string>{"SCROLL P out"});
    EXPECT_FALSE(p.Enabled);
    EXPECT_EQ(p.Left, 600);
    EXPECT_EQ(p.StartupState, OS_SCROLLLEFT);
    // A blit object scrolls out at once.
    auto& still = run.Object<TButton>("STILL");
    still.UnscrollRequested = true;
    run.Ticks(1);
    EXPECT_EQ(run.log.Take(), std::vector<std::string>{"SCROLL STILL out"});
    EXPECT_FALSE(still.Enabled);
    // Opened again, it scrolls in again.
    run->Stop();
    run->Start();
    run.Ticks(5);
    EXPECT_EQ(run.log.Take(), std::vector<std::string>{"SCROLL P in"});
    EXPECT_TRUE(still.Enabled);
}

const char* kClickScreen =
    "[TEST]\nSAVEBACKGROUND=FALSE\nEXITKEY=27\nEXITJOYBUTTON=2\nCURSORVSP=\"CUR.VSP\"\n"
    "CURSORTRANSPARENCY=TRUE\n"
    "[BUTTON]\nNAME=B\nBEFORECLICKVSP=\"B40.VSP\"\nSLIDEVSP=\"B40.VSP\"\nCLICKVSP=\"B40.VSP\"\n"
    "ENABLED=TRUE\nLEFT=100\nTOP=100\n[END]\n"
    "[BUTTON]\nNAME=OFF\nBEFORECLICKVSP=\"B40.VSP\"\nLEFT=300\nTOP=100\n[END]\n[END]\n";

TEST(GuiClicks, AClickOnNothingIsTheScreens) {
    struct Case {
        int button, x, y;
        std::vector<std::string> first, second;
    };
    const Case cases[] = {
        {1, 10, 10, {"EVENT MAIN 1 5"}, {}},   {2, 639, 479, {"EVENT MAIN 2 5"}, {}},
        {1, 320, 110, {"EVENT MAIN 1 5"}, {}}, // on a button that is not enabled
        {1, 120, 110, {}, {"EVENT B 1 0"}},    // on the button: its own click, a tick later
        {2, 140, 120, {}, {"EVENT B 2 0"}},    // its corner counts
    };
    for (const Case& c : cases) {
        ScreenRun run(kClickScreen, kPictures);
        run->Start();
        run.Ticks(1);
        run->MouseDown(c.button, c.x, c.y);
        run->MouseUp(c.button, c.x, c.y); // released before the tick: the press still counts once
        run.Ticks(1);
        EXPECT_EQ(run.log.Take(), c.first) << c.x << "," << c.y;
        EXPECT_EQ(run->MouseState, 0);
        run.Ticks(1);
        EXPECT_EQ(run.log.Take(), c.second) << c.x << "," << c.y;
        run.Ticks(2);
        EXPECT_TRUE(run.log.Take().empty());
    }
}

TEST(GuiKeys, TheExitKeyEndsTheTickBeforeTheCursor) {
    ScreenRun run(kClickScreen, kPictures);
    run->Start();
    run->MouseMove(500, 400);
    run.play.KeyBuffer.AddKey('A');
    run.Ticks(1);
    EXPECT_EQ(run.log.Take(), std::vector<std::string>{"KEY MAIN 5 65"});
    EXPECT_EQ(run.play.BackSprite.Surface->At(501, 401), 0xFFFF); // the cursor is drawn
    run.play.KeyBuffer.AddKey(27);
    run.Ticks(1);
    EXPECT_EQ(run.log.Take(), std::vector<std::string>{"EXIT"});
    EXPECT_EQ(run.play.BackSprite.Surface->At(501, 401), 0); // the tick ended before the cursor
    // The joystick's exit button closes on its own, without a key in the same tick.
    run.play.AttachJoystick();
    run.play.stick.buttons = 2;
    run.Ticks(1);
    EXPECT_EQ(run.log.Take(), std::vector<std::string>{"EXIT"});
}

TEST(GuiJoystick, AHeldButtonRepeatsEveryOtherTick) {
    struct Case {
        int direction;
        uint32_t buttons;
        std::vector<int> pressed;
    };
    const Case cases[] = {
        {8, 0, {0, 0, 0, 0, 0}},
        {2, 1, {1, 0, 1, 0, 1}},
        {5, 4, {3, 0, 3, 0, 3}},
        {5, 6, {2, 0, 2, 0, 2}}, // two buttons held: the first counts
    };
    for (const Case& c : cases) {
        ScreenRun run("[TEST]\n[END]\n");
        run.play.AttachJoystick();
        run->Start();
        run.play.stick.direction = c.direction;
        run.play.stick.buttons = c.buttons;
        std::vector<int> pressed;
        for (int i = 0; i < 5; ++i) {
            run.Ticks(1);
            pressed.push_back(run->JoyButton);
        }
        EXPECT_EQ(pressed, c.pressed) << c.buttons;
    }
}

// A held stick repeats as a held key does: at once, after a pause, then steadily, by the clock, so that a
// list scrolls as fast whatever the display's rate; a new direction or a new push starts again at once.
TEST(GuiJoystick, AHeldStickRepeatsByTheClock) {
    struct Case {
        const char* name;
        uint32_t msPerTick;
        std::vector<std::pair<uint32_t, int>> stick; // from this ms on, the stick points so (5: centred)
        std::vector<uint32_t> reports;               // the ms of each report in the first second
    };
    const Case cases[] = {
        {"held at 60 frames a second", 17, {{0, 8}}, {0, 408, 510, 612, 714, 816, 918}},
        {"held at 144", 7, {{0, 8}}, {0, 406, 511, 616, 721, 826, 931}},
        {"at 20", 50, {{0, 2}}, {0, 400, 500, 600, 700, 800, 900}},
        {"pushed twice", 10, {{0, 6}, {100, 5}, {200, 6}, {700, 5}}, {0, 200, 600}},
        {"turned", 10, {{0, 6}, {300, 4}}, {0, 300, 700, 800, 900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenRun run("[TEST]\n[END]\n");
        run.play.AttachJoystick();
        run->Start();
        std::vector<uint32_t> reports;
        std::vector<bool> repeated;
        for (uint32_t ms = 0; ms < 1000; ms += c.msPerTick) {
            for (const auto& [from, direction] : c.stick)
                if (ms >= from) run.play.stick.direction = direction;
            run.Ticks(1);
            if (run->JoyDirection != 0) {
                reports.push_back(ms);
                repeated.push_back(run->JoyRepeated);
            }
            run.play.platform.clock->Sleep(c.msPerTick);
        }
        EXPECT_EQ(reports, c.reports);
        ASSERT_FALSE(repeated.empty());
        EXPECT_FALSE(repeated[0]) << "a push is no repeat";
    }
}

TEST(GuiScreen, BackgroundAndStartStop) {
    ScreenRun run("[TEST]\nSAVEBACKGROUND=FALSE\n[END]\n");
    FillSprite(run.play.BackSprite, 0x1234);
    run->Start();
    run.Ticks(1);
    EXPECT_EQ(run.play.BackSprite.Surface->At(10, 10), 0); // cleared every tick
    EXPECT_TRUE(run.play.Gui.Running);
    EXPECT_EQ(run.play.Gui.Current, run.gui.get());
    run.play.KeyBuffer.AddKey('Q');
    run->Stop();
    EXPECT_FALSE(run.play.Gui.Running);
    EXPECT_EQ(run.play.KeyBuffer.Count(), 0);

    ScreenRun saved("[TEST]\n[END]\n");
    FillSprite(saved.play.BackSprite, 0x1234);
    saved->Start();
    FillSprite(saved.play.BackSprite, 0x5678);
    saved.Ticks(1);
    EXPECT_EQ(saved.play.BackSprite.Surface->At(10, 10), 0x1234); // the picture under the screen
}

} // namespace
} // namespace kov

namespace kov {
namespace {

// Every cut of a description file naming every section, and files of garbage, load and run: never a crash.
TEST(GuiLoader, TruncatedAndGarbageFilesLoad) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writers::ReadFileBytes(
        std::string(KOVRANT_CONTENT_DIR) + "/../fuzz/seeds/gui-every-section.txt", bytes));
    const std::string full(bytes.begin(), bytes.end());
    std::vector<writers::StuffFile> pictures = kPictures;
    std::vector<uint8_t> cut = VspOf(3, 30, 30);
    cut.resize(cut.size() / 2);
    for (const char* name :
         {"CURSOR.VSP", "CLICK.VSP", "BACK.VSP", "FONT.VSP", "BUTTON.VSP", "HIGHLIGHT.VSP"})
        pictures.push_back({name, cut}); // pictures cut short as well
    pictures.push_back({"FRAME.VSP", test::Text("VSP\x10garbage")});
    size_t loaded = 0;
    for (size_t length = 0; length <= full.size(); length += 7) {
        test::TestPlay play;
        test::GuiArchive data(pictures);
        auto gui = LoadGUIText(std::string_view(full).substr(0, length), data.files, "cut.txt", "[FUZZ]");
        ASSERT_NE(gui, nullptr);
        gui->Play = &play;
        gui->Screen = play.BackSprite;
        gui->Start();
        play.KeyBuffer.AddKey(39);
        play.KeyBuffer.AddKey('A');
        gui->MouseDown(1, 30, 110);
        for (int i = 0; i < 4; ++i) gui->Update();
        gui->Stop();
        loaded += gui->Objects().size();
    }
    EXPECT_GT(loaded, 100u);
    const std::string garbage[] = {"[FUZZ]\n[BUTTONLIST]\nNCOLUMN=0\n[BUTTON]\n[BUTTON]\n[END]\n",
                                   "[FUZZ]\nX=2147483647*2147483647/0-(\n[TEXTBOX]\nTEXTON=TRUE\nFONT=NONE\n",
                                   "[FUZZ]\n[INPUTBOX]\nMAXSHOW=255\nMAXCHAR=-1\n[END]\nDEFAULTACTIVE=\"\"\n",
                                   std::string("[FUZZ]\n\0\xff\xfe[]\n", 12)};
    for (const std::string& text : garbage) {
        test::GuiArchive data(pictures);
        auto gui = LoadGUIText(text, data.files, "garbage.txt", "[FUZZ]");
        ASSERT_NE(gui, nullptr);
        TSprite screen;
        CreateSprite(screen, 640, 480, true);
        gui->Screen = screen;
        gui->Start();
        gui->Update();
    }
}

} // namespace
} // namespace kov
