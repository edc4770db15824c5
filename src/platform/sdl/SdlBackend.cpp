/*
 * Connects the game to SDL: a shared context starts video and the optional game-controller
 * subsystem and keeps at most one open controller. The display owns the window, renderer and
 * streaming texture that show the game's RGB565 frames, and paces presents to the refresh rate.
 * The input combines the real keyboard and controller with a scripted input session. Each Pump
 * call drives the events side: it brackets one SDL poll with the session's Begin and End, sends
 * keys, text and mouse to the sink it is given, and reports window changes and hot keys to the
 * display. Display, input and events share the context through shared_ptr, so SDL outlives
 * whichever of them is destroyed last.
 */
#include "platform/sdl/SdlBackend.h"

#include "platform/Log.h"
#include "platform/Png.h"
#include "platform/VirtualKeys.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <unistd.h>

namespace kov::platform {

// ---- SdlContext -------------------------------------------------------------------------------

std::shared_ptr<SdlContext> SdlContext::Start() {
    // Nearest-pixel filtering keeps the scaled-up frame blocky and sharp.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // A full-screen window stays up when another window takes the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The software renderer's window picture goes straight to the window system, not through an
    // OpenGL texture that a software OpenGL would draw again.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    // Without video there is no context at all, so the destructor's video quit always matches a
    // successful start.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Logf("cannot open a window: SDL video failed to start: %s", SDL_GetError());
        return nullptr;
    }
    std::shared_ptr<SdlContext> context(new SdlContext());
    // Controllers are optional; controllers_ records the start so the destructor quits only what
    // was started.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        context->controllers_ = true;
    else
        Logf("game controllers are not available: %s", SDL_GetError());
    // Controllers attached before the start arrive as "added" events on the first pump.
    return context;
}

// The open controller is closed before its subsystem goes.
SdlContext::~SdlContext() {
    if (controller_) SDL_GameControllerClose(controller_);
    if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlContext::ControllerAdded(int deviceIndex) {
    // Only one controller is used. Devices that arrive while one is open, or that SDL does not
    // know as game controllers, are ignored.
    if (!controllers_ || controller_ || !SDL_IsGameController(deviceIndex)) return;
    controller_ = SDL_GameControllerOpen(deviceIndex);
    if (!controller_) {
        Logf("cannot open game controller %d: %s", deviceIndex, SDL_GetError());
        return;
    }
    // Removal events carry a joystick instance id, not the device index used to open it, so the id
    // is kept for ControllerRemoved.
    controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_));
    Logf("game controller: %s",
         SDL_GameControllerName(controller_) ? SDL_GameControllerName(controller_) : "?");
}

void SdlContext::ControllerRemoved(SDL_JoystickID id) {
    // Removal of any device other than the one in use changes nothing.
    if (!controller_ || id != controllerId_) return;
    SDL_GameControllerClose(controller_);
    controller_ = nullptr;
    controllerId_ = -1;
    // Another attached controller takes over.
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) ControllerAdded(i);
}

// Axes go from -32768..32767 to 0..65535, so full left is 0 and full right 65535. A held d-pad
// direction overrides the stick with the extreme. Buttons A, B, X and Y become bits 1, 2, 4 and 8.
bool SdlContext::ControllerPosition(JoyPosition& out) const {
    if (!controller_) return false;
    auto axis = [&](SDL_GameControllerAxis a) {
        return uint32_t(int(SDL_GameControllerGetAxis(controller_, a)) + 32768);
    };
    auto button = [&](SDL_GameControllerButton b) {
        return SDL_GameControllerGetButton(controller_, b) != 0;
    };
    // Reset first, so fields not set below are zero.
    out = JoyPosition{};
    out.x = axis(SDL_CONTROLLER_AXIS_LEFTX);
    out.y = axis(SDL_CONTROLLER_AXIS_LEFTY);
    if (button(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) out.x = 0;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) out.x = 65535;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_UP)) out.y = 0;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) out.y = 65535;
    out.buttons = (button(SDL_CONTROLLER_BUTTON_A) ? 1u : 0u) | (button(SDL_CONTROLLER_BUTTON_B) ? 2u : 0u) |
                  (button(SDL_CONTROLLER_BUTTON_X) ? 4u : 0u) | (button(SDL_CONTROLLER_BUTTON_Y) ? 8u : 0u);
    return true;
}

