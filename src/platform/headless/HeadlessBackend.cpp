#include "platform/headless/HeadlessBackend.h"

#include "platform/Log.h"
#include "platform/Png.h"

#include <algorithm>

namespace kov::platform {

bool HeadlessDisplay::Init(int width, int height, bool fullScreen, const std::string&) {
    if (width <= 0 || height <= 0) {
        Logf("cannot open a %dx%d display", width, height);
        return false;
    }
    fullScreen_ = fullScreen;
    return true;
}

void HeadlessDisplay::Present(const Surface& frame) {
    // Keep a packed copy for screenshots; same-sized frames reuse the buffer.
    lastFrame_.width = frame.width;
    lastFrame_.height = frame.height;
    lastFrame_.pitch = frame.width;
    size_t rowPixels = size_t(std::max(frame.width, 0));
    size_t rows = size_t(std::max(frame.height, 0));
    if (frame.pitch < frame.width ||
        frame.pixels.size() < (rows ? size_t(frame.pitch) * (rows - 1) + rowPixels : 0))
        rows = 0; // an inconsistent surface is shown as nothing rather than read past its pixels
    lastFrame_.pixels.resize(rowPixels * rows);
    uint16_t* out = lastFrame_.pixels.data();
    if (size_t(frame.pitch) == rowPixels) {
        // Rows without gaps go as one copy: a large copy writes whole cache lines without first
        // reading them, where row-sized copies pay a read for every line they write.
        std::copy_n(frame.Row(0), rowPixels * rows, out);
    } else {
        for (size_t y = 0; y < rows; ++y) std::copy_n(frame.Row(int(y)), rowPixels, out + y * rowPixels);
    }
    if (rows == 0) lastFrame_.width = lastFrame_.height = lastFrame_.pitch = 0;
    ++frames_;
    clock_.AdvanceFrame();
}

bool HeadlessDisplay::SaveScreenshot(const std::string& path) {
    if (lastFrame_.pixels.empty()) {
        Logf("%s: no frame has been shown yet, nothing to save", path.c_str());
        return false;
    }
    return png::Write565(path, lastFrame_.width, lastFrame_.height, lastFrame_.pixels.data(),
                         lastFrame_.pitch);
}

bool HeadlessInput::JoyGetDevCaps(JoyCaps& out) {
    JoyPosition unused;
    if (!session_->ScriptJoystick(unused)) return false;
    out = JoyCaps{};
    return true;
}

void HeadlessDisplay::WarpPointer(int x, int y) {
    warpPending_ = true;
    warpX_ = x;
    warpY_ = y;
}

bool HeadlessDisplay::TakeWarp(int& x, int& y) {
    if (!warpPending_) return false;
    warpPending_ = false;
    x = warpX_;
    y = warpY_;
    return true;
}

bool HeadlessEvents::Pump(InputSink& sink) {
    uint64_t elapsed = clock_.ElapsedMs();
    if (runMs_ >= 0 && elapsed >= uint64_t(runMs_)) return false;
    int warpX = 0, warpY = 0;
    // A warped pointer is reported before the script's events of this pump (a replay warps it again).
    if (display_ && display_->TakeWarp(warpX, warpY)) sink.FormMouseMove(warpX, warpY);
    session_->Begin(elapsed, sink);
    JoyPosition joystick;
    session_->End(session_->ScriptJoystick(joystick) ? &joystick : nullptr);
    return true;
}

void HeadlessEvents::StepDone(bool presentedFrame) {
    if (!presentedFrame) clock_.AdvanceMs(1);
}

} // namespace kov::platform
