// Buttons and button lists. TButton is a clickable picture with three image sets (idle, mouse over,
// pressed), optional sounds, a select key and a joystick button. TButtonList places buttons on a grid,
// moves a keyboard/joystick cursor over them, keeps one chosen button, hands focus to neighbouring lists,
// and fills itself with one button per item of an item list (the inventory and shop icon grids).
//
// Events (OnEvent name, value, kind): a button raises (its name, 1 or 2, its Kind) for a left or right
// click and (its name, 3, Kind) when the mouse comes onto it; a list raises (button name, 3, 1) when its
// cursor moves onto a button, (button name, 1, 1) when the cursor's button is chosen by key or joystick,
// (list name, 4, 3) for its end key and (list name, 100, 3) for a joystick event naming no object.
//
// Public API (stable): TButton, TButtonList, TJoyEvent, ItemButtonName.
#pragma once

#include "gui/Gui.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kov {

struct tItemInformation;
class tItemmList;

// Button display states.
enum ButtonStates : int32_t {
    StateLeftDown = 1,
    StateRightDown = 2,
    StateIdle = 3,
    StateOver = 5,
    StateFrozen = 6,
    StateSelected = 7,
};

class TButton : public TGUIVisObject {
public:
    TButton();

    int32_t State = StateIdle;
    std::unique_ptr<TImageList> BeforeClick;
    std::unique_ptr<TImageList> Slide;
    std::unique_ptr<TImageList> Click;
    bool Transparent = false;
    bool Selected = false;
    bool Frozen = false;
    bool LeftClickSoundOn = false;
    bool RightClickSoundOn = false;
    bool SlideSoundOn = false;
    int32_t FreezeType = 3; // images of a frozen button: 1 Click, 3 BeforeClick, 5 Slide, other none
    int32_t SelectType = 1; // images of a selected button, coded the same way
    std::string LeftClickSound;
    std::string RightClickSound;
    std::string SlideSound;
    int32_t JoyB = 0;      // joystick button that presses the button
    uint8_t SelectKey = 0; // key that presses the button
    bool Marked = false;   // an item button wearing its list's SpecialImage (an equipped item)

    const char* KindName() const override { return "button"; }
    void Update(TSprite& screen) override;
    bool IsInRange(int x, int y) override;
    void Control(const GuiInput& input, int& mouseState, TGUI& gui) override;

    // Install a list (when given) and grow Width/Height to its largest frame.
    void SetBeforeClick(std::unique_ptr<TImageList> list);
    void SetClick(std::unique_ptr<TImageList> list);
    void SetSlide(std::unique_ptr<TImageList> list);
    void SetCoordinate(int x, int y) {
        Left = x;
        Top = y;
    }
    bool IsSelected() const { return Selected || State == StateSelected; }
    bool IsFreezed() const { return Frozen || State == StateFrozen; }
    void ToggleSelect();
    void ToggleFreeze();
    void OverlayAll(const TSprite& picture);
    // An item's button: the icon "art16\" + IconFile + ".VSP", a highlighted copy for the mouse-over and
    // pressed images; enabled, transparent, silent.
    void CreateButton(const tItemInformation& item, const TSprite& highlight, const GuiFiles& files);
    // The same pictures again, sounds and transparency untouched.
    void UpdateButton(const tItemInformation& item, const TSprite& highlight, const GuiFiles& files);
    void OnLeftClick() {}
    void OnRightClick() {}

private:
    const TImageList* ListForCode(int32_t code) const;
    bool pressedByKey_ = false; // the last press came from the select key or joystick button
};

// A joystick event slot of a button list: an input that hands focus to a named object.
struct TJoyEvent {
    int32_t value = 0;
    int32_t type = 0; // 0 joystick direction, 1 joystick button, 2 key
    std::string name;
    bool used = false;
};

class TButtonList : public TGUIVisObject {
public:
    struct Node {
        std::unique_ptr<TButton> button;
        int32_t offsetX = 0; // from the list's home position
        int32_t offsetY = 0;
    };
    struct FlowEvent {
        bool on = false;
        std::string name;
    };

    TButtonList();

