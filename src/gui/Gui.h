// The scripted GUI's core: a screen (TGUI) is an ordered list of objects built from a description file
// (gui/GuiLoader.h), with a background, mouse cursors and one active object that takes keys and the
// joystick. While a screen runs, its owner calls Update once a tick: the screen reads the input queues,
// scrolls panels in and out, lets every enabled object react and draw itself onto Screen, reports what
// happened through its four callbacks and draws the cursor. The owner loads a screen once, points Screen
// at the back buffer, installs its callbacks, and calls Start when the screen opens and Stop when it closes.
//
// The window's mouse events reach the running screen through MouseDown/MouseMove/MouseUp
// (PlayContext::Gui names it); positions are 640 x 480 frame coordinates.
//
// Public API (stable): TGUIObject, TGUIVisObject, TVariable, TInteger, TString, TGUI, the event callbacks,
// the object kinds and the OS_ startup states.
#pragma once

#include "core/Surface.h"
#include "gui/ImageList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kov {

struct PlayContext;
class TGUI;

// Kind codes: an object's Kind, passed as the third argument of the events it raises.
enum GuiKind : int32_t {
    KindPlain = 0,      // buttons and objects that set no kind
    KindListButton = 1, // a button inside a button list
    KindTextBox = 2,
    KindButtonList = 3,
    KindScreen = 5, // the screen itself ("MAIN")
    KindTextList = 6,
    KindInputBox = 7,
};

// How a visible object appears at Start (key ONSTART).
enum StartupStates : int32_t {
    OS_SCROLLLEFT = 0,   // comes in from the right, moving left
    OS_SCROLLRIGHT = 1,  // from the left, moving right
    OS_SCROLLTOP = 2,    // from below, moving up
    OS_SCROLLBOTTOM = 3, // from above, moving down
    OS_BLIT = 4,         // simply appears
};

// Events raised by objects: name of the raising object (or "MAIN"), value, kind, text.
using GuiEventFn =
    std::function<void(const std::string& name, int32_t value, int32_t kind, const std::string& text)>;
// Keys no object took and that are not the exit key.
using GuiKeyFn = std::function<void(const std::string& name, int32_t kind, uint8_t key)>;
// An object finished scrolling in (true) or out (false).
using GuiScrollDoneFn = std::function<void(const std::string& name, int32_t kind, bool scrolledIn)>;
using GuiExitFn = std::function<void()>;

class TGUIObject {
public:
    virtual ~TGUIObject() = default;
    std::string Name; // compared without regard to case
    int32_t Kind = KindPlain;

    virtual bool IsVisible() const { return false; }
    // The object's kind for the state dump and gui-preview: "button", "textbox", "integer" ...
    virtual const char* KindName() const = 0;
};

class TGUIInVisObject : public TGUIObject {};
class TVariable : public TGUIInVisObject {};

class TInteger : public TVariable {
public:
    int32_t value = 0;
    int32_t Value() const { return value; }
    const char* KindName() const override { return "integer"; }
};

class TString : public TVariable {
public:
    std::string value;
    const char* KindName() const override { return "string"; }
};

// Input handed to an object's Control in one tick.
struct GuiInput {
    int mouseX = 0;
    int mouseY = 0;
    uint8_t key = 0;
    int joyDirection = 0; // 0 or 2, 4, 6, 8
    int joyButton = 0;    // 0 or 1..5
};

class TGUIVisObject : public TGUIObject {
public:
    int32_t StartPosition = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Top = 0;
    int32_t Left = 0;
    int32_t TargetLeft = 0;
    int32_t TargetTop = 0;
    int32_t StartupState = OS_BLIT;
    int32_t ScrollPhase = 0; // 0 at rest, 1 about to scroll in, 2 moving
    int32_t Delta = 1;
    int32_t HomeTop = 0;
    int32_t HomeLeft = 0;
    int32_t SavedStartupState = OS_BLIT;
    bool UnscrollRequested = false; // set by the owner: scroll out
    bool Unscrolling = false;
    bool Enabled = false;
    bool StartupActive = false;
    bool ScrolledIn = false;
    bool ScrollInStarted = false;
    bool SavedFocus = false;
    bool PrevEnabled = false;
    bool HasFocus = false;
    bool LoadedEnabled = false;
    TGUI* Owner = nullptr; // the screen holding the object (set when it is added)

    bool IsVisible() const override { return true; }

    // Draws the object onto the screen surface.
    virtual void Update(TSprite& screen) { (void)screen; }
    // Whether the mouse position lies on the object.
    virtual bool IsInRange(int x, int y) {
        (void)x;
        (void)y;
        return false;
    }
    // Reacts to one tick's input. mouseState is the screen's (0 none, 1 left, 2 right): an object that takes
    // the click clears it.
    virtual void Control(const GuiInput& input, int& mouseState, TGUI& gui) {
        (void)input;
        (void)mouseState;
        (void)gui;
    }
    // Back to the state before scrolling in.
    virtual void Reset();
    // The text the state dump shows for the object (empty for most).
    virtual std::string ShownText() const { return {}; }
    // Called each tick the object is the screen's active object, before its Control.
    virtual void Activated() {}

