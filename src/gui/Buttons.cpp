/*
 * Builds item buttons and the grid holding them. A TButton draws one of its image lists chosen
 * from its state and turns mouse, key or joystick input into TGUI events: 1 left click, 2 right
 * click, 3 mouse-over. TButtonList owns its buttons in order and places each at an offset from the
 * list's position every frame. It tracks a cursor (SlideNode) and a chosen button (CurrentNode),
 * with -1 meaning none. Its Control moves the cursor, passes focus to other lists, raises its own
 * events 4 and 100, and hands unhandled input to each button as mouse input.
 */
#include "gui/Buttons.h"

#include "items/ItemCatalogue.h"

#include <algorithm>

namespace kov {
namespace {

uint8_t UpperKey(uint8_t key) {
    // Only 'a'..'z' are shifted, so any other key code compares unchanged against the list's key
    // fields.
    return key >= 'a' && key <= 'z' ? uint8_t(key - 32) : key;
}

bool IsEquipped(int32_t id, std::span<const uint16_t> equipped) {
    if (id == 0) return false; // an empty slot holds 0
    // The id is narrowed to 16 bits to match the slots, so an id above 65535 compares by its low
    // 16 bits.
    return std::find(equipped.begin(), equipped.end(), uint16_t(id)) != equipped.end();
}

std::unique_ptr<TImageList> IconFrames(const tItemInformation& item, const GuiFiles& files) {
    auto frames = std::make_unique<TImageList>();
    // An item without an icon file still gets a list, only an empty one, so callers can always use
    // the result.
    if (!item.IconFile.empty()) frames->LoadVsp16(files, "art16\\" + item.IconFile + ".VSP");
    return frames;
}

} // namespace

std::string ItemButtonName(int32_t id, int n, const std::string& displayName) {
    // For example, id 12, n 0 and "Sword" give "12ID0|Sword". UpdateResource rebuilds names from
    // the item list to find its buttons again.
    return std::to_string(id) + "ID" + std::to_string(n) + "|" + displayName;
}

// ---- TButton

TButton::TButton() {
    // A button appears at once instead of scrolling in, so Leave hides it without counting it.
    StartupState = OS_BLIT;
    Delta = 1;
}

const TImageList* TButton::ListForCode(int32_t code) const {
    // Left-down, idle and mouse-over each map to one image list; any other code gives null and
    // draws nothing.
    switch (code) {
    case StateLeftDown:
        return Click.get();
    case StateIdle:
        return BeforeClick.get();
    case StateOver:
        return Slide.get();
    default:
        return nullptr;
    }
}

void TButton::Update(TSprite& screen) {
    // Frozen and selected buttons draw with the code held in FreezeType or SelectType.
    // PlaceCursor, for example, sets SelectType to StateOver, so a button under the cursor shows
    // its mouse-over images.
    int32_t code = State;
    if (State == StateFrozen) code = FreezeType;
    if (State == StateSelected) code = SelectType;
    // A right button held on it, or any other state, draws nothing.
    if (auto* list = const_cast<TImageList*>(ListForCode(code)))
        list->DrawFrame(screen, Left, Transparent, Top);
}

bool TButton::IsInRange(int x, int y) {
    // Both ends are included, so the hit box reaches Left + Width and Top + Height.
    return x >= Left && x <= Left + Width && y >= Top && y <= Top + Height;
}

void TButton::Control(const GuiInput& input, int& mouseState, TGUI& gui) {
    // A matching key or joystick button acts as a finished left click: the event is raised now and
    // the pointer is warped to the centre. pressedByKey_ stops the next call from raising the
    // click again when it sees StateLeftDown with no mouse button held.
    if ((input.key != 0 && input.key == SelectKey) || (input.joyButton != 0 && input.joyButton == JoyB)) {
        State = StateLeftDown;
        pressedByKey_ = true;
        if (input.key != 0 && input.key == SelectKey) gui.TakeKey();
        gui.WarpMouse(Left + Width / 2, Top + Height / 2);
        gui.RaiseEvent(Name, 1, Kind, {});
        return;
    }
    const bool inRange = IsInRange(input.mouseX, input.mouseY);
    // State still holds the previous call's result, so mouseState 0 with a pressed state means
    // that press has just ended. An idle button raises mouse-over (3) once, since it becomes
    // StateOver below.
    if (inRange && mouseState == 0) {
        // The press of the previous tick was released (or taken) on the button.
        if (State == StateLeftDown && !pressedByKey_) { // a key press raised its event already
            if (LeftClickSoundOn) gui.PlaySound(LeftClickSound);
            gui.RaiseEvent(Name, 1, Kind, {});
        } else if (State == StateRightDown) {
            if (RightClickSoundOn) gui.PlaySound(RightClickSound);
            gui.RaiseEvent(Name, 2, Kind, {});
        } else if (State == StateIdle) {
            if (SlideSoundOn) gui.PlaySound(SlideSound);
            gui.RaiseEvent(Name, 3, Kind, {});
        }
    }
    pressedByKey_ = false;
    // Frozen wins over Selected, and both win over the mouse; a button that is not enabled keeps
    // whatever state it had.
    if (Frozen) {
        State = StateFrozen;
    } else if (Selected) {
        State = StateSelected;
    } else if (Enabled) {
        if (inRange) {
            // While Scrolling() is true and StartupActive is false, the button stays idle and
            // leaves mouseState to others.
            if (Scrolling() && !StartupActive) {
                State = StateIdle;
            } else {
                // mouseState 1 gives the left-down look, 2 the right-down look, and anything else
                // the mouse-over look.
                State = mouseState == 1 ? StateLeftDown : (mouseState == 2 ? StateRightDown : StateOver);
                mouseState = 0; // the button takes the click
            }
        } else {
            State = StateIdle;
        }
    }
}

void TButton::SetBeforeClick(std::unique_ptr<TImageList> list) {
    if (!list) return;
    // The button only grows, to the largest frame of any list set; a null list leaves the old list
    // in place.
    Width = std::max<int32_t>(Width, list->MaxWidth());
    Height = std::max<int32_t>(Height, list->MaxHeight());
    BeforeClick = std::move(list);
}

void TButton::SetClick(std::unique_ptr<TImageList> list) {
    if (!list) return;
    Width = std::max<int32_t>(Width, list->MaxWidth());
    Height = std::max<int32_t>(Height, list->MaxHeight());
    Click = std::move(list);
}

void TButton::SetSlide(std::unique_ptr<TImageList> list) {
    if (!list) return;
    Width = std::max<int32_t>(Width, list->MaxWidth());
    Height = std::max<int32_t>(Height, list->MaxHeight());
    Slide = std::move(list);
}

void TButton::ToggleSelect() {
    Selected = !IsSelected();
    // A button drawn as selected drops back to idle; its next Control call picks the state the new
    // flag gives.
    if (State == StateSelected) State = StateIdle;
}

void TButton::ToggleFreeze() {
    Frozen = !IsFreezed();
    if (State == StateFrozen) State = StateIdle;
}

void TButton::OverlayAll(const TSprite& picture) {
    // An empty picture changes nothing; otherwise every list the button has gets the picture on
    // top.
    if (picture.Empty()) return;
    for (TImageList* list : {Slide.get(), BeforeClick.get(), Click.get()})
        if (list) list->PutOverLay(picture);
}

void TButton::UpdateButton(const tItemInformation& item, const TSprite& highlight, const GuiFiles& files) {
    Enabled = true;
    Marked = false;
    // Zeroing the size lets the Set calls size the button to the new icon instead of the larger of
    // old and new.
    Width = Height = 0;
    SetBeforeClick(IconFrames(item, files));
    // BeforeClick cannot be null here, since IconFrames always returns a list. The mouse-over list
    // is the icon with the highlight on top, and the click list is copied from it before it is
    // moved away.
    auto slide = BeforeClick->Duplicate();
    if (!highlight.Empty()) slide->PutOverLay(highlight);
    SetClick(slide->Duplicate());
    SetSlide(std::move(slide));
}

void TButton::CreateButton(const tItemInformation& item, const TSprite& highlight, const GuiFiles& files) {
    UpdateButton(item, highlight, files);
    // Item buttons make no sounds and draw with transparency.
    LeftClickSoundOn = RightClickSoundOn = SlideSoundOn = false;
    Transparent = true;
}

// ---- TButtonList

TButtonList::TButtonList() {
    Kind = KindButtonList;
    // The list scrolls in from the left, while its buttons blit.
    StartupState = OS_SCROLLLEFT;
    Delta = 0;
}

std::string TButtonList::ShownText() const {
    // The chosen button's name comes first, then the cursor's; the result is empty when Button
    // finds neither.
    const TButton* chosen = Button(CurrentNode >= 0 ? CurrentNode : SlideNode);
    return chosen ? chosen->Name : std::string();
}

int TButtonList::nRow() const {
    // Rows round up: 7 buttons in 3 columns give 2 + 1 = 3 rows.
    return Count() / Columns() + (Count() % Columns() ? 1 : 0);
}

void TButtonList::SetCoordinate(TButton& button, int n) {
    // Cells run row by row: with 3 columns and DX 40, n = 4 is column 1, row 1, at Left + 40 and
    // Top + DY.
    button.Left = (n % Columns()) * DX + Left;
    button.Top = (n / Columns()) * DY + Top;
}

void TButtonList::AddButton(std::unique_ptr<TButton> button) {
    if (!button) return;
    Node node;
    // The cell grows to the largest button added so far. Each button's offset uses the cell size
    // at the moment it was added.
    if (DimAutoCheck) {
        DX = std::max(DX, button->Width);
        DY = std::max(DY, button->Height);
        // The cell is kept from the list's home, so a list that is scrolling when it fills places right.
        const int n = Count();
        node.offsetX = (n % Columns()) * DX;
        node.offsetY = (n / Columns()) * DY;
        button->Left = Left + node.offsetX;
        button->Top = Top + node.offsetY;
    } else {
        // Otherwise the button keeps its own position, stored relative to the list's home, so
        // Update draws it there whenever the list is at home.
        node.offsetX = button->Left - HomeLeft;
        node.offsetY = button->Top - HomeTop;
    }
    // Every button is re-tagged as a list button and given the list's owner.
    button->Kind = KindListButton;
    button->Owner = Owner;
    // The list's size is its grid's (scrolling in from the left starts a width outside the screen).
    Width = std::max<int32_t>(Width, node.offsetX + button->Width);
    Height = std::max<int32_t>(Height, node.offsetY + button->Height);
    node.button = std::move(button);
    nodes_.push_back(std::move(node));
}

void TButtonList::DeleteEnd() {
    // A cursor or chosen index that pointed at the removed button is cleared, so neither is left
    // past the end.
    if (nodes_.empty()) return;
    const int last = Count() - 1;
    if (SlideNode == last) SlideNode = -1;
    if (CurrentNode == last) CurrentNode = -1;
    nodes_.pop_back();
}

void TButtonList::DeleteAll() {
    nodes_.clear();
    SlideNode = CurrentNode = -1;
}

void TButtonList::ClearAll() {
    DeleteAll();
}

int TButtonList::FindByName(std::string_view name) const {
    for (int i = 0; i < Count(); ++i)
        if (EqualsUpper(nodes_[size_t(i)].button->Name, name)) return i;
    return -1;
}

int TButtonList::movetocoord(int column, int row) const {
    if (nodes_.empty()) return -1;
    // Negative coordinates count as 0, the index is formed in 64 bits, and an index past the end
    // snaps to the last button. With 3 columns and 5 buttons, column 2 of row 1 gives 5, clamped
    // to 4.
    const int64_t index = int64_t(std::max(row, 0)) * Columns() + std::max(column, 0);
    return int(std::min<int64_t>(index, Count() - 1));
}

void TButtonList::updatesliderowcol() {
    if (SlideNode < 0) {
        Row = Column = 0;
        return;
    }
    // With 3 columns, SlideNode 7 is row 2, column 1.
    Row = SlideNode / Columns();
    Column = SlideNode % Columns();
}

void TButtonList::AddJoyEvent(int32_t value, int32_t type, const std::string& name) {
    // The first unused slot takes the event; nothing here frees a slot.
    for (TJoyEvent& slot : JoyEvents) {
        if (slot.used) continue;
        slot = TJoyEvent{value, type, name, true};
        return;
    }
    // All ten slots are taken: the event is ignored.
}

void TButtonList::SetFlowEvent(int n, const std::string& name) {
    // n counts from 1: Control reads slot 1 for leaving by the left edge and slot 2 for the right.
    // Numbers out of range are ignored.
    if (n < 1 || n > int(FlowEvents.size())) return;
    FlowEvents[size_t(n - 1)] = FlowEvent{true, name};
}

void TButtonList::Update(TSprite& screen) {
    // Buttons are moved to their offsets every frame, so a scrolling list carries them along.
    if (Enabled) {
        for (Node& node : nodes_) {
            node.button->Left = Left + node.offsetX;
            node.button->Top = Top + node.offsetY;
            node.button->Update(screen);
        }
    }
    // A disabled or ownerless list only draws; the cursor and pointer handling below needs Owner.
    if (Disable || !Owner) return;
    if (Owner->MouseMoved && !Moved && SlideNode >= 0) DropCursor(); // the mouse takes over from the keys
    // Moved is set by PlaceCursor, so the pointer is warped onto the cursor's button once after
    // each move.
    if (Moved) {
        Moved = false;
        if (const TButton* b = Button(SlideNode))
            Owner->WarpMouse(b->Left + b->Width / 2, b->Top + b->Height / 2);
    }
}

bool TButtonList::IsInRange(int x, int y) {
    // The hit area is the whole grid, Columns() by nRow() cells, including the empty cells of a
    // short last row; MouseOver keeps the answer.
    MouseOver = x >= Left && x <= Left + Columns() * DX && y >= Top && y <= Top + nRow() * DY;
    return MouseOver;
}

void TButtonList::DropCursor() {
    if (TButton* b = Button(SlideNode)) {
        // The button gets back the SelectType it had before the cursor came, and loses its
        // selected look.
        b->SelectType = SavedSelectType;
        b->Selected = false;
        if (b->State == StateSelected) b->State = StateIdle;
    }
    SlideNode = -1;
}

// The cursor moves onto button index: it shows its mouse-over images while there.
void TButtonList::PlaceCursor(int index, TGUI& gui, bool raise) {
    TButton* b = Button(index);
    if (!b) return;
    // Moving to a new index releases the old cursor button first; placing the cursor on the same
    // index again only warps the pointer and raises the event again.
    if (index != SlideNode) DropCursor();
    if (index != SlideNode) {
        // StateOver in SelectType makes the selected look draw the mouse-over images, because
        // Update maps a selected button through SelectType.
        SavedSelectType = b->SelectType;
        b->SelectType = StateOver;
        b->Selected = true;
        // Shown at once, and the pointer warped onto it is not a new arrival of the mouse.
        if (!b->Frozen) b->State = StateSelected;
    }
    SlideNode = index;
    Moved = true;
    updatesliderowcol();
    if (raise) gui.RaiseEvent(b->Name, 3, KindListButton, {});
}

// Without a cursor, it starts on the chosen button (which is unchosen) or on the first.
void TButtonList::MoveHorizontal(int step, TGUI& gui) {
    if (nodes_.empty()) return;
    if (SlideNode < 0) {
        int start = 0;
        if (TButton* chosen = Button(CurrentNode)) {
            chosen->Selected = false;
            start = CurrentNode;
            CurrentNode = -1;
        }
        PlaceCursor(start, gui, true);
        return;
    }
    // Steps run through the flat index and stop at both ends, so moving right from the end of a
    // row goes on to the next row.
    const int next = std::clamp(SlideNode + step, 0, Count() - 1);
    PlaceCursor(next, gui, true);
}

void TButtonList::MoveVertical(int step, TGUI& gui) {
    // With no second row there is nothing above or below. Otherwise any chosen button is unchosen
    // first.
    if (Count() <= Columns()) return;
    if (TButton* chosen = Button(CurrentNode)) {
        chosen->Selected = false;
        CurrentNode = -1;
    }
    if (SlideNode < 0) {
        // Without a cursor, the first vertical key only places it on button 0 and raises no event.
        PlaceCursor(0, gui, false);
        return;
    }
    const int next = SlideNode + step * Columns();
    // A step that leaves the grid is ignored: with 3 columns and 8 buttons, moving down from
    // cursor 6 gives 9, which is out of range.
    if (next >= 0 && next < Count()) PlaceCursor(next, gui, true);
}

void TButtonList::FlowTo(const std::string& name, bool leftward, TGUI& gui) {
    // The row is saved before the cursor is dropped, so the target list can start on the same row.
    const int row = Row;
    DropCursor();
    Disable = true;
    TGUIVisObject* target = gui.FindVisible(name);
    gui.ActiveObject = target;
    // Only a button list gets a cursor. Any other object becomes the active object as it is, and a
    // name with no visible object leaves ActiveObject null.
    if (auto* list = dynamic_cast<TButtonList*>(target)) {
        list->Disable = false;
        // The same row, at the side the cursor came in from.
        int index = list->movetocoord(leftward ? list->Columns() - 1 : 0, row);
        if (leftward && index >= 0) index = std::min(index, list->Count() - 1);
        if (index >= 0) list->PlaceCursor(index, gui, true);
        // Both lists redraw at once when a screen surface exists, so the hand-over shows this
        // frame.
        if (gui.Screen.Surface) list->Update(gui.Screen);
    }
    if (gui.Screen.Surface) Update(gui.Screen);
}

void TButtonList::Control(const GuiInput& input, int& mouseState, TGUI& gui) {
    if (Disable) return;
    // Letter bindings match either case. Joystick directions 4, 6, 8 and 2 stand for left, right,
    // up and down.
    const uint8_t key = UpperKey(input.key);
    const bool left = (key != 0 && key == LeftKey) || input.joyDirection == 4;
    const bool right = (key != 0 && key == RightKey) || input.joyDirection == 6;
    const bool up = (key != 0 && key == UpKey) || input.joyDirection == 8;
    const bool down = (key != 0 && key == DownKey) || input.joyDirection == 2;
    // The cursor is in the last column, or on the last button, which ends a short last row.
    const bool lastColumn =
        SlideNode >= 0 && (SlideNode % Columns() == Columns() - 1 || SlideNode == Count() - 1);
    bool handled = true;
    if (input.key != 0 && (left || right || up || down)) gui.TakeKey();
    if (left) {
        // Focus leaves by the left edge from the first column.
        if (FlowEvents[0].on && (SlideNode < 0 ? nodes_.empty() : SlideNode % Columns() == 0))
            FlowTo(FlowEvents[0].name, true, gui);
        else if (Columns() != 1 || SlideNode < 0)
            MoveHorizontal(-1, gui);
    } else if (right) {
        // Focus flows right from the last column, or from an empty list. A one-column list that
        // has a cursor ignores left and right unless a flow event applies.
        if (FlowEvents[1].on && (SlideNode < 0 ? nodes_.empty() : lastColumn))
            FlowTo(FlowEvents[1].name, false, gui);
        else if (Columns() != 1 || SlideNode < 0)
            MoveHorizontal(1, gui);
    } else if (up) {
        MoveVertical(-1, gui);
    } else if (down) {
        MoveVertical(1, gui);
    } else if (input.key != 0 || input.joyDirection != 0 || input.joyButton != 0) {
        const bool choose =
            (input.joyButton != 0 && input.joyButton == JoyClickButton) || (key != 0 && key == SelectKey);
        const bool end =
            (input.joyButton != 0 && input.joyButton == JoyEndItem) || (key != 0 && key == EndKey);
        // Choosing needs a cursor and no chosen button. It restores the cursor button's saved
        // SelectType and raises a left click (1) for it; the cursor stays where it is.
        if (choose && SlideNode >= 0 && CurrentNode < 0) {
            if (input.key != 0) gui.TakeKey();
            TButton* b = Button(SlideNode);
            b->SelectType = SavedSelectType;
            gui.RaiseEvent(b->Name, 1, KindListButton, {});
            if (gui.Screen.Surface) Update(gui.Screen);
            return;
        }
        // The end key turns any chosen button back into the cursor, then raises event 4 for the
        // list itself, even when nothing was chosen.
        if (end) {
            if (input.key != 0) gui.TakeKey();
            if (TButton* chosen = Button(CurrentNode)) {
                SlideNode = CurrentNode;
                CurrentNode = -1;
                SavedSelectType = chosen->SelectType;
                chosen->Selected = false;
            }
            gui.RaiseEvent(Name, 4, KindButtonList, {});
            if (gui.Screen.Surface) Update(gui.Screen);
            return;
        }
        // JoyEvents slots match a joystick button (type 1), a direction (type 0) or a raw key
        // (type 2). Every matching slot acts: it makes the named object active, or raises event
        // 100 on this list when no such object is visible.
        handled = false;
        for (const TJoyEvent& slot : JoyEvents) {
            if (!slot.used) continue;
            const bool match =
                (slot.type == 1 && input.joyButton != 0 && slot.value == input.joyButton) ||
                (slot.type == 0 && input.joyDirection != 0 && slot.value == input.joyDirection) ||
                (slot.type == 2 && input.key != 0 && slot.value == int32_t(input.key));
            if (!match) continue;
            handled = true;
            if (slot.type == 2) gui.TakeKey();
            if (TGUIVisObject* target = gui.FindVisible(slot.name))
                gui.ActiveObject = target;
            else
                gui.RaiseEvent(Name, 100, KindButtonList, {});
        }
    } else {
        handled = false;
    }

    if (!handled) {
        // The mouse: each button reacts to it; a press on one makes it the chosen button.
        for (int i = 0; i < Count(); ++i) {
            TButton& b = *nodes_[size_t(i)].button;
            // Each button works on its own copy of mouseState, so one button taking the click does
            // not hide it from the rest; the list settles the press below.
            int state = mouseState;
            // Buttons get the mouse position and the key, with the remaining input fields zeroed,
            // so no joystick input reaches them.
            b.Control(GuiInput{input.mouseX, input.mouseY, key, 0, 0}, state, gui);
            // A left or right press on a button is consumed. It makes that button the chosen one
            // only when CurrentActiveOn is set.
            if ((mouseState == 1 || mouseState == 2) && b.IsInRange(input.mouseX, input.mouseY)) {
                if (CurrentActiveOn) {
                    if (TButton* previous = Button(CurrentNode)) previous->Selected = false;
                    CurrentNode = i;
                    b.Selected = true;
                }
                mouseState = 0;
            }
        }
    }
    // With SelectOn off, a choice never outlasts the call: the chosen button is unchosen at the
    // end of every Control.
    if (!SelectOn && CurrentNode >= 0) {
        if (TButton* chosen = Button(CurrentNode)) chosen->Selected = false;
        CurrentNode = -1;
    }
    if (gui.Screen.Surface) Update(gui.Screen);
}

void TButtonList::Reset() {
    Row = Column = 0;
    // DropCursor restores the cursor button's SelectType before every selected look is cleared and
    // the base Reset runs.
    DropCursor();
    CurrentNode = -1;
    for (Node& node : nodes_) {
        node.button->Selected = false;
        if (node.button->State == StateSelected) node.button->State = StateIdle;
    }
    Moved = false;
    TGUIVisObject::Reset();
}

void TButtonList::AddItems(const tItemmList& items, int32_t kind, bool mark,
                           std::span<const uint16_t> equipped, bool tradeOnly) {
    // Without an owner, icons load through an empty GuiFiles.
    const GuiFiles empty;
    const GuiFiles& files = Owner ? Owner->Files : empty;
    int n = 0;
    for (const tItemInformation& item : items) {
        // tradeOnly also skips NoTrade items, and n counts only the buttons made, so names number
        // 0, 1, 2 in list order.
        if (item.Kind != kind || (tradeOnly && item.NoTrade)) continue;
        auto button = std::make_unique<TButton>();
        button->CreateButton(item, Highlight, files);
        button->Name = ItemButtonName(item.ID, n++, item.DisplayName);
        // Equipped items get the special picture over all their images and are marked.
        if (mark && IsEquipped(item.ID, equipped)) {
            button->OverlayAll(SpecialImage);
            button->Marked = true;
        }
        AddButton(std::move(button));
    }
}

void TButtonList::ProcessResource(const tItemmList& items, int32_t kind, bool mark,
                                  std::span<const uint16_t> equipped) {
    // Every item of the kind, tradeable or not.
    AddItems(items, kind, mark, equipped, false);
}

void TButtonList::ProcessResource2(const tItemmList& items, int32_t kind, bool mark,
                                   std::span<const uint16_t> equipped) {
    // Only the tradeable items of the kind.
    AddItems(items, kind, mark, equipped, true);
}

void TButtonList::ProcessEquiped(const tItemmList& items, std::span<const uint16_t> equipped) {
    const GuiFiles empty;
    const GuiFiles& files = Owner ? Owner->Files : empty;
    int n = 0;
    for (const tItemInformation& item : items) {
        // Equipped items of any kind are listed, each overlaid and marked.
        if (!IsEquipped(item.ID, equipped)) continue;
        auto button = std::make_unique<TButton>();
        button->CreateButton(item, Highlight, files);
        button->Name = ItemButtonName(item.ID, n++, item.DisplayName);
        button->OverlayAll(SpecialImage);
        button->Marked = true;
        AddButton(std::move(button));
    }
}

void TButtonList::UpdateResource(const tItemmList& items, int32_t kind, bool mark,
                                 std::span<const uint16_t> equipped) {
    const GuiFiles empty;
    const GuiFiles& files = Owner ? Owner->Files : empty;
    int n = 0;
    for (const tItemInformation& item : items) {
        if (item.Kind != kind) continue;
        // n counts every item of the kind. A button not found under the rebuilt name is skipped,
        // and no button is added here.
        TButton* b = Button(FindByName(ItemButtonName(item.ID, n++, item.DisplayName)));
        if (!b) continue;
        // UpdateButton rebuilds the images and clears Marked, so the overlay is applied afresh
        // below.
        b->UpdateButton(item, Highlight, files);
        if (mark && IsEquipped(item.ID, equipped)) {
            b->OverlayAll(SpecialImage);
            b->Marked = true;
        }
    }
}

void TButtonList::ToggleFreeze() {
    for (int i = 0; i < Count(); ++i) {
        TButton& b = *nodes_[size_t(i)].button;
        // The chosen button flips its selection and every other button flips frozen.
        if (i == CurrentNode)
            b.ToggleSelect();
        else
            b.ToggleFreeze();
    }
}

} // namespace kov
