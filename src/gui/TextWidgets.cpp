/*
 * Provides the GUI's text widgets: a framed label rendered to a picture, a scrolling list of such
 * labels with a hand marker, a one-line typing field, a bar of repeated pattern cells, and a
 * scrolling list of text buttons. Each widget draws itself onto a screen sprite in Update,
 * hit-tests in IsInRange and handles one tick of input in Control. Control consumes what it uses,
 * by setting the caller's mouseState to 0 or calling TakeKey on the GUI, and reports choices
 * through RaiseEvent. The lists keep a window of visible rows over their entries and move that
 * window as the selection nears its edges.
 */
#include "gui/TextWidgets.h"

#include "render/Blit.h"
#include "render/Sprites.h"

#include <algorithm>
#include <cstdlib>

namespace kov {
namespace {

// Edges are inclusive: left 10 and width 5 accept x from 10 to 15.
bool InRect(int x, int y, int left, int top, int width, int height) {
    return x >= left && x <= left + width && y >= top && y <= top + height;
}

int GlyphWidth(const TFont* font) {
    return font ? font->MaxWidth : 0;
}

} // namespace

// ---- TTextBox

void TTextBox::SetFrame(std::shared_ptr<TImageList> frame) {
    // Without a frame the size is 0 by 0, so IsInRange then accepts only the point (Left, Top).
    Frame = std::move(frame);
    Width = Frame ? Frame->MaxWidth() : 0;
    Height = Frame ? Frame->MaxHeight() : 0;
}

void TTextBox::UpdateText() {
    // Cleared first, so empty text or a missing font leaves no stale picture.
    Picture = TSprite{};
    if (!Font || Text.empty()) return;
    int perLine = NChars;
    // Example: Width 100 and MaxWidth 8 give 12 per line, cut to 5 for a five-character text; a
    // font with MaxWidth 0 gives 1.
    if (FitText) perLine = std::min<int>(Font->MaxWidth > 0 ? Width / Font->MaxWidth : 1, int(Text.size()));
    Font->GetString(Text, Picture, 0, perLine); // fewer than one character a line counts as one
}

void TTextBox::Update(TSprite& screen) {
    // The frame goes first so the text is drawn over it.
    if (Frame) Frame->DrawFrame(screen, Left, Transparent, Top);
    if (TextOn && !Picture.Empty())
        DrawSprite(screen, Left + XOffset, Top + YOffset, Picture, false, BlitSourceKey);
}

bool TTextBox::IsInRange(int x, int y) {
    return InRect(x, y, Left, Top, Width, Height);
}

// ---- TTextList

TTextList::TTextList() {
    StartupState = OS_SCROLLLEFT;
    Delta = 0;
}

std::string TTextList::ShownText() const {
    const TTextBox* box = Box(current_);
    return box ? box->Text : std::string();
}

std::unique_ptr<TTextBox> TTextList::CreateTextBox(const std::string& name, const std::string& text) {
    auto box = std::make_unique<TTextBox>();
    box->Name = name;
    box->Text = text;
    box->TextOn = true;
    // Fifteen characters a line with no fitting; the font is looked up in the owner's fonts and is
    // null without an owner.
    box->NChars = 15;
    box->FitText = false;
    box->Font = Owner ? Owner->Fonts.FindFont(FontName) : nullptr;
    box->SetFrame(RegFrame);
    box->UpdateText();
    return box;
}

void TTextList::AddTextBox(std::unique_ptr<TTextBox> box) {
    if (!box) return;
    box->Owner = Owner;
    // Inserted at the front, and the window and selection return to the first box; windowEnd_ -1
    // makes the next move or Control recompute it.
    boxes_.insert(boxes_.begin(), std::move(box));
    top_ = 0;
    current_ = 0;
    windowEnd_ = -1;
}

// Because each box goes to the front, the list shows the strings in reverse: {"a.txt", "b.txt"}
// gives "b" (BOX#1) above "a" (BOX#0). Only the last dot is cut, so "a.b.c" becomes "a.b"; a
// negative MaxTextLength means no limit.
void TTextList::ProcessList(const std::vector<std::string>& strings) {
    for (size_t i = 0; i < strings.size(); ++i) {
        std::string text = strings[i];
        if (ChopExtension) {
            const size_t dot = text.rfind('.');
            if (dot != std::string::npos) text.resize(dot);
        }
        if (MaxTextLength >= 0 && text.size() > size_t(MaxTextLength)) text.resize(size_t(MaxTextLength));
        AddTextBox(CreateTextBox("BOX#" + std::to_string(i), text));
    }
}

void TTextList::ClearAll() {
    boxes_.clear();
    top_ = 0;
    // current_ -1 makes MoveUp and MoveDown do nothing until a box is added; HandLine 1 is the
    // window's first row.
    current_ = -1;
    windowEnd_ = -1;
    HandLine = 1;
}

void TTextList::FindWindowEnd() {
    if (boxes_.empty()) {
        windowEnd_ = -1;
        return;
    }
    // The index of the last visible box: top 2, MaxOnScreen 5 and four boxes give min(6, 3) = 3. A
    // MaxOnScreen below 1 counts as 1.
    windowEnd_ = std::min(top_ + std::max(MaxOnScreen, 1) - 1, Count() - 1);
}

void TTextList::MoveUp() {
    if (!HasFocus || current_ < 0) return;
    if (windowEnd_ < 0) FindWindowEnd();
    // HandLine is the hand's 1-based row in the window: the hand moves up while not on the top
    // row; there the window scrolls up instead, taking the selection with it.
    if (HandLine >= 2 && current_ > 0) {
        --HandLine;
        --current_;
    } else if (top_ > 0) {
        --top_;
        --current_;
        --windowEnd_;
    }
}

void TTextList::MoveDown() {
    if (!HasFocus || current_ < 0) return;
    if (windowEnd_ < 0) FindWindowEnd();
    // The hand moves down until row MaxOnScreen, then the window scrolls while boxes remain below
    // it.
    if (HandLine < MaxOnScreen && current_ + 1 < Count()) {
        ++HandLine;
        ++current_;
    } else if (windowEnd_ + 1 < Count()) {
        ++top_;
        ++current_;
        ++windowEnd_;
    }
}

void TTextList::ToggleBase(int x, int y) {
    BaseX = x;
    BaseY = y;
    BaseMode = !BaseMode;
}

void TTextList::Control(const GuiInput& input, int& mouseState, TGUI& gui) {
    // Losing focus leaves base mode and gives back the cursor saved when it began.
    if (!HasFocus) {
        if (BackCursor) gui.Cursor = std::move(BackCursor);
        BackCursor.reset();
        BaseMode = false;
        return;
    }
    if (boxes_.empty()) return;
    if (windowEnd_ < 0) FindWindowEnd();
    MoreAbove = top_ > 0;
    MoreBelow = windowEnd_ + 1 < Count();

    // Base mode: a press starts it at the pointer; the pointer's distance from there then scrolls.
    if (mouseState != 0 && mouseState == BaseOnButton && !BaseMode) {
        ToggleBase(input.mouseX, input.mouseY);
        BackCursor = gui.Cursor;
        mouseState = 0;
    } else if (mouseState != 0 && mouseState == BaseOffButton && BaseMode) {
        BaseMode = false;
        if (BackCursor) gui.Cursor = std::move(BackCursor);
        BackCursor.reset();
        mouseState = 0;
    }

    const uint8_t key = input.key;
    // Only the list's own keys are taken from the GUI.
    if (key != 0 && (key == UpKey || key == DownKey || key == SelectKey)) gui.TakeKey();
    // Joystick directions 8 and 2 move the selection like the up and down keys.
    if ((key != 0 && key == UpKey) || input.joyDirection == 8) MoveUp();
    if ((key != 0 && key == DownKey) || input.joyDirection == 2) MoveDown();

    if (BaseMode) {
        const int d = input.mouseY - BaseY;
        if (std::abs(d) <= Radius) {
            if (MiddleCursor) gui.Cursor = MiddleCursor;
            // Resetting here makes every new move outside the radius wait through the counter
            // again.
            RepeatCounter = 0;
        } else {
            // The pointer below the base point scrolls down, above it up; one line every sixth tick.
            const bool downward = d > Radius;
            if (downward && DownCursor) gui.Cursor = DownCursor;
            if (!downward && UpCursor) gui.Cursor = UpCursor;
            // The counter runs 0 to 4 on five ticks and the sixth moves one line and resets it.
            if (RepeatCounter >= 5) {
                RepeatCounter = 0;
                if (downward)
                    MoveDown();
                else
                    MoveUp();
            } else {
                ++RepeatCounter;
            }
        }
    }

    // Recomputed after the moves so the arrow widgets match this tick's window.
    MoreAbove = top_ > 0;
    MoreBelow = windowEnd_ + 1 < Count();
    if (!MoreDownTrigger.empty())
        if (TGUIVisObject* arrow = gui.FindVisible(MoreDownTrigger)) arrow->Enabled = MoreBelow;
    if (!MoreUpTrigger.empty())
        if (TGUIVisObject* arrow = gui.FindVisible(MoreUpTrigger)) arrow->Enabled = MoreAbove;

    // Each way of choosing is off when its button or key setting is 0.
    const bool choose = (ClickButton != 0 && mouseState == ClickButton) || (key != 0 && key == SelectKey) ||
                        (JoyClickButton != 0 && input.joyButton == JoyClickButton);
    if (choose) {
        if (ClickButton != 0 && mouseState == ClickButton) mouseState = 0;
        const TTextBox* box = Box(current_);
        // Reports the current box's name and text; nothing is raised when no box is current.
        if (box) gui.RaiseEvent(box->Name, 1, KindTextList, box->Text);
    }
}

void TTextList::Update(TSprite& screen) {
    if (boxes_.empty()) {
        if (Frame) Frame->DrawFrame(screen, Left, true, Top);
        return;
    }
    if (BaseMode && HasFocus && BaseImage) BaseImage->DrawFrame(screen, BaseX, true, BaseY);
    // Text starts right of the hand's widest image plus DWidth; rows are DHeight apart, offset by
    // DText.
    const int textLeft = Hand ? Left + Hand->MaxWidth() + DWidth : Left;
    const int shown = std::max(MaxOnScreen, 0);
    for (int line = 0; line < shown && top_ + line < Count(); ++line) {
        TTextBox& box = *boxes_[size_t(top_ + line)];
        box.Left = textLeft;
        box.Top = Top + line * DHeight + DText;
        box.Update(screen);
    }
    TImageList* hand = HasFocus ? Hand.get() : UnactiveHand.get();
    if (hand) hand->DrawFrame(screen, FindCurrentHandX(), true, FindCurrentHandY());
    // Drawn last, over the rows and hand.
    if (Frame) Frame->DrawFrame(screen, Left, true, Top);
}

bool TTextList::IsInRange(int x, int y) {
    // Without a frame, the else branch is the whole sum: hand width (0 without a hand), DWidth and
    // 15 * 8 pixels.
    const int width = Frame ? Frame->MaxWidth() : (Hand ? Hand->MaxWidth() : 0) + DWidth + 15 * 8;
    const int height = Frame ? Frame->MaxHeight() : std::max(MaxOnScreen, 0) * DHeight;
    return InRect(x, y, Left, Top, width, height);
}

void TTextList::Reset() {
    MoreBelow = MoreAbove = false;
    // Leaving base mode in a reset also restores the owner's cursor.
    if (BaseMode && BackCursor && Owner) Owner->Cursor = BackCursor;
    BackCursor.reset();
    BaseMode = false;
    RepeatCounter = 0;
    TGUIVisObject::Reset();
}

// ---- TInputBox

void TInputBox::Init() {
    // One cell per shown character: MaxWidth 8 and MaxShow 10 make an 80-pixel picture; with no
    // font or size the picture stays empty and nothing is drawn.
    const int w = GlyphWidth(Font) * MaxShow;
    const int h = Font ? Font->MaxHeight : 0;
    Picture = TSprite{};
    if (w > 0 && h > 0) CreateSprite(Picture, w, h, true);
    UpdateText();
}

void TInputBox::AddChar(char c) {
    // Text past MaxChar characters is dropped.
    if (Text.size() >= MaxChar) return;
    Text += c;
    // The view follows the end of the text.
    if (MaxShow > 0 && Text.size() > size_t(StartMark) + MaxShow) StartMark = uint8_t(Text.size() - MaxShow);
}

void TInputBox::DeleteChar() {
    if (Text.empty()) return;
    Text.pop_back();
    // The window moves back to stay full: size 11 with StartMark 1, after a delete, gives 10 < 11,
    // so StartMark becomes 0.
    if (StartMark > 0 && Text.size() < size_t(StartMark) + MaxShow)
        StartMark = uint8_t(Text.size() > MaxShow ? Text.size() - MaxShow : 0);
}

// The shown characters from the first cell of the picture (no allocation: the picture is made by Init).
void TInputBox::UpdateText() {
    if (Picture.Empty() || !Font) return;
    FillSprite(Picture, 0);
    const int w = Font->MaxWidth;
    for (int i = 0; i < MaxShow && size_t(StartMark) + size_t(i) < Text.size(); ++i) {
        const TSprite* glyph = Font->GetChar(uint8_t(Text[size_t(StartMark) + size_t(i)]));
        if (glyph) DrawSprite(Picture, i * w, 0, *glyph, false, BlitSourceKey);
    }
    MakeKeyRuns(*Picture.Surface);
}

void TInputBox::BlitToScr(TSprite& screen) {
    if (!Picture.Empty()) DrawSprite(screen, Left + OffsetX, Top + OffsetY, Picture, false, BlitSourceKey);
}

void TInputBox::BlitCursor(TSprite& screen) {
    TImageList* cursor = HasFocus ? Cursor.get() : UnactiveCursor.get();
    if (!cursor) return;
    // The cursor sits after the last shown character: 12 characters from StartMark 2 with MaxShow
    // 10 give 10 cells; the inner min keeps a StartMark past the end from underflowing.
    const int shown = int(std::min(Text.size() - std::min<size_t>(StartMark, Text.size()), size_t(MaxShow)));
    cursor->DrawFrame(screen, Left + OffsetX + shown * GlyphWidth(Font), true, Top + OffsetY);
}

void TInputBox::Update(TSprite& screen) {
    if (Frame) Frame->DrawFrame(screen, Left, true, Top);
    BlitToScr(screen);
    BlitCursor(screen);
}

bool TInputBox::IsInRange(int x, int y) {
    return InRect(x, y, Left, Top, Width, Height);
}

void TInputBox::Control(const GuiInput& input, int& mouseState, TGUI& gui) {
    (void)mouseState;
    if (!HasFocus) return;
    static const std::string empty;
    const uint8_t key = input.key;
    if (key != 0) {
        // Every key is taken, even those the box ignores.
        gui.TakeKey(); // typing is the box's
        const bool letter = (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
        const bool digit = key >= '0' && key <= '9';
        // Backspace (8) deletes, Enter (13) raises event 13 with the text, space, letters and
        // digits are typed, and CancelKey raises event 5 with empty text. A CancelKey that is also
        // a letter, digit or space gets typed instead.
        if (key == 8)
            DeleteChar();
        else if (key == 13)
            gui.RaiseEvent(Name, 13, KindInputBox, Text);
        else if (key == ' ' || letter || digit)
            AddChar(char(key));
        else if (key == CancelKey)
            gui.RaiseEvent(Name, 5, KindInputBox, empty);
        UpdateText();
    } else if (CancelButton != 0 && input.joyButton == CancelButton) {
        gui.TakeKey(); // the button is the box's, not the screen's exit
        gui.RaiseEvent(Name, 5, KindInputBox, empty);
    } else if (EnterButton != 0 && input.joyButton == EnterButton) {
        gui.TakeKey();
        gui.RaiseEvent(Name, 13, KindInputBox, Text);
    }
}

void TInputBox::Reset() {
    Text.clear();
    StartMark = 0;
    UpdateText();
    TGUIVisObject::Reset();
}

// ---- TBar

void TBar::SetFrame(std::unique_ptr<TImageList> frame) {
    if (!frame) return;
    // The size only grows to fit the frame; a null frame changes nothing.
    Width = std::max<int32_t>(Width, frame->MaxWidth());
    Height = std::max<int32_t>(Height, frame->MaxHeight());
    Frame = std::move(frame);
}

void TBar::SetPattern(std::unique_ptr<TImageList> pattern) {
    // Without a pattern the cell width is 0, and Update then steps one pixel per cell.
    CellWidth = pattern ? pattern->MaxWidth() : 0;
    Pattern = std::move(pattern);
}

void TBar::Update(TSprite& screen) {
    if (Pattern && Pattern->Count() > 0) {
        // CurrentUnit cells go left to right: four cells of width 6 start at offsets 0, 6, 12 and
        // 18 from here; the frame is drawn over them.
        int x = Left + PatternOffset;
        // Cells past the screen's right edge are not drawn.
        for (int i = 0; i < CurrentUnit && x < screen.Width; ++i, x += std::max(CellWidth, 1))
            Pattern->DrawFrame(screen, x, PatternTransparent, Top);
    }
    if (Frame) Frame->DrawFrame(screen, Left, Transparent, Top);
}

bool TBar::IsInRange(int x, int y) {
    return InRect(x, y, Left, Top, Width, Height);
}

// ---- TListBox

TListBox::TListBox() {
    StartupState = OS_SCROLLLEFT;
    Delta = 0;
    Buttons.DimAutoCheck = false;
    Buttons.Enabled = true;
}

std::string TListBox::ShownText() const {
    // The chosen entry's button Name, which AddText sets to the name rather than the shown text.
    const TButton* chosen = Buttons.Button(Buttons.CurrentNode);
    return chosen ? chosen->Name : std::string();
}

void TListBox::AddButton(std::unique_ptr<TButton> button) {
    if (!button) return;
    // Forced on here; PlaceEntries later turns off entries outside the window.
    button->Enabled = true;
    Buttons.AddButton(std::move(button));
}

void TListBox::AddText(const std::string& name, const std::string& text) {
    auto button = std::make_unique<TButton>();
    button->Name = name;
    button->Transparent = TextTransparent;
    auto idle = std::make_unique<TImageList>();
    if (Font) {
        TSprite picture;
        // The whole text becomes one picture on one line; without a font the entry has no image.
        Font->GetString(text, picture, 0, std::max<int>(int(text.size()), 1));
        idle->AddEnd(picture);
    }
    // The hover image is the text with frame 0 of ImageList overlaid; the click image is a copy of
    // it, taken before SetSlide moves it.
    auto over = idle->Duplicate();
    if (ImageList.Count() > 0) over->PutOverLay(ImageList.Frame(0));
    button->SetClick(over->Duplicate());
    button->SetSlide(std::move(over));
    button->SetBeforeClick(std::move(idle));
    AddButton(std::move(button));
}

void TListBox::ScrollUp() {
    if (First > 0) --First;
}

void TListBox::ScrollDown() {
    // First stays within 0 to Count - MaxVisible: eight entries with MaxVisible 5 stop at 3.
    if (First + MaxVisible < Buttons.Count()) ++First;
}

void TListBox::PlaceEntries() {
    for (int i = 0; i < Buttons.Count(); ++i) {
        TButton* b = Buttons.Button(i);
        // Every entry is placed relative to First, even those outside the window; with First 2,
        // entry 1 is line -1, one step before the start, and is disabled.
        const int line = i - First;
        b->Enabled = line >= 0 && line < MaxVisible;
        b->Left = Left + OffsetX + line * DX;
        b->Top = Top + OffsetY + line * DY;
    }
}

void TListBox::Update(TSprite& screen) {
    if (OuterFrame) OuterFrame->DrawFrame(screen, Left, FrameTransparent, Top);
    PlaceEntries();
    for (int i = First; i < First + MaxVisible && i < Buttons.Count(); ++i) Buttons.Button(i)->Update(screen);
    for (TButton* b : {UpButton.get(), DownButton.get()}) {
        if (!b) continue;
        const int32_t left = b->Left, top = b->Top;
        // Arrow positions stay relative to the box and are restored after drawing.
        b->Left += Left; // the arrows are placed relative to the box
        b->Top += Top;
        b->Update(screen);
        b->Left = left;
        b->Top = top;
    }
}

bool TListBox::IsInRange(int x, int y) {
    const int width = OuterFrame ? OuterFrame->MaxWidth() : Width;
    const int height = OuterFrame ? OuterFrame->MaxHeight() : Height;
    return InRect(x, y, Left, Top, width, height);
}

void TListBox::Control(const GuiInput& input, int& mouseState, TGUI& gui) {
    if (HasFocus) {
        // Joystick scrolling needs focus; the arrows below work without it.
        if (input.joyDirection == 8) ScrollUp();
        if (input.joyDirection == 2) ScrollDown();
    }
    // The arrows scroll on a press; the entries shown react to the mouse as buttons do.
    for (TButton* b : {UpButton.get(), DownButton.get()}) {
        if (!b) continue;
        // Tested in box-relative coordinates, as the arrow positions are relative.
        const bool on = b->IsInRange(input.mouseX - Left, input.mouseY - Top);
        if (on && mouseState == 1) {
            if (b == UpButton.get())
                ScrollUp();
            else
                ScrollDown();
            mouseState = 0;
        }
    }
    PlaceEntries();
    for (int i = First; i < First + MaxVisible && i < Buttons.Count(); ++i) {
        TButton& b = *Buttons.Button(i);
        // Each entry gets its own copy of mouseState and input with the joystick fields zeroed, so
        // it reacts to the mouse and keys only.
        int state = mouseState;
        b.Control(GuiInput{input.mouseX, input.mouseY, input.key, 0, 0}, state, gui);
        // A press of button 1 or 2 over an entry selects it and consumes the press, so no later
        // entry is also selected on this tick.
        if ((mouseState == 1 || mouseState == 2) && b.IsInRange(input.mouseX, input.mouseY)) {
            if (TButton* previous = Buttons.Button(Buttons.CurrentNode)) previous->Selected = false;
            Buttons.CurrentNode = i;
            mouseState = 0;
        }
    }
}

void TListBox::Reset() {
    // Back to the top with no entry chosen.
    First = 0;
    Buttons.CurrentNode = -1;
    TGUIVisObject::Reset();
}

} // namespace kov
