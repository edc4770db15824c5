#include "gui/Gui.h"

#include "render/Blit.h"
#include "render/Sprites.h"
#include "world/PlayContext.h"

#include <algorithm>

namespace kov {

const std::string& MainName() {
    static const std::string name = "MAIN";
    return name;
}

// ---- TGUIVisObject

void TGUIVisObject::Reset() {
    ScrollPhase = 1;
    RestoreCoordinate();
    Enabled = PrevEnabled;
    UnscrollRequested = false;
    Unscrolling = false;
    ScrollInStarted = false;
}

void TGUIVisObject::ReverseStartupState() {
    switch (StartupState) {
    case OS_SCROLLLEFT:
        StartupState = OS_SCROLLRIGHT;
        break;
    case OS_SCROLLRIGHT:
        StartupState = OS_SCROLLLEFT;
        break;
    case OS_SCROLLTOP:
        StartupState = OS_SCROLLBOTTOM;
        break;
    case OS_SCROLLBOTTOM:
        StartupState = OS_SCROLLTOP;
        break;
    default:
        break;
    }
}

void TGUIVisObject::StopUnscroll() {
    ReverseStartupState();
    Enabled = false;
    RestoreCoordinate();
}

// ---- TGUI

TGUI::TGUI() = default;

TGUI::~TGUI() {
    if (Play && Play->Gui.Current == this) {
        Play->Gui.Current = nullptr;
        Play->Gui.StartActive = nullptr;
        Play->Gui.Running = false;
    }
    while (!objects_.empty()) RemoveEnd();
}

void TGUI::AddEnd(std::unique_ptr<TGUIObject> object) {
    if (!object) return;
    if (object->IsVisible()) {
        auto& visible = static_cast<TGUIVisObject&>(*object);
        visible.LoadedEnabled = visible.Enabled;
        visible.Owner = this;
    }
    objects_.push_back(std::move(object));
}

void TGUI::RemoveEnd() {
    if (objects_.empty()) return;
    if (ActiveObject == objects_.back().get()) ActiveObject = nullptr;
    objects_.pop_back();
}

TGUIObject* TGUI::Find(std::string_view name) const {
    for (const auto& object : objects_)
        if (EqualsUpper(object->Name, name)) return object.get();
    return nullptr;
}

TGUIVisObject* TGUI::FindVisible(std::string_view name) const {
    for (const auto& object : objects_)
        if (object->IsVisible() && EqualsUpper(object->Name, name))
            return static_cast<TGUIVisObject*>(object.get());
    return nullptr;
}

int32_t TGUI::WidthOf(std::string_view name) const {
    const TGUIVisObject* object = FindVisible(name);
    return object ? object->Width : 0;
}

int32_t TGUI::HeightOf(std::string_view name) const {
    const TGUIVisObject* object = FindVisible(name);
    return object ? object->Height : 0;
}

int32_t TGUI::IntegerOf(std::string_view name, int32_t fallback) const {
    for (const auto& object : objects_)
        if (EqualsUpper(object->Name, name))
            if (auto* integer = dynamic_cast<const TInteger*>(object.get())) return integer->Value();
    return fallback;
}

void TGUI::RaiseEvent(const std::string& name, int32_t value, int32_t kind, const std::string& text) {
    if (OnEvent) OnEvent(name, value, kind, text);
}

void TGUI::PlaySound(const std::string& name) {
    if (Play && !name.empty()) Play->PlaySound(name, 0);
}

void TGUI::drawbackground() {
    if (BackGroundImages && BackGroundImages->Count() > 0)
        BackGroundImages->DrawFrame(Screen, 0, false, 0);
    else if (BackgroundSaved)
        DrawSprite(Screen, 0, 0, SavedBackground, false, BlitOpaque);
    else if (Screen.Surface)
        FillSprite(Screen, 0);
}

void TGUI::Start() {
    if (Play && Play->Gui.Running && Play->Gui.Current != this) {
        // Another screen is up: this one does not open over it.
        Play->JoyDirBuffer.ClearJoy();
        Play->JoyButtonBuffer.ClearJoy();
        return;
    }
    if (SaveBackground && !(BackGroundImages && BackGroundImages->Count() > 0) && Screen.Surface) {
        // Kept between openings: a screen of the same size reuses its copy.
        if (SavedBackground.Width != Screen.Width || SavedBackground.Height != Screen.Height ||
            !SavedBackground.Surface)
            CreateSprite(SavedBackground, Screen.Width, Screen.Height, true);
        DrawSprite(SavedBackground, 0, 0, Screen, false, BlitOpaque);
        BackgroundSaved = true;
    }
    for (const auto& object : objects_) {
        if (!object->IsVisible()) continue;
        auto& o = static_cast<TGUIVisObject&>(*object);
        o.Enabled = o.LoadedEnabled;
        o.PrepareToScrollIn();
    }
    Running = true;
    Key = 0;
    MouseState = 0;
    MouseMoved = false;
    JoyDirection = 0;
    JoyRepeated = false;
    JoyButton = 0;
    heldJoyDirection_ = 0;
    lastJoyButton_ = 0;
    pressSeen_ = true;
    releasePending_ = false;
    if (Play) {
        Play->Gui.Current = this;
        Play->Gui.StartActive = ActiveObject;
        Play->Gui.Running = true;
        // The pointer is where the window last saw it.
        MouseX = Play->Gui.MouseX;
        MouseY = Play->Gui.MouseY;
        Play->JoyDirBuffer.ClearJoy();
        Play->JoyButtonBuffer.ClearJoy();
    }
}

void TGUI::Stop() {
    if (!Running) return;
    Running = false;
    if (ConstantState) {
        for (const auto& object : objects_) {
            if (!object->IsVisible()) continue;
            auto& o = static_cast<TGUIVisObject&>(*object);
            o.RestorePrevState();
            o.RestoreCoordinate();
            o.Reset();
            o.StartupState = o.SavedStartupState;
            o.HasFocus = o.SavedFocus;
            o.Enabled = o.LoadedEnabled;
        }
    }
    if (Play) {
        ++Play->Gui.Stops;
        Play->Gui.Running = false;
        if (Play->Gui.Current == this) ActiveObject = Play->Gui.StartActive;
        Play->MouseClicked = false;
        Play->ClearInputQueues();
    }
}

void TGUI::ReadInput() {
    Key = 0;
    keyTaken_ = false;
    JoyDirection = 0;
    JoyRepeated = false;
    JoyButton = 0;
    if (Play) {
        Key = uint8_t(Play->KeyBuffer.RemoveKey() & 0xFF);
        if (Play->Joystick && Play->Joystick->present) {
            Play->PollJoystick();
            ReadStick(Play->JoyDirBuffer.GetLastJoy());
            const int32_t buttons = Play->JoyButtonBuffer.GetLastJoy();
            // A held button is reported every other tick.
            for (int i = 1; i <= 5; ++i) {
                if (!JoyBit(i, buttons)) continue;
                if (i != lastJoyButton_) JoyButton = i;
                break;
            }
        }
    }
    lastJoyButton_ = JoyButton;
}

// The stick repeats by the clock, not by updates, so that a list scrolls as fast on every display.
void TGUI::ReadStick(int32_t directions) {
    int32_t held = 0;
    for (int i = 1; i <= 4; ++i)
        if (JoyBit(2 * i, directions)) held = 2 * i;
    const uint32_t now = Play->platform.clock->TickCount();
    if (held == 0) {
        heldJoyDirection_ = 0;
    } else if (held != heldJoyDirection_) {
        JoyDirection = heldJoyDirection_ = held;
        joyRepeatAt_ = now + kJoyRepeatDelayMs;
    } else if (int32_t(now - joyRepeatAt_) >= 0) {
        JoyDirection = held;
        JoyRepeated = true;
        joyRepeatAt_ = now + kJoyRepeatMs; // a slow update does not make repeats pile up
    }
}

void TGUIVisObject::PrepareToScrollIn() {
    ScrollInStarted = false;
    InitPrevState();
    HomeLeft = Left;
    HomeTop = Top;
    UnscrollRequested = false;
    Unscrolling = false;
    ScrollPhase = 1;
    SavedStartupState = StartupState;
    Reset();
    SavedFocus = HasFocus;
}

namespace {

// Where an object stands outside the screen for its StartupState; the coordinate it does not scroll along
// is left as it is. Objects scrolling left or right arrive from and leave to the same place; those
// scrolling up or down count StartPosition the other way on their way in. Wrapping, not overflowing, for
// any StartPosition a description file gives.
void OutsidePosition(const TGUIVisObject& o, int32_t screenWidth, int32_t screenHeight, bool arriving,
                     int32_t& left, int32_t& top) {
    const int64_t start = arriving ? -int64_t(o.StartPosition) : int64_t(o.StartPosition);
    switch (o.StartupState) {
    case OS_SCROLLLEFT:
        left = int32_t(int64_t(screenWidth) - o.StartPosition);
        break;
    case OS_SCROLLRIGHT:
        left = int32_t(int64_t(o.StartPosition) - o.Width);
        break;
    case OS_SCROLLTOP:
        top = int32_t(screenHeight - start);
        break;
    case OS_SCROLLBOTTOM:
        top = int32_t(start - o.Height);
        break;
    default:
        break;
    }
}

} // namespace

// One tick of an object's scrolling in or out.
void TGUI::ScrollStep(TGUIVisObject& o) {
    const int32_t screenWidth = Screen.Width;
    const int32_t screenHeight = Screen.Height;
    if (o.UnscrollRequested && !o.Unscrolling) {
        o.Unscrolling = true;
        o.TargetLeft = o.Left;
        o.TargetTop = o.Top;
        OutsidePosition(o, screenWidth, screenHeight, false, o.TargetLeft, o.TargetTop);
        o.ReverseStartupState();
        o.ScrollPhase = 2;
    } else if (!o.ScrollInStarted && o.ScrolledIn) {
        o.ScrollPhase = 1;
    }

    if (o.ScrollPhase == 1) {
        if (o.StartupState == OS_BLIT || o.StartupState < 0 || o.StartupState > OS_BLIT) {
            o.ScrollPhase = 0;
        } else {
            o.ScrollPhase = 2;
            o.ScrollInStarted = true;
            o.TargetLeft = o.HomeLeft;
            o.TargetTop = o.HomeTop;
            OutsidePosition(o, screenWidth, screenHeight, true, o.TargetLeft, o.TargetTop);
            // The object stands outside and its target is home.
            o.RestoreCoordinate();
            std::swap(o.Left, o.TargetLeft);
            std::swap(o.Top, o.TargetTop);
        }
    }

    if (o.ScrollPhase == 2) {
        o.ScrolledIn = true;
        // A step of 0 or less would never arrive: such an object arrives at once.
        const int64_t step = o.Delta > 0 ? o.Delta : INT64_MAX / 4;
        // Moves value toward target by step (sign: the direction of travel); true once there or past it.
        auto move = [step](int32_t& value, int32_t target, int sign) {
            const int64_t left = (int64_t(target) - int64_t(value)) * sign;
            if (left <= step) {
                value = target;
                return true;
            }
            value = int32_t(int64_t(value) + step * sign);
            return false;
        };
        bool arrived = true;
        switch (o.StartupState) {
        case OS_SCROLLLEFT:
            arrived = move(o.Left, o.TargetLeft, -1);
            break;
        case OS_SCROLLRIGHT:
            arrived = move(o.Left, o.TargetLeft, 1);
            break;
        case OS_SCROLLTOP:
            arrived = move(o.Top, o.TargetTop, -1);
            break;
        case OS_SCROLLBOTTOM:
            arrived = move(o.Top, o.TargetTop, 1);
            break;
        default:
            break;
        }
        if (arrived) {
            o.Left = o.TargetLeft;
            o.Top = o.TargetTop;
            o.ScrollPhase = 0;
            if (o.Unscrolling) {
                o.Unscrolling = false;
                o.UnscrollRequested = false;
                o.ScrollInStarted = false;
                o.RestoreCoordinate();
                o.Enabled = false;
                o.ReverseStartupState();
                if (OnScrollDone) OnScrollDone(o.Name, o.Kind, false);
            } else if (OnScrollDone) {
                OnScrollDone(o.Name, o.Kind, true);
            }
        }
    }
}

void TGUI::Update() {
    ReadInput();
    drawbackground();

    mouseOver_ = false;
    const GuiInput mouseOnly{MouseX, MouseY, 0, 0, 0};
    // By index: a callback may add objects (an owner pushing panels) while the list is walked.
    for (size_t i = 0; i < objects_.size(); ++i) {
        TGUIObject* object = objects_[i].get();
        if (!object->IsVisible()) continue;
        auto& o = static_cast<TGUIVisObject&>(*object);
        if (!o.Enabled) continue;
        ScrollStep(o);
        if (&o != ActiveObject) {
            o.HasFocus = false;
            if (o.Enabled) {
                o.Control(mouseOnly, MouseState, *this);
                if (!mouseOver_ && o.Enabled && o.IsInRange(MouseX, MouseY)) mouseOver_ = true;
            }
        }
        if (o.Enabled) o.Update(Screen);
    }

    if (ActiveObject && ActiveObject->Enabled) {
        ActiveObject->HasFocus = true;
        ActiveObject->Activated();
        const GuiInput input{MouseX, MouseY, Key, JoyDirection, JoyButton};
        ActiveObject->Control(input, MouseState, *this);
        // A press on the active object's own area is not a click on nothing.
        if (!mouseOver_ && MouseState != 0 && ActiveObject && ActiveObject->Enabled &&
            ActiveObject->IsInRange(MouseX, MouseY))
            mouseOver_ = true;
    }

    if ((MouseState == 1 || MouseState == 2) && !mouseOver_) {
        static const std::string empty;
        const int32_t state = MouseState;
        MouseState = 0;
        RaiseEvent(MainName(), state, KindScreen, empty);
    }

    // The exit key, and the joystick's exit button on its own.
    // An object that acted on the key keeps it: Escape in a name box gives up the name, not the screen.
    const bool exitKey = Key != 0 && Key == ExitKey && !keyTaken_;
    const bool exitButton = JoyButton != 0 && JoyButton == ExitJoyButton && !keyTaken_;
    if (exitKey || exitButton) {
        EndTick();
        if (OnExit) OnExit();
        return;
    }
    // Keys an object acted on (a button's select key, a list's cursor keys, typing) are not passed on.
    if (Key != 0) {
        const uint8_t key = Key;
        Key = 0;
        if (OnKey && !keyTaken_) OnKey(MainName(), KindScreen, key);
    }

    if (MouseState != 0 && ClickCursor && ClickCursor->Count() > 0)
        ClickCursor->DrawFrame(Screen, MouseX, CursorTransparency, MouseY);
    else if (Cursor && Cursor->Count() > 0)
        Cursor->DrawFrame(Screen, MouseX, CursorTransparency, MouseY);
    EndTick();
}

void TGUI::EndTick() {
    MouseMoved = false;
    pressSeen_ = true;
    // A button released before any tick saw its press is released now, once the press has counted.
    if (releasePending_) {
        releasePending_ = false;
        MouseState = 0;
    }
}

void TGUI::MouseDown(int button, int x, int y) {
    MouseMove(x, y);
    if (button == 1 || button == 2) {
        MouseState = button;
        pressSeen_ = false;
        releasePending_ = false;
    }
}

void TGUI::MouseMove(int x, int y) {
    if (x != MouseX || y != MouseY) MouseMoved = true;
    MouseX = x;
    MouseY = y;
}

void TGUI::MouseUp(int button, int x, int y) {
    MouseMove(x, y);
    if (button != 1 && button != 2) return;
    if (!pressSeen_)
        releasePending_ = true;
    else
        MouseState = 0;
}

void TGUI::WarpMouse(int x, int y) {
    MouseX = x;
    MouseY = y;
    if (Play) {
        Play->Gui.MouseX = x;
        Play->Gui.MouseY = y;
        Play->platform.display->WarpPointer(x, y);
    }
}

} // namespace kov