// ---- SdlDisplay -------------------------------------------------------------------------------

SdlDisplay::SdlDisplay(std::shared_ptr<SdlContext> context, int scale)
    : context_(std::move(context)), scale_(std::clamp(scale, 1, 16)) {}

// The first call creates the window, renderer and texture. Later calls keep the window, retitle
// it, and resize it and the texture to a new frame size.
bool SdlDisplay::Init(int width, int height, bool fullScreen, const std::string& caption) {
    if (width <= 0 || height <= 0) {
        Logf("cannot open a %dx%d window", width, height);
        return false;
    }
    if (!window_) {
        // The window starts at the frame size times scale_; for example, 320x240 at scale 2 opens
        // 640x480.
        Uint32 flags = SDL_WINDOW_RESIZABLE | (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        window_ = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width * scale_, height * scale_, flags);
        if (!window_) {
            Logf("cannot open a window: %s", SDL_GetError());
            return false;
        }
        // Vertical sync paces drawing like the display it shows on; any renderer will do if that fails.
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
        // These fallbacks go first without vsync, then to the software renderer.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            Logf("cannot draw into the window: %s", SDL_GetError());
            Shutdown();
            return false;
        }
        fullScreen_ = fullScreen;
        focus_ = true;
        SDL_RendererInfo info{};
        // Vsync is taken from what the renderer reports, not from what was asked, since a fallback
        // renderer may lack it.
        vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        SDL_DisplayMode mode{};
        const int displayIndex = SDL_GetWindowDisplayIndex(window_);
        // A 60 Hz mode gives 16666 µs per frame. When the mode cannot be read, refresh_ keeps the
        // value it had.
        if (SDL_GetCurrentDisplayMode(displayIndex < 0 ? 0 : displayIndex, &mode) == 0 && mode.refresh_rate > 0)
            refresh_ = std::chrono::microseconds(1'000'000 / mode.refresh_rate);
        Logf("drawing with the %s renderer, %s, %d frames a second", info.name ? info.name : "?",
             vsync_ ? "vertical sync" : "paced by the game",
             int(std::chrono::seconds(1) / refresh_));
        // The first frame is due at once.
        nextFrame_ = PaceClock::now();
        // This must follow window creation, because it reads the window's pixel format.
        ChooseTextureFormat(info);
        // Text input is turned on so SDL_TEXTINPUT events reach Text.
        SDL_StartTextInput();
    } else {
        SDL_SetWindowTitle(window_, caption.c_str());
        if (width != width_ || height != height_) {
            // In full screen the window fills the desktop, so only a windowed window is resized
            // and centred.
            if (!fullScreen_) {
                SDL_SetWindowSize(window_, width * scale_, height * scale_);
                SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
            }
        }
    }
    // A new texture is always frame-sized, so textureScale_ returns to 1; FitScaledTexture
    // enlarges it later on the software path.
    if (!texture_ || width != width_ || height != height_) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STREAMING, width, height);
        textureScale_ = 1;
        if (!texture_) {
            Logf("cannot create a %dx%d frame texture: %s", width, height, SDL_GetError());
            return false;
        }
    }
    width_ = width;
    height_ = height;
    // This forces the next Present to send its frame even if it matches the last one.
    repaint_ = true;
    // With a logical size set, the renderer scales the frame-sized texture to the window and
    // letterboxes the rest.
    SDL_RenderSetLogicalSize(renderer_, width, height);
    if (fullScreen != fullScreen_) SetFullScreen(fullScreen);
    ShowPointer(pointerWanted_);
    UpdateScaling();
    return true;
}