    int SlideNode = -1;   // index of the button under the keyboard/joystick cursor, -1 none
    int CurrentNode = -1; // index of the chosen button, -1 none
    TSprite Highlight;    // drawn over item icons for their mouse-over and pressed images
    TSprite SpecialImage; // drawn over the icons of equipped items
    int32_t NColumn = 0;
    int32_t DX = 0;
    int32_t DY = 0;
    int32_t SavedSelectType = 1;
    int32_t JoyClickButton = 0;
    int32_t JoyEndItem = 0;
    bool DimAutoCheck = true;
    bool MouseOver = false;
    bool ListActive = false;
    bool CurrentActiveOn = true;
    uint8_t EndKey = 0, SelectKey = 0, LeftKey = 0, RightKey = 0, DownKey = 0, UpKey = 0;
    std::array<TJoyEvent, 10> JoyEvents;
    bool SelectOn = true;
    bool Disable = false;
    bool Moved = false;
    std::array<FlowEvent, 4> FlowEvents; // 1 leaving to the left, 2 to the right; 3 and 4 kept only
    int32_t Row = 0;
    int32_t Column = 0;

    const char* KindName() const override { return "buttonlist"; }
    void Update(TSprite& screen) override;
    bool IsInRange(int x, int y) override;
    void Control(const GuiInput& input, int& mouseState, TGUI& gui) override;
    void Reset() override;
    void Activated() override { Disable = false; }
    std::string ShownText() const override;

    // Places the button in the next grid cell (growing the cells with DimAutoCheck) and keeps it.
    void AddButton(std::unique_ptr<TButton> button);
    void SetCoordinate(TButton& button, int n);
    int Count() const { return int(nodes_.size()); }
    int nRow() const;
    TButton* Button(int index) const {
        return index >= 0 && index < Count() ? nodes_[size_t(index)].button.get() : nullptr;
    }
    const Node* FindEnd() const { return nodes_.empty() ? nullptr : &nodes_.back(); }
    void DeleteEnd();
    void DeleteAll();
    void ClearAll();
    // Index of the button of that name (without regard to case), -1 none.
    int FindByName(std::string_view name) const;
    int movetocoord(int column, int row) const;
    void updatesliderowcol();
    void AddJoyEvent(int32_t value, int32_t type, const std::string& name);
    void SetFlowEvent(int n, const std::string& name);

    // One button per item of that kind (ProcessResource2: tradeable items only), named ItemButtonName; with
    // mark, equipped items get SpecialImage.
    void ProcessResource(const tItemmList& items, int32_t kind, bool mark,
                         std::span<const uint16_t> equipped);
    void ProcessResource2(const tItemmList& items, int32_t kind, bool mark,
                          std::span<const uint16_t> equipped);
    // One button per equipped item, always marked.
    void ProcessEquiped(const tItemmList& items, std::span<const uint16_t> equipped);
    // Rebuilds the pictures of the existing buttons of that kind.
    void UpdateResource(const tItemmList& items, int32_t kind, bool mark, std::span<const uint16_t> equipped);
    // Toggles the selection of the chosen button and the freeze of every other.
    void ToggleFreeze();
    // Puts the keyboard cursor on button index, as an arrow key would, so that the select key chooses it
    // at once (a screen whose first button is the likely choice).
    void PointAt(int index, TGUI& gui) { PlaceCursor(index, gui, true); }

private:
    int Columns() const { return NColumn > 0 ? NColumn : 1; }
    void AddItems(const tItemmList& items, int32_t kind, bool mark, std::span<const uint16_t> equipped,
                  bool tradeOnly);
    void DropCursor();
    void PlaceCursor(int index, TGUI& gui, bool raise);
    void MoveHorizontal(int step, TGUI& gui);
    void MoveVertical(int step, TGUI& gui);
    void FlowTo(const std::string& name, bool leftward, TGUI& gui);

    std::vector<Node> nodes_;
};

// "12ID0|Sword": the item's ID, "ID", its number among the listed items, "|", its shown name.
std::string ItemButtonName(int32_t id, int n, const std::string& displayName);

} // namespace kov
