// The SDL backend's devices: a scaled window showing the 640x480 frame, keyboard, mouse and game
// controller input, and the event pump on real time.
#pragma once

#include "core/Surface.h"
#include "platform/InputSession.h"
#include "platform/Platform.h"
#include "platform/sdl/SdlKeys.h"

#include <SDL.h>

#include <array>
#include <chrono>
#include <vector>
#include <memory>

namespace kov::platform {

// SDL's video and controller subsystems, kept up while any device uses them; also the first game
// controller (hot-plugged).
class SdlContext {
public:
    // nullptr (with one log line) when video cannot start.
    static std::shared_ptr<SdlContext> Start();
    ~SdlContext();
    SdlContext(const SdlContext&) = delete;
    SdlContext& operator=(const SdlContext&) = delete;

    void ControllerAdded(int deviceIndex);
    void ControllerRemoved(SDL_JoystickID id);
    // The controller's stick (d-pad overriding it) and face buttons; false when none is attached.
    bool ControllerPosition(JoyPosition& out) const;

private:
    SdlContext() = default;
    bool controllers_ = false;
    SDL_GameController* controller_ = nullptr;
    SDL_JoystickID controllerId_ = -1;
};

class SdlClock final : public Clock {
public:
    explicit SdlClock(std::shared_ptr<SdlContext> context) : context_(std::move(context)) {}
    // As if the machine had been up for an hour, like the headless clock: waits measured from the
    // clock then behave the same in both (the first title picture shows for one step).
    static constexpr uint32_t StartMs = 3'600'000;
    uint32_t TickCount() override { return StartMs + SDL_GetTicks(); }
    uint32_t MultimediaTime() override { return StartMs + SDL_GetTicks(); }
    void Sleep(uint32_t ms) override { SDL_Delay(ms); }

private:
    std::shared_ptr<SdlContext> context_;
};

class SdlDisplay final : public Display {
public:
    SdlDisplay(std::shared_ptr<SdlContext> context, int scale);
    ~SdlDisplay() override { Shutdown(); }
    bool Init(int width, int height, bool fullScreen, const std::string& caption) override;
    void Shutdown() override;
    void Present(const Surface& frame) override;
    bool SaveScreenshot(const std::string& path) override;
    uint64_t FramesPresented() const override { return frames_; }
    void SetFullScreen(bool fullScreen) override;
    bool IsFullScreen() const override { return fullScreen_; }
    bool HasFocus() const override { return focus_; }
    uint32_t MsUntilFrameDue() override;
    void ShowPointer(bool show) override;
    void WarpPointer(int x, int y) override;
    // A motion event near the last warp's target reports exactly the warped frame position (the window's
    // scale may round it a pixel off). False when the event is not that warp's echo.
    bool TakeWarpEcho(int& x, int& y);

    // Window events, from the pump.
    void SetFocus(bool focus) { focus_ = focus; }
    void UpdateScaling();
    // The window lost its picture (exposed, resized): the next frame is sent even if it is unchanged.
    void Repaint() { repaint_ = true; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    std::shared_ptr<SdlContext> context_;
    int scale_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0, height_ = 0;
    bool fullScreen_ = false;
    bool focus_ = true; // a new window has focus; window events correct it
    Surface lastFrame_;
    uint64_t frames_ = 0;
    // Frame pacing: a present waits for the display's next refresh. With vertical sync the present
    // itself waits; without it the display keeps its own schedule of refreshes.
    using PaceClock = std::chrono::steady_clock;
    void PaceBeforePresent();
    void ChooseTextureFormat(const SDL_RendererInfo& info);
    void CopyRows(const Surface& frame, int w, int h, uint16_t* pixels, int pitch) const;
    void ScaleRows(const Surface& frame, int w, int h, uint32_t* pixels, int pitch) const;
    bool FitScaledTexture();
    bool vsync_ = false;
    PaceClock::duration refresh_ = std::chrono::microseconds(16667);
    PaceClock::time_point nextFrame_{};
    // The software renderer scales fast only between frames of the window's own format, so with it the
    // frame is converted to that format first; other renderers take RGB565 as it is.
    uint32_t textureFormat_ = SDL_PIXELFORMAT_RGB565;
    std::vector<uint32_t> toWindowFormat_; // RGB565 -> the window's 32-bit format, when that is used
    int textureScale_ = 1;                 // the texture's size in frames (software renderer)
    bool needsClear_ = true;               // the picture does not cover the whole window
    bool repaint_ = true;                  // send the next frame even if it is unchanged
    bool pointerWanted_ = true; // the start-up dialog is used with the mouse
    int pointerShown_ = -1;     // as last set: 1 shown, 0 hidden, -1 not yet
    bool warpPending_ = false;
    int warpX_ = 0, warpY_ = 0;
};

class SdlInput final : public Input {
public:
    SdlInput(std::shared_ptr<SdlContext> context, std::shared_ptr<InputSession> session);
    bool IsKeyDown(int virtualKey) override;
    bool JoyGetPos(JoyPosition& out) override;
    bool JoyGetDevCaps(JoyCaps& out) override;

    void KeymapChanged() { keys_.Rebuild(); }

private:
    std::shared_ptr<SdlContext> context_;
    std::shared_ptr<InputSession> session_;
    KeyStateMap keys_;
};

class SdlEvents final : public Events {
public:
    SdlEvents(std::shared_ptr<SdlContext> context, std::shared_ptr<InputSession> session, SdlDisplay& display,
              SdlInput& input, int64_t runMs);
    bool Pump(InputSink& sink) override;
    void StepDone(bool) override {}
    void WaitForEvents(uint32_t maxMs) override;
    void NoteSeed(uint32_t seed) override { session_->NoteSeed(seed); }
    std::optional<uint32_t> ScriptSeed() const override { return session_->Seed(); }

private:
    void Handle(const SDL_Event& event, InputSink& sink);
    void Key(const SDL_KeyboardEvent& key, InputSink& sink);
    void Text(const char* utf8, InputSink& sink);
    void Screenshot();
    int ClampX(int x) const { return x < 0 ? 0 : (x >= display_.Width() ? display_.Width() - 1 : x); }
    int ClampY(int y) const { return y < 0 ? 0 : (y >= display_.Height() ? display_.Height() - 1 : y); }

    std::shared_ptr<SdlContext> context_;
    std::shared_ptr<InputSession> session_;
    SdlDisplay& display_;
    SdlInput& input_;
    int64_t runMs_;
    uint32_t start_;
    bool closed_ = false;
    // Keys the backend handles itself (full screen, screenshot): their release is not passed on either.
    std::array<bool, SDL_NUM_SCANCODES> swallowed_{};
};

} // namespace kov::platform