// Resources are destroyed in reverse order of creation. With width_ at 0, UpdateScaling,
// WarpPointer and mouse events do nothing.
void SdlDisplay::Shutdown() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    width_ = height_ = 0;
}

void SdlDisplay::UpdateScaling() {
    if (!renderer_ || width_ <= 0) return;
    // Whole-number scaling keeps pixels square and sharp; only a screen too small for it gets a
    // fractional scale (integer scaling would crop it).
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0) return;
    // When the output is 1000x700 for a 320x240 frame, whole is true and scale is min(3, 2) = 2.
    // That gives 640x480, which does not fill the output, so clearing is needed. An output of
    // exactly 640x480 needs none. An output of 300x200 is fractional and always needs clearing.
    const bool whole = outW >= width_ && outH >= height_;
    SDL_RenderSetIntegerScale(renderer_, whole ? SDL_TRUE : SDL_FALSE);
    const int scale = whole ? std::min(outW / width_, outH / height_) : 0;
    needsClear_ = !whole || width_ * scale != outW || height_ * scale != outH;
}

// By default the texture is RGB565, like the frame, and rows are copied as they are. Only a
// software renderer on a 4-byte window format gets a window-format texture plus a 65536-entry
// table from each 565 value to a window pixel.
void SdlDisplay::ChooseTextureFormat(const SDL_RendererInfo& info) {
    textureFormat_ = SDL_PIXELFORMAT_RGB565;
    toWindowFormat_.clear();
    if (!(info.flags & SDL_RENDERER_SOFTWARE) && !(info.name && std::strcmp(info.name, "software") == 0)) return;
    const uint32_t windowFormat = SDL_GetWindowPixelFormat(window_);
    SDL_PixelFormat* format = SDL_AllocFormat(windowFormat);
    if (!format) return;
    if (format->BytesPerPixel == 4) {
        textureFormat_ = windowFormat;
        toWindowFormat_.resize(65536);
        for (uint32_t c = 0; c < 65536; ++c) {
            // Each field is stretched to 8 bits: red 31 becomes 255, red 16 becomes 131, and green
            // 63 becomes 255.
            const uint8_t r = uint8_t(((c >> 11) & 31) * 255 / 31), g = uint8_t(((c >> 5) & 63) * 255 / 63),
                          b = uint8_t((c & 31) * 255 / 31);
            toWindowFormat_[c] = SDL_MapRGB(format, r, g, b);
        }
    }
    SDL_FreeFormat(format);
}

