// The headless backend's devices: a display that keeps frames in memory, scripted input, and an event
// pump on the virtual clock.
#pragma once

#include "core/Surface.h"
#include "platform/InputSession.h"
#include "platform/Platform.h"
#include "platform/headless/VirtualClock.h"

#include <memory>

namespace kov::platform {

class HeadlessDisplay final : public Display {
public:
    explicit HeadlessDisplay(VirtualClock& clock) : clock_(clock) {}
    bool Init(int width, int height, bool fullScreen, const std::string& caption) override;
    void Shutdown() override {}
    void Present(const Surface& frame) override;
    bool SaveScreenshot(const std::string& path) override;
    uint64_t FramesPresented() const override { return frames_; }
    void SetFullScreen(bool fullScreen) override { fullScreen_ = fullScreen; }
    bool IsFullScreen() const override { return fullScreen_; }
    bool HasFocus() const override { return true; }
    // The scripted pointer moves there; the next event pump reports the move, as a window does.
    void WarpPointer(int x, int y) override;
    void ShowPointer(bool show) override { pointerShown_ = show; }

    const Surface& LastFrame() const { return lastFrame_; }
    bool PointerShown() const { return pointerShown_; }
    // Takes the warp waiting to be reported; false when there is none.
    bool TakeWarp(int& x, int& y);

private:
    bool warpPending_ = false;
    int warpX_ = 0;
    int warpY_ = 0;
    bool pointerShown_ = false;
    VirtualClock& clock_;
    Surface lastFrame_;
    uint64_t frames_ = 0;
    bool fullScreen_ = false;
};

class HeadlessInput final : public Input {
public:
    explicit HeadlessInput(std::shared_ptr<InputSession> session) : session_(std::move(session)) {}
    bool IsKeyDown(int virtualKey) override { return session_->IsKeyDown(virtualKey); }
    bool JoyGetPos(JoyPosition& out) override { return session_->ScriptJoystick(out); }
    bool JoyGetDevCaps(JoyCaps& out) override;

private:
    std::shared_ptr<InputSession> session_;
};

class HeadlessEvents final : public Events {
public:
    HeadlessEvents(VirtualClock& clock, std::shared_ptr<InputSession> session, int64_t runMs,
                   HeadlessDisplay* display = nullptr)
        : clock_(clock), session_(std::move(session)), runMs_(runMs), display_(display) {}
    bool Pump(InputSink& sink) override;
    void StepDone(bool presentedFrame) override;
    void NoteSeed(uint32_t seed) override { session_->NoteSeed(seed); }
    std::optional<uint32_t> ScriptSeed() const override { return session_->Seed(); }

private:
    VirtualClock& clock_;
    std::shared_ptr<InputSession> session_;
    int64_t runMs_;
    HeadlessDisplay* display_;
};

} // namespace kov::platform
