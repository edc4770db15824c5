// Widgets that show text and take typed input: TTextBox (a framed picture with bitmap text), TTextList (a
// scrolling list of text boxes with a pointing hand, for saved-game lists), TInputBox (one line of typed
// text with a cursor), TBar (a frame with a row of pattern cells) and TListBox (a framed window over a
// list of buttons, scrolled by its up and down buttons).
//
// Events (OnEvent name, value, kind, text): a text list raises (chosen box's name, 1, 6, its text); an
// input box (its name, 13, 7, the typed text) for Enter or its enter button and (its name, 5, 7, "") for its
// cancel key or button; a list box's entries are buttons and raise their own events.
//
// Public API (stable): TTextBox, TTextList, TInputBox, TBar, TListBox.
#pragma once

#include "gui/Buttons.h"
#include "gui/Gui.h"

#include <memory>
#include <string>
#include <vector>

namespace kov {

class TTextBox : public TGUIVisObject {
public:
    TTextBox() { Kind = KindTextBox; }

    std::shared_ptr<TImageList> Frame;
    TSprite Picture; // the text, built by UpdateText
    std::string Parameter;
    std::string Text;
    TFont* Font = nullptr;
    int32_t XOffset = 0;
    int32_t YOffset = 0;
    int32_t NChars = 0; // characters per line
    bool FitText = false;
    bool Transparent = false;
    bool TextOn = false;

    const char* KindName() const override { return "textbox"; }
    void Update(TSprite& screen) override;
    bool IsInRange(int x, int y) override;
    std::string ShownText() const override { return Text; }

    // Installs the frames; Width and Height become their largest frame's (0 without frames).
    void SetFrame(std::shared_ptr<TImageList> frame);
    // Text only: the picture is rebuilt by UpdateText.
    void SetText(const std::string& text) { Text = text; }
    void UpdateText();
};

class TTextList : public TGUIVisObject {
public:
    TTextList();

    std::shared_ptr<TImageList> Hand, UnactiveHand, Frame, BaseImage, UpCursor, DownCursor, MiddleCursor;
    std::shared_ptr<TImageList> RegFrame;   // shared by all its text boxes
    std::shared_ptr<TImageList> BackCursor; // the screen cursor kept while base mode runs
    int32_t MaxOnScreen = 0;
    int32_t HandLine = 1; // the hand's line on screen, from 1
    std::string MoreDownTrigger, MoreUpTrigger;
    bool MoreBelow = false, MoreAbove = false;
    int32_t DWidth = 0, DHeight = 0;
    int32_t BaseX = 0, BaseY = 0;
    bool BaseMode = false;
    int32_t JoyClickButton = 0, ClickButton = 0, BaseOnButton = 2, BaseOffButton = 2;
    int32_t RepeatCounter = 0;
    uint8_t SelectKey = 0, UpKey = 0, DownKey = 0;
    std::string FontName;
    int32_t DText = 0;
    bool ChopExtension = false;
    int32_t Radius = 0;
    int32_t MaxTextLength = 5;

    const char* KindName() const override { return "textlist"; }
    void Update(TSprite& screen) override;
    void Control(const GuiInput& input, int& mouseState, TGUI& gui) override;
    bool IsInRange(int x, int y) override;
    void Reset() override;
    std::string ShownText() const override;

    // One text box per string, named "BOX#" + its number; the last string shows first.
    void ProcessList(const std::vector<std::string>& strings);
    std::unique_ptr<TTextBox> CreateTextBox(const std::string& name, const std::string& text);
    // Puts the box in front: it becomes the top and the current entry.
    void AddTextBox(std::unique_ptr<TTextBox> box);
    void ClearAll();
    void MoveUp();
    void MoveDown();
    void ToggleBase(int x, int y);
    int FindCurrentHandX() const { return Left; }
    int FindCurrentHandY() const { return (HandLine - 1) * DHeight + Top; }

    int Count() const { return int(boxes_.size()); }
    // Entries from the top of the list (index 0 is the newest).
    TTextBox* Box(int index) const {
        return index >= 0 && index < Count() ? boxes_[size_t(index)].get() : nullptr;
    }
    int TopIndex() const { return top_; }
    int CurrentIndex() const { return current_; }

private:
    void FindWindowEnd();

    std::vector<std::unique_ptr<TTextBox>> boxes_;
    int top_ = 0;
    int current_ = -1;
    int windowEnd_ = -1; // the last visible entry, -1 not yet known
};

class TInputBox : public TGUIVisObject {
public:
    TInputBox() {
        Kind = KindInputBox;
        StartupState = OS_SCROLLLEFT;
        Delta = 0;
    }

    uint8_t MaxChar = 0;
    uint8_t MaxShow = 0;
    uint8_t StartMark = 0; // first character shown
    std::unique_ptr<TImageList> Frame, Icon, Cursor, UnactiveCursor;
    TSprite Picture;
    TFont* Font = nullptr;
    std::string Text;
    int32_t OffsetX = 0, OffsetY = 0;
    int32_t CancelButton = 0;
    int32_t EnterButton = 0; // the joystick button that does what Enter does
    uint8_t CancelKey = 0;

    const char* KindName() const override { return "inputbox"; }
    void Update(TSprite& screen) override;
    bool IsInRange(int x, int y) override;
    void Control(const GuiInput& input, int& mouseState, TGUI& gui) override;
    void Reset() override;
    std::string ShownText() const override { return Text; }

    // Makes the text picture: MaxShow glyph cells.
    void Init();
    void AddChar(char c);
    void DeleteChar();
    void UpdateText();
    void BlitToScr(TSprite& screen);
    void BlitCursor(TSprite& screen);
};

class TBar : public TGUIVisObject {
public:
    int32_t MaxUnits = 0;
    int32_t CurrentUnit = 0;
    int32_t PatternOffset = 0; // x of the first cell from Left
    int32_t CellWidth = 0;
    bool PatternTransparent = false;
    bool Transparent = false;
    std::unique_ptr<TImageList> Frame, Pattern;

    const char* KindName() const override { return "bar"; }
    void Update(TSprite& screen) override;
    bool IsInRange(int x, int y) override;
    std::string ShownText() const override { return std::to_string(CurrentUnit); }
    void SetFrame(std::unique_ptr<TImageList> frame);
    void SetPattern(std::unique_ptr<TImageList> pattern);
};

class TListBox : public TGUIVisObject {
public:
    TListBox();

    TImageList ImageList; // highlight frames for text entries (AddImage)
    TButtonList Buttons;  // the entries
    std::unique_ptr<TImageList> OuterFrame;
    int32_t First = 0; // first shown entry
    int32_t MaxVisible = 0;
    std::unique_ptr<TButton> UpButton, DownButton; // placed relative to the box
    bool FrameTransparent = false;
    bool TextTransparent = false;
    TFont* Font = nullptr;
    int32_t OffsetX = 0, OffsetY = 0, DY = 0, DX = 0;

    const char* KindName() const override { return "listbox"; }
    void Update(TSprite& screen) override;
    bool IsInRange(int x, int y) override;
    void Control(const GuiInput& input, int& mouseState, TGUI& gui) override;
    void Reset() override;
    std::string ShownText() const override;

    void AddImage(TSprite frame) { ImageList.AddEnd(std::move(frame)); }
    void AddButton(std::unique_ptr<TButton> button);
    // An entry showing text in the box's font (highlighted with the first image when the mouse is on it).
    void AddText(const std::string& name, const std::string& text);
    void ScrollUp();
    void ScrollDown();

private:
    void PlaceEntries();
};

} // namespace kov