uint32_t SdlDisplay::MsUntilFrameDue() {
    const auto wait = nextFrame_ - PaceClock::now();
    if (wait <= PaceClock::duration::zero()) return 0;
    // The wait is rounded up, so sleeping this many milliseconds never wakes before the frame is
    // due; 2.3 ms gives 3.
    return uint32_t(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
}

// The present sleeps until the frame is due and then sets the next due time. With refresh 16666 µs
// and a frame due at T, a present at T+5 ms keeps the cadence at T+16.7 ms. A present at T+20 ms
// is over a refresh late, so the next frame is due at T+36.7 ms.
void SdlDisplay::PaceBeforePresent() {
    auto now = PaceClock::now();
    if (now < nextFrame_) {
        std::this_thread::sleep_until(nextFrame_);
        now = nextFrame_;
    }
    if (vsync_) {
        // The present waits for the refresh; a little early keeps us from missing one.
        nextFrame_ = now + refresh_ - std::chrono::microseconds(1500);
    } else {
        // Keep the cadence; a present more than a refresh late starts a new one.
        nextFrame_ = now - nextFrame_ > refresh_ ? now + refresh_ : nextFrame_ + refresh_;
    }
}

void SdlDisplay::ShowPointer(bool show) {
    pointerWanted_ = show;
    // In full screen the pointer stays hidden, but the wish is kept so SetFullScreen can reapply
    // it on the way out.
    const int shown = show && !fullScreen_ ? 1 : 0;
    // The shown state is cached, so repeated calls do not reach SDL.
    if (shown == pointerShown_) return;
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    pointerShown_ = shown;
}

void SdlDisplay::WarpPointer(int x, int y) {
    if (!window_ || !renderer_ || width_ <= 0) return;
    // Frame coordinates to window coordinates at the window's scale and letterbox.
    int wx = 0, wy = 0;
    // Adding 0.5 aims at the centre of the frame pixel. The logical-to-window mapping accounts for
    // scale and letterbox.
    SDL_RenderLogicalToWindow(renderer_, float(x) + 0.5f, float(y) + 0.5f, &wx, &wy);
    warpPending_ = true;
    warpX_ = x;
    warpY_ = y;
    SDL_WarpMouseInWindow(window_, wx, wy);
}

// The first motion after a warp consumes the pending warp. If it lies within one pixel of the
// target, it is snapped to the exact target, so rounding in the window mapping does not move the
// pointer. A warp to (100,50) echoed at (101,50) reads as (100,50). A motion at (110,50) passes
// unchanged.
bool SdlDisplay::TakeWarpEcho(int& x, int& y) {
    if (!warpPending_) return false;
    warpPending_ = false;
    if (std::abs(x - warpX_) > 1 || std::abs(y - warpY_) > 1) return false;
    x = warpX_;
    y = warpY_;
    return true;
}

// Copies onto the RGB565 texture, whose pitch is in bytes. Columns past w and rows past h are
// zeroed to black across the texture's full width_.
void SdlDisplay::CopyRows(const Surface& frame, int w, int h, uint16_t* pixels, int pitch) const {
    for (int y = 0; y < height_; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(pixels) + size_t(y) * size_t(pitch));
        const int copied = y < h ? w : 0;
        if (copied) std::copy_n(frame.Row(y), w, row);
        std::fill(row + copied, row + width_, uint16_t(0));
    }
}

// Each source pixel is looked up in the table and repeated s times across. The finished row is
// then copied into the s-1 rows below it, so the texture is width_*s by height_*s.
void SdlDisplay::ScaleRows(const Surface& frame, int w, int h, uint32_t* pixels, int pitch) const {
    const int s = textureScale_;
    const size_t rowBytes = size_t(width_) * size_t(s) * sizeof(uint32_t);
    for (int y = 0; y < height_; ++y) {
        auto* first = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + size_t(y * s) * size_t(pitch));
        uint32_t* out = first;
        if (y < h) {
            const uint16_t* source = frame.Row(y);
            const uint32_t* table = toWindowFormat_.data();
            if (s == 2) {
                // The usual window: two pixels per pixel, written as one 64-bit word.
                for (int x = 0; x < w; ++x) {
                    // Multiplying by 2^32+1 puts the 32-bit pixel in both halves of the 64-bit
                    // word, which yields two equal pixels.
                    const uint64_t pair = table[source[x]] * 0x1'0000'0001ull;
                    std::memcpy(out + 2 * x, &pair, sizeof pair);
                }
                out += 2 * w;
            } else {
                for (int x = 0; x < w; ++x) out = std::fill_n(out, s, table[source[x]]);
            }
        }
        // The rest of a row, and whole rows past h, take table entry 0, which is black in the
        // window's format.
        std::fill(out, first + size_t(width_) * size_t(s), toWindowFormat_[0]);
        for (int copy = 1; copy < s; ++copy)
            std::memcpy(reinterpret_cast<uint8_t*>(first) + size_t(copy) * size_t(pitch), first, rowBytes);
    }
}

