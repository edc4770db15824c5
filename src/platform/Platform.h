// The thin platform layer: everything the game needs from the machine, behind small interfaces.
// Two backends implement it: sdl/ (a real window, audio and game controllers) and headless/
// (virtual clock, scripted input, frames kept in memory). Nothing outside src/platform includes SDL.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kov {
struct Surface;
}

namespace kov::platform {

// Millisecond clocks. Both tick counters wrap like their 32-bit originals; callers take differences.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t TickCount() = 0;      // the system tick count (play, boss, dialogue)
    virtual uint32_t MultimediaTime() = 0; // the multimedia clock (title, story, credits, ending)
    virtual void Sleep(uint32_t ms) = 0;
};

// Receives window input. The game implements it; backends and the input script call it.
class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void FormKeyDown(int virtualKey) = 0;
    virtual void FormKeyUp(int virtualKey) = 0;
    virtual void FormKeyPress(int character) = 0;
    virtual void FormMouseDown(int button, int x, int y) = 0; // button 1 left, 2 right; 640x480 coordinates
    virtual void FormMouseMove(int x, int y) = 0;
    virtual void FormMouseUp(int button, int x, int y) = 0;
};

// Raw joystick position as the game's calibration expects it: axes from 0 to the range maximum.
struct JoyPosition {
    uint32_t x = 0, y = 0, z = 0, buttons = 0;
};
struct JoyCaps {
    uint32_t xMin = 0, xMax = 65535, yMin = 0, yMax = 65535;
};

class Input {
public:
    virtual ~Input() = default;
    // Whether a key (Windows virtual-key code) is down at this moment.
    virtual bool IsKeyDown(int virtualKey) = 0;
    // Joystick 1; false when none is attached.
    virtual bool JoyGetPos(JoyPosition& out) = 0;
    virtual bool JoyGetDevCaps(JoyCaps& out) = 0;
};

// Shows finished 640x480 RGB565 frames.
class Display {
public:
    virtual ~Display() = default;
    // Opens (or reconfigures) the window for frames of width x height: the start-up dialog is small,
    // the game is 640x480. Mouse coordinates are delivered in that logical size.
    virtual bool Init(int width, int height, bool fullScreen, const std::string& caption) = 0;
    virtual void Shutdown() = 0;
    // Shows a finished frame (its size is the one given to Init). Headless: advances the virtual clock
    // as a 60 Hz display would.
    virtual void Present(const Surface& frame) = 0;
    // Writes the last presented frame as PNG; false (and a log line) on failure.
    virtual bool SaveScreenshot(const std::string& path) = 0;
    virtual uint64_t FramesPresented() const = 0;
    virtual void SetFullScreen(bool fullScreen) = 0;
    virtual bool IsFullScreen() const = 0;
    virtual bool HasFocus() const = 0;
    virtual uint16_t GreenMask() const { return 0x7E0; } // 0x3E0 on a 5-5-5 display
    // Milliseconds until the display can show another frame: 0 when a frame presented now is shown at
    // the next refresh. Present never shows frames faster than the display refreshes.
    virtual uint32_t MsUntilFrameDue() { return 0; }
    // Whether the mouse pointer is shown over the window (never in full screen).
    virtual void ShowPointer(bool) {}
    // Moves the pointer to (x, y) in frame coordinates; the window then reports a move there.
    virtual void WarpPointer(int x, int y) {
        (void)x;
        (void)y;
    }
};

// One loaded sound effect, ready to play. PCM as given by the WAV entry.
struct SoundFormat {
    int channels = 1;
    int sampleRate = 22050;
    int bitsPerSample = 8;
};

class Sound {
public:
    using Handle = int; // 0 is no buffer
    virtual ~Sound() = default;
    virtual bool Available() const = 0;
    virtual Handle CreateBuffer(const SoundFormat& format, const uint8_t* data, size_t size) = 0;
    virtual void SetPan(Handle buffer, int pan) = 0; // -10000 left .. 10000 right
    virtual void Play(Handle buffer) = 0;
    virtual bool IsPlaying(Handle buffer) = 0;
    virtual void Release(Handle buffer) = 0;
    // Loudness of every effect, 0 (silent) .. 100 (as recorded).
    virtual void SetVolume(int /*percent*/) {}
};

class Music {
public:
    virtual ~Music() = default;
    virtual bool Available() const = 0;
    virtual bool Open(const std::string& path) = 0; // a resolved file path
    virtual void Play() = 0;
    virtual void Close() = 0;
    // True once after the open piece played to its end (the game restarts it).
    virtual bool TakeFinished() = 0;
    virtual std::string CurrentFile() const = 0;
    // Loudness of the music, 0 (silent) .. 100 (the game's full music level, a few dB under the effects).
    virtual void SetVolume(int /*percent*/) {}
};

// Event pump: delivers queued window and input events to the sink. Answers false when the player
// closed the window (or a headless run's time is up).
class Events {
public:
    virtual ~Events() = default;
    virtual bool Pump(InputSink& sink) = 0;
    // Called after every game step; headless time advances 1 ms when the step presented no frame.
    virtual void StepDone(bool presentedFrame) = 0;
    // Nothing is due for up to maxMs: wait that long, or less if input arrives. Headless time does not
    // wait (an idle step costs its 1 ms in StepDone).
    virtual void WaitForEvents(uint32_t maxMs) { (void)maxMs; }
    // The run's random seed, written at the top of a --record file.
    virtual void NoteSeed(uint32_t seed) = 0;
    // The seed a replayed input script was recorded with ("# seed N"), for runs given no --seed.
    virtual std::optional<uint32_t> ScriptSeed() const { return std::nullopt; }
};

// What the command line asks of a backend.
struct BackendOptions {
    bool sound = true;
    bool music = true;
    int scale = 2;                // window scale for the 640x480 frame
    std::string inputScript;      // --input FILE: scripted input replayed into the sink
    std::string recordFile;       // --record FILE: the session's input written in the same format
    int64_t runMs = -1;           // --run-ms N: Pump answers false once N ms have passed (virtual or real)
    std::string soundFont;        // General MIDI soundfont for music (empty: the default search)
};

// Everything a backend provides, owned together.
struct Platform {
    std::unique_ptr<Clock> clock;
    std::unique_ptr<Input> input;
    std::unique_ptr<Display> display;
    std::unique_ptr<Sound> sound;
    std::unique_ptr<Music> music;
    std::unique_ptr<Events> events;
    bool headless = false;
};

std::unique_ptr<Platform> CreateHeadlessPlatform(const BackendOptions& options);
// Defined in sdl/; answers nullptr (with a log line) when no window can be opened.
std::unique_ptr<Platform> CreateSdlPlatform(const BackendOptions& options);

} // namespace kov::platform
