// Buttons, button lists and the text widgets on screens loaded from description text: grid placement,
// the keyboard cursor, focus flowing between lists, joystick events, item buttons, text lists and the
// input box's limits.
#include "gui/Buttons.h"
#include "gui/GuiTestUtil.h"
#include "gui/TextWidgets.h"
#include "items/ItemCatalogue.h"

#include <gtest/gtest.h>

namespace kov {
namespace {

using test::ScreenRun;
using test::VspOf;

// Arrow key codes. ListSection writes them as LEFTKEY..DOWNKEY, and Press turns the letters L, U,
// R and D into them.
constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

// The archive every screen in this file loads from. B40 is one 40 x 20 frame of colour 0x100, so
// list cells are 40 x 20 and a drawn button reads 0x100.
const std::vector<writers::StuffFile> kPictures = {
    {"B40.VSP", VspOf(1, 40, 20)},
    {"FONT.VSP", VspOf(64, 8, 16, 0x500)}, // glyphs for ' ' .. '_': widths 8 .. 71
    {"MONO.VSP",
     [] {
         // Sixty-four glyphs, all 8 x 16, with glyph i in colour 0x600 + i. Each character is
         // therefore 8 pixels wide, and the colour of the character c, counted from 32, is 0x600 -
         // 32 + c.
         std::vector<writers::Image16> glyphs;
         for (int i = 0; i < 64; ++i) glyphs.push_back(test::Solid(8, 16, uint16_t(0x600 + i)));
         return writers::WriteVsp(glyphs);
     }()},
    {"I_SWORD.VSP", VspOf(1, 32, 32, 0x700)},
    {"I_AXE.VSP", VspOf(1, 32, 32, 0x710)},
    {"MARK.VSP", writers::WriteVsp({test::Solid(4, 4, 0xF800)})},
};

// A [BUTTONLIST] named name with count buttons of 40 x 20, its keys the arrows.
std::string ListSection(const std::string& name, int columns, int count, int left, int top,
                        const std::string& extra = "") {
    // Text in extra lands before the buttons, so list-level lines such as ADDFLOWEVENT or SELECTON
    // belong to the list and not to a button. SELECTKEY=13 is the Enter that Press sends for 'E'.
    std::string text = "[BUTTONLIST]\nNAME=" + name +
                       "\nONSTART=OS_BLIT\nENABLED=TRUE\nNCOLUMN=" + std::to_string(columns) +
                       "\nLEFT=" + std::to_string(left) + "\nTOP=" + std::to_string(top) +
                       "\nLEFTKEY=37\nUPKEY=38\nRIGHTKEY=39\nDOWNKEY=40\nSELECTKEY=13\n" + extra;
    // Buttons are named after the list plus their index, for example G0..G6. All their states use
    // B40, which gives every cell the same 40 x 20 size.
    for (int i = 0; i < count; ++i)
        text += "[BUTTON]\nNAME=" + name + std::to_string(i) +
                "\nBEFORECLICKVSP=\"B40.VSP\"\nSLIDEVSP=\"B40.VSP\"\n"
                "CLICKVSP=\"B40.VSP\"\nENABLED=TRUE\n[END]\n";
    return text + "[END]\n";
}

// Wraps the body in the [TEST] header that ScreenRun expects by default. DEFAULTACTIVE names the
// object that has focus when the screen starts.
std::string Screen(const std::string& body, const std::string& active) {
    return "[TEST]\nSAVEBACKGROUND=FALSE\n" + body + "DEFAULTACTIVE=\"" + active + "\"\n[END]\n";
}

// Sends each character as one key followed by one Update, so each key is handled on its own tick.
// Characters outside the map go as their own code, for example 'A' as 65 and '4' as 52.
void Press(ScreenRun& run, const std::string& keys) {
    for (char k : keys) {
        const int code = k == 'L'   ? kLeft
                         : k == 'R' ? kRight
                         : k == 'U' ? kUp
                         : k == 'D' ? kDown
                         : k == 'E' ? 13
                                    : k;
        run.play.KeyBuffer.AddKey(code);
        run.Ticks(1);
    }
}

// With 3 columns, 7 buttons take 3 rows. Button i sits at left + (i % 3) * 40 and top + (i / 3) *
// 20, so button 2 is at 100 + 80 = 180 and button 6 is at 50 + 2 * 20 = 90.
TEST(ButtonList, PlacesButtonsOnItsGrid) {
    ScreenRun run(Screen(ListSection("G", 3, 7, 100, 50), "G"), kPictures);
    auto& list = run.Object<TButtonList>("G");
    EXPECT_EQ(list.Count(), 7);
    EXPECT_EQ(list.nRow(), 3);
    EXPECT_EQ(list.DX, 40);
    EXPECT_EQ(list.DY, 20);
    struct Cell {
        int index, left, top;
    };
    for (const Cell& c : {Cell{0, 100, 50}, Cell{2, 180, 50}, Cell{3, 100, 70}, Cell{6, 100, 90}}) {
        EXPECT_EQ(list.Button(c.index)->Left, c.left) << c.index;
        EXPECT_EQ(list.Button(c.index)->Top, c.top) << c.index;
        EXPECT_EQ(list.Button(c.index)->Kind, KindListButton);
    }
    // The whole 3 x 3 grid answers, the seventh button's empty neighbours too.
    EXPECT_TRUE(list.IsInRange(220, 110));
    // The grid spans 100..220 across and 50..110 down. The edges at 100 + 3 * 40 and 50 + 3 * 20
    // still count, and one pixel beyond them does not.
    EXPECT_TRUE(list.IsInRange(100, 50));
    EXPECT_FALSE(list.IsInRange(221, 110));
    EXPECT_FALSE(list.IsInRange(150, 111));
}

TEST(ButtonList, CursorMovesWithTheKeys) {
    struct Case {
        int columns;
        const char* keys;
        int cursor;
    };
    // The first arrow only places the cursor on button 0. After that, for example, "RRRD" goes 0,
    // 1, 2 and then down a row to 5. With 8 columns the 7 buttons fill one row, and the expected
    // -1 shows that no cursor appears.
    const Case cases[] = {
        {3, "R", 0},   {3, "RR", 1},   {3, "RRRRRRRRRR", 6}, // stays on the last
        {3, "RRL", 0}, {3, "LLL", 0},  {3, "D", 0},          // placed without moving
        {3, "DD", 3},  {3, "DDDD", 6}, {3, "DDDDD", 6},      // down from the last row stays
        {3, "DDU", 0}, {3, "RRRD", 5}, {1, "DRR", 0},        // a 1-column list ignores left/right
        {1, "DLD", 1}, {8, "DDD", -1},                       // a single row: up and down do nothing
    };
    for (const Case& c : cases) {
        // A fresh screen for each case, so every key sequence starts with no cursor.
        ScreenRun run(Screen(ListSection("G", c.columns, 7, 100, 50), "G"), kPictures);
        run->Start();
        Press(run, c.keys);
        // SlideNode is the keyboard cursor's button index, and -1 means there is none.
        EXPECT_EQ(run.Object<TButtonList>("G").SlideNode, c.cursor) << c.columns << " " << c.keys;
    }
}

TEST(ButtonList, CursorMovesRaiseEventsAndPutThePointerOnTheButton) {
    ScreenRun run(Screen(ListSection("G", 3, 7, 100, 50), "G"), kPictures);
    auto& list = run.Object<TButtonList>("G");
    run->Start();
    Press(run, "RR");
    // Each cursor move raises value 3 with kind 1 for the button it lands on: first G0 when it is
    // placed, then G1.
    EXPECT_EQ(run.log.Take(), (std::vector<std::string>{"EVENT G0 3 1", "EVENT G1 3 1"}));
    // The pointer is warped to the centre of button 1: left 100 + 40 plus half of 40, top 50 plus
    // half of 20.
    EXPECT_EQ(run->MouseX, 140 + 20);
    EXPECT_EQ(run->MouseY, 50 + 10);
    EXPECT_EQ(list.Button(1)->State, StateSelected);
    EXPECT_EQ(list.Button(1)->SelectType, StateOver); // shows its mouse-over images
    Press(run, "E");                                  // choose
    // Enter on the cursor's button raises value 1 for that same button.
    EXPECT_EQ(run.log.Take(), std::vector<std::string>{"EVENT G1 1 1"});
    // Moving the mouse drops the keyboard cursor.
    run->MouseMove(5, 5);
    run.Ticks(1);
    EXPECT_EQ(list.SlideNode, -1);
    EXPECT_FALSE(list.Button(1)->Selected);
    // Once the cursor is dropped, the button goes back from the mouse-over type to type 1.
    EXPECT_EQ(list.Button(1)->SelectType, 1);
}

TEST(ButtonList, FocusFlowsBetweenLists) {
    // A's flow event names B and B's names A. The cases show Right leaving A's last column and
    // Left leaving B's first.
    const std::string body = ListSection("A", 2, 4, 10, 10, "ADDFLOWEVENT(2,\"B\")\n") +
                             ListSection("B", 2, 4, 300, 10, "ADDFLOWEVENT(1,\"A\")\n");
    struct Case {
        const char* keys;
        const char* active;
        int cursorA, cursorB;
    };
    const Case cases[] = {
        {"RR", "A", 1, -1},                      // the last column of A
        {"RRR", "B", -1, 0},                     // flows right into B's first column
        {"RDRR", "B", -1, 2},                    // on the same row
        {"RRRL", "A", 1, -1},                    // and back into A's last column
        {"RRRR", "B", -1, 1}, {"L", "A", 0, -1}, // without a cursor, Left places it first
    };
    for (const Case& c : cases) {
        ScreenRun run(Screen(body, "A"), kPictures);
        run->Start();
        Press(run, c.keys);
        EXPECT_EQ(run->ActiveObject->Name, c.active) << c.keys;
        EXPECT_EQ(run.Object<TButtonList>("A").SlideNode, c.cursorA) << c.keys;
        EXPECT_EQ(run.Object<TButtonList>("B").SlideNode, c.cursorB) << c.keys;
    }
}

TEST(ButtonList, JoystickEventsHandFocusOn) {
    std::string extra;
    // Nine slots for number 9 and one for number 4 fill A's ten slots, so the next ADDJOYEVENT is
    // dropped and slot 9 is the last one kept.
    for (int i = 0; i < 9; ++i) extra += "ADDJOYEVENT(\"NOBODY\",9,1)\n";
    extra += "ADDJOYEVENT(\"NOBODY\",4,1)\n";
    extra += "ADDJOYEVENT(\"B\",4,1)\n"; // an eleventh: ignored
    ScreenRun run(Screen(ListSection("A", 2, 4, 10, 10, extra) +
                             ListSection("B", 2, 4, 300, 10, "ADDJOYEVENT(\"A\",52,2)\n"),
                         "A"),
                  kPictures);
    run->Start();
    auto& a = run.Object<TButtonList>("A");
    EXPECT_TRUE(a.JoyEvents[9].used);
    EXPECT_EQ(a.JoyEvents[9].name, "NOBODY");
    // Attaching the joystick only now means the list reads no joystick state before this point.
    run.play.AttachJoystick();
    run.play.stick.buttons = 8; // button 4: its slot names no object
    run.Ticks(1);
    // The slot's name finds no object, so A reports value 100 with kind 3 and keeps focus.
    EXPECT_EQ(run.log.Take(), std::vector<std::string>{"EVENT A 100 3"});
    EXPECT_EQ(run->ActiveObject->Name, "A");
    run.play.stick.buttons = 256; // button 9 is beyond the five the screen reads
    run.Ticks(2);
    EXPECT_TRUE(run.log.Take().empty());
    // Releasing every button between presses, so the later presses count as new ones.
    run.play.stick.buttons = 0;
    run.Ticks(1);
    // Focus is moved to B by hand. B's slot of kind 2 with number 52 matches key code 52, which
    // Press sends for '4', and that slot names A.
    run->ActiveObject = run->FindVisible("B");
    Press(run, "4"); // key slot of B
    EXPECT_EQ(run->ActiveObject->Name, "A");
}

TEST(ButtonList, MouseClicksChooseButtons) {
    struct Case {
        const char* selectOn;
        int chosen;
    };
    // SELECTON decides whether a click also makes the button the list's chosen one. It does not
    // decide whether the click event is raised, which happens in both cases.
    for (const Case& c : {Case{"TRUE", 2}, Case{"FALSE", -1}}) {
        ScreenRun run(
            Screen(ListSection("G", 3, 4, 100, 50, std::string("SELECTON=") + c.selectOn + "\n"), "G"),
            kPictures);
        auto& list = run.Object<TButtonList>("G");
        run->Start();
        // The point 190, 60 lies in button 2: across 180..220, on the first row 50..70.
        run->MouseMove(190, 60);
        run.Ticks(1);
        EXPECT_EQ(run.log.Take(), std::vector<std::string>{"EVENT G2 3 1"});
        run->MouseDown(1, 190, 60);
        run.Ticks(1);
        run->MouseUp(1, 190, 60);
        run.Ticks(1);
        EXPECT_EQ(run.log.Take(), std::vector<std::string>{"EVENT G2 1 1"}) << c.selectOn;
        // CurrentNode is the chosen button, which stays -1 when SELECTON is FALSE.
        EXPECT_EQ(list.CurrentNode, c.chosen) << c.selectOn;
        EXPECT_EQ(list.Button(2)->IsSelected(), c.chosen == 2) << c.selectOn;
    }
}

TEST(Button, KeysPressOnceAndRightPressesDrawNothing) {
    ScreenRun run(
        "[TEST]\nSAVEBACKGROUND=FALSE\n[BUTTON]\nNAME=OK\nBEFORECLICKVSP=\"B40.VSP\"\nCLICKVSP=\"B40.VSP\"\n"
        "SLIDEVSP=\"B40.VSP\"\nENABLED=TRUE\nSELECTKEY=65\nJOYB=3\nLEFT=200\nTOP=200\n[END]\n"
        "DEFAULTACTIVE=\"OK\"\n[END]\n",
        kPictures);
    auto& ok = run.Object<TButton>("OK");
    run->Start();
    Press(run, "A");
    EXPECT_EQ(run.log.Take(), std::vector<std::string>{"EVENT OK 1 0"});
    // SELECTKEY=65 matches the 'A' that Press sends. The pointer goes to the button's centre, 200
    // + 40 / 2.
    EXPECT_EQ(run->MouseX, 220); // the pointer is put on the button
    run.Ticks(3);
    EXPECT_TRUE(run.log.Take().empty()); // one press, one event
    run.play.AttachJoystick();
    // Value 4 sets the third bit, which JOYB=3 makes this button's. It raises the same click event
    // as the key.
    run.play.stick.buttons = 4;
    run.Ticks(1);
    EXPECT_EQ(run.log.Take(), std::vector<std::string>{"EVENT OK 1 0"});
    run.play.stick.buttons = 0;
    run.Ticks(2);
    // A right button held on it: nothing is drawn.
    run->MouseDown(2, 210, 210);
    run.Ticks(1);
    EXPECT_EQ(ok.State, StateRightDown);
    run.Ticks(1); // the active button draws before it reacts: this tick shows the right press
    EXPECT_EQ(run.play.BackSprite.Surface->At(201, 201), 0);
    // A right press reports value 2, where a left press or key reports 1.
    EXPECT_EQ(run.log.Take(), std::vector<std::string>{"EVENT OK 2 0"});
    run->MouseUp(2, 210, 210);
    run.Ticks(1);
    // After release the button draws B40 again, and 0x100 is its frame colour.
    EXPECT_EQ(run.play.BackSprite.Surface->At(201, 201), 0x100);
    // Frozen and selected buttons show the images of their types.
    ok.ToggleFreeze();
    ok.FreezeType = 7;
    run.Ticks(2);
    // With FreezeType 7 the test expects the button's corner to stay 0 after two ticks.
    EXPECT_EQ(run.play.BackSprite.Surface->At(201, 201), 0);
}

TEST(ButtonList, ItemButtonsAreNamedAndMarked) {
    // The list starts with no buttons; its buttons come from the item list. SPECIALIMAGE gives the
    // 4 x 4 mark laid over equipped items' icons.
    ScreenRun run(Screen(ListSection("INV", 4, 0, 0, 0, "SPECIALIMAGE=\"MARK.VSP\"\n"), "INV"), kPictures);
    tItemmList items;
    struct Item {
        int32_t id, kind;
        const char* name;
        const char* icon;
        bool noTrade;
    };
    // Added head first: the list reads AXE, SWORD, KEY, BLADE.
    for (const Item& i : {Item{31, 20, "Blade", "I_SWORD", false}, Item{7, 20, "Key", "I_AXE", true},
                          Item{12, 20, "Sword", "I_SWORD", false}, Item{40, 33, "Axe", "I_AXE", false}}) {
        tItemInformation info;
        info.ID = i.id;
        info.Kind = i.kind;
        info.DisplayName = i.name;
        info.ResourceName = i.name;
        info.IconFile = i.icon;
        info.NoTrade = i.noTrade;
        items.AddItemm(info, 1);
    }
    auto& list = run.Object<TButtonList>("INV");
    // Only item 12, the Sword, counts as equipped.
    const std::array<uint16_t, 6> equipped{12, 0, 0, 0, 0, 0};
    struct Case {
        const char* how;
        std::vector<std::string> names;
    };
    // Names read id, "ID", position and "|" with the display name. Filtering on kind 20 drops the
    // Axe (kind 33), the tradeable build also drops the NoTrade Key, and the equipped build keeps
    // only id 12.
    const Case cases[] = {
        {"all", {"12ID0|Sword", "7ID1|Key", "31ID2|Blade"}},
        {"tradeable", {"12ID0|Sword", "31ID1|Blade"}},
        {"equipped", {"12ID0|Sword"}},
    };
    for (const Case& c : cases) {
        // Clearing before each build keeps buttons from one case out of the next.
        list.ClearAll();
        if (std::string(c.how) == "all") list.ProcessResource(items, 20, true, equipped);
        if (std::string(c.how) == "tradeable") list.ProcessResource2(items, 20, true, equipped);
        if (std::string(c.how) == "equipped") list.ProcessEquiped(items, equipped);
        std::vector<std::string> names;
        for (int i = 0; i < list.Count(); ++i) names.push_back(list.Button(i)->Name);
        EXPECT_EQ(names, c.names) << c.how;
        ASSERT_TRUE(list.Button(0)->BeforeClick);
        // The mark covers only the top-left 4 x 4 of the icon, so (10, 10) still shows the sword's
        // colour 0x700.
        EXPECT_EQ(list.Button(0)->BeforeClick->Frame(0).Surface->At(0, 0), 0xF800)
            << "the equipped sword is marked";
        EXPECT_EQ(list.Button(0)->BeforeClick->Frame(0).Surface->At(10, 10), 0x700);
    }
    list.ClearAll();
    list.ProcessResource(items, 20, true, equipped);
    EXPECT_EQ(list.Button(1)->BeforeClick->Frame(0).Surface->At(0, 0), 0x710); // not equipped: not marked
    // Item buttons are spaced by the 32-pixel icon width, so the third starts at 64.
    EXPECT_EQ(list.Button(2)->Left, 2 * 32);
    // Called with false as the third argument, the rebuilt sword button shows no mark at its
    // corner.
    list.UpdateResource(items, 20, false, equipped);
    EXPECT_EQ(list.Button(0)->BeforeClick->Frame(0).Surface->At(0, 0), 0x700); // rebuilt without the mark
    // ToggleFreeze: the chosen button toggles its selection, every other its freeze.
    list.CurrentNode = 1;
    list.ToggleFreeze();
    EXPECT_TRUE(list.Button(1)->IsSelected());
    EXPECT_TRUE(list.Button(0)->IsFreezed());
    EXPECT_FALSE(list.Button(1)->IsFreezed());
}

TEST(TextList, ProcessListShowsNewestFirstAndScrolls) {
    ScreenRun run("[TEST]\nSAVEBACKGROUND=FALSE\nBODY=MAKEFONTVSP(\"MONO.VSP\",32,64)\n"
                  "[BUTTON]\nNAME=DOWNARROW\nBEFORECLICKVSP=\"B40.VSP\"\nLEFT=500\n[END]\n"
                  "[TEXTLIST]\nNAME=SAVES\nENABLED=TRUE\nONSTART=OS_BLIT\nFONT=BODY\nMAXTEXTLENGTH=4\n"
                  "CHOPEXTENSION=TRUE\nMAXONSCREEN=4\nDHEIGHT=20\nUPKEY=38\nDOWNKEY=40\nSELECTKEY=13\n"
                  "MOREDOWNTRIGGER=\"DOWNARROW\"\n[END]\nDEFAULTACTIVE=\"SAVES\"\n[END]\n",
                  kPictures);
    auto& list = run.Object<TTextList>("SAVES");
    // CHOPEXTENSION drops ".sav", and MAXTEXTLENGTH=4 then cuts "alpha" to "alph". The boxes list
    // the last name first.
    list.ProcessList({"alpha.sav", "be.sav", "gamma"});
    std::vector<std::string> shown;
    for (int i = 0; i < list.Count(); ++i) shown.push_back(list.Box(i)->Name + "=" + list.Box(i)->Text);
    EXPECT_EQ(shown, (std::vector<std::string>{"BOX#2=gamm", "BOX#1=be", "BOX#0=alph"}));
    EXPECT_EQ(list.Box(0)->Font, run->Fonts.FindFont("BODY"));
    EXPECT_EQ(list.Box(0)->Picture.Width, 15 * 8);

    list.ClearAll();
    // Six entries with MAXONSCREEN=4 leave two below. MOREDOWNTRIGGER enables DOWNARROW while that
    // is so.
    list.ProcessList({"a", "b", "c", "d", "e", "f"});
    run->Start();
    run.Ticks(1);
    EXPECT_TRUE(list.MoreBelow);
    EXPECT_TRUE(run.Object<TButton>("DOWNARROW").Enabled);
    struct Step {
        int hand, top;
    };
    // The hand line counts from 1 on screen. It moves down to 4, then the top scrolls to at most 6
    // - 4 = 2, and a further Down changes nothing.
    for (const Step& s : {Step{2, 0}, Step{3, 0}, Step{4, 0}, Step{4, 1}, Step{4, 2}, Step{4, 2}}) {
        Press(run, "D");
        EXPECT_EQ(list.HandLine, s.hand);
        EXPECT_EQ(list.TopIndex(), s.top);
    }
    EXPECT_FALSE(list.MoreBelow);
    EXPECT_TRUE(list.MoreAbove);
    EXPECT_FALSE(run.Object<TButton>("DOWNARROW").Enabled);
    run.log.Take();
    Press(run, "E");
    EXPECT_EQ(run.log.Take(), std::vector<std::string>{"EVENT BOX#0 1 6 a"});
    // Three Ups bring the hand from 4 to 1, and the fourth scrolls the top from 2 to 1.
    Press(run, "UUUU");
    EXPECT_EQ(list.HandLine, 1);
    EXPECT_EQ(list.TopIndex(), 1);
}

TEST(InputBox, TypesWithinItsLimits) {
    ScreenRun run("[TEST]\nSAVEBACKGROUND=FALSE\nBODY=MAKEFONTVSP(\"MONO.VSP\",32,64)\n"
                  "[INPUTBOX]\nNAME=IN\nENABLED=TRUE\nONSTART=OS_BLIT\nFONT=BODY\nMAXCHAR=8\nMAXSHOW=4\n"
                  "CANCELKEY=27\nLEFT=100\nTOP=100\n[END]\nDEFAULTACTIVE=\"IN\"\n[END]\n",
                  kPictures);
    auto& box = run.Object<TInputBox>("IN");
    run->Start();
    struct Case {
        const char* typed;
        const char* text;
    };
    // MAXCHAR=8: after "AB", only CDEFGH fit. Two backspaces leave six characters. Space and
    // digits are typed, punctuation is not.
    const Case cases[] = {
        {"AB", "AB"},       {"CDEFGHI", "ABCDEFGH"}, // the ninth letter is ignored
        {"\b\b", "ABCDEF"}, {"!?.,", "ABCDEF"},      // punctuation is ignored
        {" 9", "ABCDEF 9"},
    };
    for (const Case& c : cases) {
        for (const char* k = c.typed; *k; ++k) {
            run.play.KeyBuffer.AddKey(uint8_t(*k));
            run.Ticks(1);
        }
        EXPECT_EQ(box.Text, c.text) << c.typed;
    }
    run.log.Take();
    run.play.KeyBuffer.AddKey(13);
    run.Ticks(1);
    // Enter reports key 13 with kind 7 and the whole text, not only the part shown.
    EXPECT_EQ(run.log.Take(), std::vector<std::string>{"EVENT IN 13 7 ABCDEF 9"}); // the full text
    run.play.KeyBuffer.AddKey(27);
    run.Ticks(1);
    // CANCELKEY=27 reports value 5 with no text.
    EXPECT_EQ(run.log.Take(), std::vector<std::string>{"EVENT IN 5 7"});
    // The picture shows the last four characters from its first cell.
    ASSERT_EQ(box.Picture.Width, 4 * 8);
    const uint16_t glyphBase = 0x600 - 32;
    EXPECT_EQ(box.Picture.Surface->At(0, 0), uint16_t(glyphBase + 'E'));
    EXPECT_EQ(box.Picture.Surface->At(3 * 8 + 7, 15), uint16_t(glyphBase + '9'));
    box.Text = "AB";
    box.StartMark = 0;
    box.UpdateText();
    EXPECT_EQ(box.Picture.Surface->At(0, 0), uint16_t(glyphBase + 'A'));
    // With StartMark 0 the picture starts at the first character, and the cells past "AB" stay 0.
    EXPECT_EQ(box.Picture.Surface->At(2 * 8, 0), 0);
}

TEST(ListBox, ShowsAWindowOfEntriesScrolledByItsButtons) {
    ScreenRun run("[TEST]\nSAVEBACKGROUND=FALSE\nBODY=MAKEFONTVSP(\"MONO.VSP\",32,64)\n"
                  "[LISTBOX]\nNAME=LB\nENABLED=TRUE\nONSTART=OS_BLIT\nLEFT=100\nTOP=100\nFRAMEVSP=\"B40.VSP\"\n"
                  "MAXVISIBLE=3\nFONT=\"BODY\"\nOFFSETX=4\nOFFSETY=6\nDY=20\n"
                  "[UPBUTTON]\nBEFORECLICKVSP=\"B40.VSP\"\nLEFT=200\n[END]\n"
                  "[DOWNBUTTON]\nBEFORECLICKVSP=\"B40.VSP\"\nLEFT=200\nTOP=40\n[END]\n[END]\n[END]\n",
                  kPictures);
    auto& box = run.Object<TListBox>("LB");
    // Five entries, of which MAXVISIBLE=3 are enabled at a time.
    for (const char* name : {"A", "B", "C", "D", "E"}) box.AddText(name, std::string("ENTRY ") + name);
    run->Start();
    auto shown = [&] {
        std::string names;
        for (int i = 0; i < box.Buttons.Count(); ++i)
            if (box.Buttons.Button(i)->Enabled) names += box.Buttons.Button(i)->Name;
        return names;
    };
    run.Ticks(1);
    EXPECT_EQ(shown(), "ABC");
    // Entries start at the box corner plus OFFSETX and OFFSETY, spaced by DY. Entry 1 is at 100 +
    // 4 and 100 + 6 + 20 = 126.
    EXPECT_EQ(box.Buttons.Button(1)->Left, 104);
    EXPECT_EQ(box.Buttons.Button(1)->Top, 126);
    // "ENTRY A" is 7 characters of the 8-pixel font.
    EXPECT_EQ(box.Buttons.Button(0)->Width, 7 * 8); // the entry's text in the box's font
    struct Click {
        int x, y;
        const char* after;
    };
    // The arrows stand where their sections put them, from the box's corner.
    for (const Click& c : {Click{310, 150, "BCD"}, Click{310, 150, "CDE"}, Click{310, 150, "CDE"},
                           Click{310, 110, "BCD"}}) {
        run->MouseDown(1, c.x, c.y);
        run.Ticks(1);
        run->MouseUp(1, c.x, c.y);
        run.Ticks(1);
        EXPECT_EQ(shown(), c.after) << c.x << "," << c.y;
    }
    // With "BCD" shown, entry B is in the first row, at 100 + 6.
    EXPECT_EQ(box.Buttons.Button(1)->Top, 106);
    run.log.Take();
    run->MouseDown(1, 110, 110); // on the first shown entry, "B"
    run.Ticks(1);
    run->MouseUp(1, 110, 110);
    run.Ticks(1);
    // A click on an entry reports that entry's name with value 1 and kind 1.
    EXPECT_EQ(run.log.Take(), (std::vector<std::string>{"EVENT B 1 1"}));
    EXPECT_EQ(box.ShownText(), "B");
}

} // namespace
} // namespace kov