// The software renderer: the frame is scaled here, once, to the whole-number size the window shows,
// so that the renderer only copies it.
bool SdlDisplay::FitScaledTexture() {
    int outW = 0, outH = 0;
    // If the output size cannot be read, the existing texture is kept.
    if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0) return texture_ != nullptr;
    // The scale is at least 1 even when the window is smaller than the frame. A 1280x960 output
    // for a 320x240 frame gives 4.
    const int scale = std::max(1, std::min(outW / width_, outH / height_));
    if (texture_ && scale == textureScale_) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ =
        SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STREAMING, width_ * scale, height_ * scale);
    textureScale_ = scale;
    if (!texture_) Logf("cannot create a %dx%d frame texture: %s", width_ * scale, height_ * scale, SDL_GetError());
    return texture_ != nullptr;
}

void SdlDisplay::Present(const Surface& frame) {
    ++frames_;
    // The frame as shown, kept for screenshots (same size every frame: no allocation).
    int w = std::min(frame.width, width_), h = std::min(frame.height, height_);
    // A frame whose pitch or pixel count cannot cover h rows of w pixels is ignored without
    // pacing.
    if (w <= 0 || h <= 0 || frame.pitch < frame.width ||
        frame.pixels.size() < size_t(frame.pitch) * size_t(h - 1) + size_t(w))
        return;
    // A picture the window already shows is not sent again (a still menu, a hero standing still):
    // the software renderer would spend most of the frame's time on it.
    bool same = !repaint_ && lastFrame_.width == w && lastFrame_.height == h &&
                lastFrame_.pixels.size() == size_t(w) * size_t(h);
    for (int y = 0; same && y < h; ++y)
        same = std::equal(frame.Row(y), frame.Row(y) + w, lastFrame_.pixels.data() + size_t(y) * size_t(w));
    if (same) {
        PaceBeforePresent();
        return;
    }
    // The kept copy is packed tightly, with pitch equal to w, which is also what screenshots
    // write.
    lastFrame_.width = lastFrame_.pitch = w;
    lastFrame_.height = h;
    lastFrame_.pixels.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        std::copy_n(frame.Row(y), w, lastFrame_.pixels.data() + size_t(y) * size_t(w));
    repaint_ = false;
    if (!toWindowFormat_.empty() && !FitScaledTexture()) return;
    if (!texture_) return;

    void* pixels = nullptr;
    int pitch = 0;
    // If the texture cannot be locked, the texture keeps its previous picture, and that picture is
    // still drawn and presented.
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
        if (toWindowFormat_.empty())
            CopyRows(frame, w, h, static_cast<uint16_t*>(pixels), pitch);
        else
            ScaleRows(frame, w, h, static_cast<uint32_t*>(pixels), pitch);
        SDL_UnlockTexture(texture_);
    }
    // Only a letterboxed picture leaves parts of the window to clear.
    if (needsClear_) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    // Pacing happens before the present, so the wait falls before the picture is swapped in rather
    // than after.
    PaceBeforePresent();
    SDL_RenderPresent(renderer_);
}

// The screenshot is the last frame Present accepted, which equals what the window shows.
bool SdlDisplay::SaveScreenshot(const std::string& path) {
    if (lastFrame_.pixels.empty()) {
        Logf("%s: no frame has been shown yet, nothing to save", path.c_str());
        return false;
    }
    return png::Write565(path, lastFrame_.width, lastFrame_.height, lastFrame_.pixels.data(),
                         lastFrame_.pitch);
}

void SdlDisplay::SetFullScreen(bool fullScreen) {
    // Before a window exists, only the wish is recorded; ShowPointer already follows it.
    if (!window_) {
        fullScreen_ = fullScreen;
        return;
    }
    if (SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Logf("cannot switch %s full screen: %s", fullScreen ? "to" : "from", SDL_GetError());
        return;
    }
    fullScreen_ = fullScreen;
    // Leaving full screen restores the scaled window size rather than the desktop size.
    if (!fullScreen) SDL_SetWindowSize(window_, width_ * scale_, height_ * scale_);
    repaint_ = true;
    ShowPointer(pointerWanted_);
    UpdateScaling();
}

// ---- SdlInput ---------------------------------------------------------------------------------