    void ReverseStartupState();
    void StopUnscroll();
    void RestoreCoordinate() {
        Left = HomeLeft;
        Top = HomeTop;
    }
    void InitPrevState() { PrevEnabled = Enabled; }
    // What a screen's Start does for each object: its place becomes home and it scrolls in afresh.
    void PrepareToScrollIn();
    void RestorePrevState() { Enabled = PrevEnabled; }
    // The object is moving in or out.
    bool Scrolling() const { return ScrollPhase != 0; }
};

class TGUI {
public:
    TGUI();
    ~TGUI();
    TGUI(const TGUI&) = delete;
    TGUI& operator=(const TGUI&) = delete;

    // The game the screen reads its input from and plays sounds through; without one (the preview tool,
    // tests) the screen reads no keys and plays nothing.
    PlayContext* Play = nullptr;
    // Where the screen's description and pictures came from (item buttons load their icons through it).
    GuiFiles Files;

    TFontList Fonts;
    TSprite Screen; // the surface drawn on; its size is the screen size scrolling uses
    TSprite SavedBackground;
    std::unique_ptr<TImageList> BackGroundImages;
    std::shared_ptr<TImageList> Cursor; // shared: a text list swaps its own cursors in
    std::shared_ptr<TImageList> ClickCursor;
    int32_t ExitJoyButton = 0;
    int32_t MouseX = 0;
    int32_t MouseY = 0;
    int32_t MouseState = 0; // 0 none, 1 left, 2 right
    // This update's stick direction and controller button. A held stick is reported at once, again after
    // kJoyRepeatDelayMs and then every kJoyRepeatMs, as a held key repeats (JoyRepeated: this report is
    // such a repeat); a held button every other update.
    static constexpr uint32_t kJoyRepeatDelayMs = 400;
    static constexpr uint32_t kJoyRepeatMs = 100;
    int32_t JoyDirection = 0;
    bool JoyRepeated = false;
    int32_t JoyButton = 0;
    TGUIVisObject* ActiveObject = nullptr;
    bool ConstantState = false;
    bool CursorTransparency = false;
    bool Running = false;
    bool BackgroundSaved = false;
    bool SaveBackground = true;
    uint8_t Key = 0;
    uint8_t ExitKey = 0;
    bool MouseMoved = false;
    std::string Header; // the description file's header line, "[HELPSCREEN]"
    std::string FileName;

    GuiEventFn OnEvent;
    GuiKeyFn OnKey;
    GuiScrollDoneFn OnScrollDone;
    GuiExitFn OnExit;

    // The object list, in file order (later objects draw over earlier ones).
    void AddEnd(std::unique_ptr<TGUIObject> object);
    void RemoveEnd();
    TGUIObject* FindEnd() const { return objects_.empty() ? nullptr : objects_.back().get(); }
    TGUIObject* Find(std::string_view name) const;
    TGUIVisObject* FindVisible(std::string_view name) const;
    int32_t WidthOf(std::string_view name) const;
    int32_t HeightOf(std::string_view name) const;
    const std::vector<std::unique_ptr<TGUIObject>>& Objects() const { return objects_; }
    // An integer variable's value (fallback when there is none).
    int32_t IntegerOf(std::string_view name, int32_t fallback = 0) const;

    void SetCursor(std::shared_ptr<TImageList> cursor) { Cursor = std::move(cursor); }
    void SetClickCursor(std::shared_ptr<TImageList> cursor) { ClickCursor = std::move(cursor); }
    void MouseRelease() {}
    void drawbackground();

    void Start();
    void Stop();
    void Update();

    // The window's mouse events (frame coordinates).
    void MouseDown(int button, int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(int button, int x, int y);
    // Puts the screen's and the system's pointer at (x, y): a button pressed by key or joystick, a list's
    // keyboard cursor.
    void WarpMouse(int x, int y);
    // Whether the screen draws its own mouse cursor (the system pointer is hidden meanwhile).
    bool DrawsCursor() const { return Cursor || ClickCursor; }

    // An object acted on this tick's key: it does not reach OnKey.
    void TakeKey() { keyTaken_ = true; }
    // Raises OnEvent / OnScrollDone when installed.
    void RaiseEvent(const std::string& name, int32_t value, int32_t kind, const std::string& text);
    void PlaySound(const std::string& name);

    // The mouse was over an object in the last Update (for tests and the state dump).
    bool MouseOverObject() const { return mouseOver_; }

private:
    void ReadInput();
    void ScrollStep(TGUIVisObject& object);
    void EndTick();

    std::vector<std::unique_ptr<TGUIObject>> objects_;
    void ReadStick(int32_t directions);

    int32_t heldJoyDirection_ = 0;
    uint32_t joyRepeatAt_ = 0; // clock tick of the held stick's next report
    int32_t lastJoyButton_ = 0;
    bool mouseOver_ = false;
    bool keyTaken_ = false;
    bool pressSeen_ = true;       // an Update has run since the last press
    bool releasePending_ = false; // released before any Update saw the press
};

// The name "MAIN" screen-level events carry.
const std::string& MainName();

} // namespace kov
