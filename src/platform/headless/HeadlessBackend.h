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

    const Surface& LastFrame() const { return lastFrame_; }

private:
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
    HeadlessEvents(VirtualClock& clock, std::shared_ptr<InputSession> session, int64_t runMs)
        : clock_(clock), session_(std::move(session)), runMs_(runMs) {}
    bool Pump(InputSink& sink) override;
    void StepDone(bool presentedFrame) override;
    void NoteSeed(uint32_t seed) override { session_->NoteSeed(seed); }
    std::optional<uint32_t> ScriptSeed() const override { return session_->Seed(); }

private:
    VirtualClock& clock_;
    std::shared_ptr<InputSession> session_;
    int64_t runMs_;
};

} // namespace kov::platform