SdlInput::SdlInput(std::shared_ptr<SdlContext> context, std::shared_ptr<InputSession> session)
    : context_(std::move(context)), session_(std::move(session)) {
    keys_.Rebuild();
}

bool SdlInput::IsKeyDown(int virtualKey) {
    // A key counts as down when either the real keyboard or the session's script holds it.
    return keys_.IsDown(virtualKey) || session_->IsKeyDown(virtualKey);
}

bool SdlInput::JoyGetPos(JoyPosition& out) {
    JoyPosition real, scripted;
    bool haveReal = context_->ControllerPosition(real);
    bool haveScript = session_->ScriptJoystick(scripted);
    if (!haveReal && !haveScript) return false;
    if (!haveScript) {
        out = real;
    } else if (!haveReal) {
        out = scripted;
    } else {
        // Both: the script's stick wins while it is off centre; buttons of either count.
        bool scriptCentred = scripted.x == 32767 && scripted.y == 32767;
        out = scriptCentred ? real : scripted;
        out.buttons = real.buttons | scripted.buttons;
    }
    return true;
}

// Capabilities are reported only while JoyGetPos finds a real or scripted joystick, and they are
// default values.
bool SdlInput::JoyGetDevCaps(JoyCaps& out) {
    JoyPosition unused;
    if (!JoyGetPos(unused)) return false;
    out = JoyCaps{};
    return true;
}

// ---- SdlEvents --------------------------------------------------------------------------------

SdlEvents::SdlEvents(std::shared_ptr<SdlContext> context, std::shared_ptr<InputSession> session,
                     SdlDisplay& display, SdlInput& input, int64_t runMs)
    : context_(std::move(context)), session_(std::move(session)), display_(display), input_(input),
      runMs_(runMs), start_(SDL_GetTicks()) {}

bool SdlEvents::Pump(InputSink& sink) {
    // Time is counted from construction. A negative runMs_ means no limit; with 5000, Pump returns
    // false once 5000 ms have passed.
    uint32_t elapsed = SDL_GetTicks() - start_;
    if (closed_ || (runMs_ >= 0 && int64_t(elapsed) >= runMs_)) return false;
    // Events go to whatever sink the session returns for this pump. End then receives the merged
    // joystick, or null when there is none.
    InputSink& target = session_->Begin(elapsed, sink);
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event, target);
    JoyPosition joystick;
    session_->End(input_.JoyGetPos(joystick) ? &joystick : nullptr);
    return !closed_;
}

// A timeout of maxMs bounds the wait even when no event arrives.
void SdlEvents::WaitForEvents(uint32_t maxMs) {
    // Wakes early for input; the event stays queued for the next pump.
    SDL_WaitEventTimeout(nullptr, int(maxMs));
}

void SdlEvents::Handle(const SDL_Event& event, InputSink& sink) {
    switch (event.type) {
    case SDL_QUIT:
        closed_ = true;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            display_.SetFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            display_.SetFocus(false);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // A new window size changes the scale and letterbox, so the picture is refitted and
            // sent again.
            display_.UpdateScaling();
            display_.Repaint();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            display_.Repaint();
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        Key(event.key, sink);
        break;
    case SDL_TEXTINPUT:
        Text(event.text.text, sink);
        break;
    case SDL_KEYMAPCHANGED:
        input_.KeymapChanged();
        break;
    case SDL_MOUSEMOTION:
        // Mouse events are dropped while no window is open.
        if (display_.Width() > 0) {
            int x = ClampX(event.motion.x), y = ClampY(event.motion.y);
            // A motion caused by WarpPointer comes back snapped to the exact target.
            display_.TakeWarpEcho(x, y);
            sink.FormMouseMove(x, y);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Only left and right buttons reach the game, as 1 and 2.
        int button =
            event.button.button == SDL_BUTTON_LEFT ? 1 : (event.button.button == SDL_BUTTON_RIGHT ? 2 : 0);
        if (!button || display_.Width() <= 0) break;
        int x = ClampX(event.button.x), y = ClampY(event.button.y);
        if (event.type == SDL_MOUSEBUTTONDOWN)
            sink.FormMouseDown(button, x, y);
        else
            sink.FormMouseUp(button, x, y);
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        context_->ControllerAdded(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        context_->ControllerRemoved(event.cdevice.which);
        break;
    default:
        break;
    }
}

void SdlEvents::Key(const SDL_KeyboardEvent& key, InputSink& sink) {
    SDL_Scancode sc = key.keysym.scancode;
    // The scancode indexes swallowed_, so values outside SDL's range are skipped.
    if (sc < 0 || sc >= SDL_NUM_SCANCODES) return;
    bool down = key.type == SDL_KEYDOWN;
    SDL_Keycode code = key.keysym.sym;
    if (down) {
        bool alt = (key.keysym.mod & KMOD_ALT) != 0;
        bool toggle = code == SDLK_F11 || (alt && (code == SDLK_RETURN || code == SDLK_KP_ENTER));
        // F11 and Alt+Enter toggle full screen and F12 saves a screenshot. The game never sees
        // these keys, and auto-repeats do nothing.
        if (toggle || code == SDLK_F12) {
            swallowed_[size_t(sc)] = true;
            if (!key.repeat) {
                if (toggle)
                    display_.SetFullScreen(!display_.IsFullScreen());
                else
                    Screenshot();
            }
            return;
        }
    } else if (swallowed_[size_t(sc)]) {
        swallowed_[size_t(sc)] = false;
        return;
    }
    int virtualKey = VirtualKeyFromSdl(sc, code);
    // Keys with no virtual key are dropped.
    if (!virtualKey) return;
    if (!down) {
        sink.FormKeyUp(virtualKey);
        return;
    }
    // Held keys repeat as further key-downs, as the window's auto-repeat does.
    sink.FormKeyDown(virtualKey);
    // These keys type a character but produce no text input.
    switch (virtualKey) {
    // These are the ASCII codes for carriage return, escape, backspace and tab.
    case vk::Return:
        sink.FormKeyPress(13);
        break;
    case vk::Escape:
        sink.FormKeyPress(27);
        break;
    case vk::Back:
        sink.FormKeyPress(8);
        break;
    case vk::Tab:
        sink.FormKeyPress(9);
        break;
    default:
        break;
    }
}

// Decodes UTF-8 by hand. A lead byte 110xxxxx takes 1 continuation byte, 1110xxxx takes 2, and
// 11110xxx takes 3; stray continuation bytes and invalid leads are skipped. "é" (C3 A9) gives
// (0x03 << 6) | 0x29 = 233, which passes. Code points above 255 are dropped.
void SdlEvents::Text(const char* utf8, InputSink& sink) {
    // Characters of the game's 256-glyph fonts: printable ASCII and Latin-1 letters.
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        uint32_t ch = *p;
        int extra = ch < 0x80 ? 0 : (ch >> 5) == 6 ? 1 : (ch >> 4) == 14 ? 2 : (ch >> 3) == 30 ? 3 : -1;
        if (extra < 0) {
            ++p;
            continue;
        }
        // The mask keeps the lead byte's payload bits: 0x1F for one extra byte, 0x0F for two and
        // 0x07 for three.
        if (extra > 0) ch &= (0x3Fu >> extra);
        ++p;
        for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p) ch = (ch << 6) | (*p & 0x3Fu);
        if ((ch >= 32 && ch < 127) || (ch >= 160 && ch <= 255)) sink.FormKeyPress(int(ch));
    }
}

void SdlEvents::Screenshot() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    std::strftime(name, sizeof name, "kovrant-%Y%m%d-%H%M%S.png", &local);
    char cwd[4096];
    // The file goes in the working directory when that can be read; otherwise only the bare name
    // is used.
    std::string path = getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + name : std::string(name);
    if (display_.SaveScreenshot(path)) Logf("screenshot saved: %s", path.c_str());
}

} // namespace kov::platform
