// The SDL backend on SDL's dummy video driver: no screen needed. SDL events are pushed by hand to check
// what the game receives for them.
#include "core/Surface.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Png.h"
#include "platform/VirtualKeys.h"
#include "platform/sdl/SdlKeys.h"

#include "PlatformTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace kov::platform {
namespace {

// Fixture for the SDL backend tests: each test opens its own platform through Open, and tests that
// push events flush SDL's queue first so they see only their own events.
class SdlBackend : public ::testing::Test {
protected:
    void SetUp() override {
        // Both drivers are set before any test calls Open, so SDL starts without a screen or sound
        // device; the overwrite flag 1 replaces any value already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // Creates the SDL backend with an optional input script and opens a 640 x 480 window. EXPECT
    // is used instead of ASSERT because gtest's ASSERT macros work only in functions returning
    // void, so on failure this returns a possibly null pointer that each caller checks with
    // ASSERT_TRUE.
    std::unique_ptr<Platform> Open(const std::string& script = {}) {
        BackendOptions options;
        options.inputScript = script;
        auto p = CreateSdlPlatform(options);
        EXPECT_TRUE(p);
        if (p) {
            EXPECT_TRUE(p->display->Init(640, 480, false, "Kovrant"));
        }
        return p;
    }
};

// Builds a zeroed key event; repeat sets SDL's auto-repeat flag and mod carries modifier bits such
// as KMOD_LALT.
SDL_Event KeyEvent(bool down, SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = 0, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event TextEvent(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // SDL_strlcpy cuts the text to fit the event's fixed buffer and always null-terminates it.
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    return e;
}

// Coordinates are stored as given, so tests can send points outside the window and check how the
// backend clamps them.
SDL_Event ButtonEvent(bool down, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

TEST_F(SdlBackend, OpensPresentsAndPumps) {
    auto p = Open();
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->headless);
    Surface frame(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) frame.At(x, y) = uint16_t(x * 31 + y);
    p->display->Present(frame);
    p->display->Present(frame);
    EXPECT_EQ(p->display->FramesPresented(), 2u);
    test::LoggingSink sink;
    // Pump returns true as long as no quit has arrived; the quit check at the end of the next test
    // shows the false case.
    EXPECT_TRUE(p->events->Pump(sink));
    EXPECT_TRUE(p->display->HasFocus());

    test::ScratchDir dir;
    ASSERT_TRUE(p->display->SaveScreenshot(dir.File("shot.png")));
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(png::ReadRgba(dir.File("shot.png"), w, h, pixels));
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    uint32_t p1 = pixels[size_t(7) * 640 + 100]; // word 100*31+7 = 3107 = 0x0C23
    // The word splits into red 1, green 33 and blue 3; the test reads them from bits 19-23, 10-15
    // and 3-7 of the RGBA word, which are the top bits of three 8-bit channels.
    EXPECT_EQ((p1 >> 19) & 31, 0x0C23u >> 11);
    EXPECT_EQ((p1 >> 10) & 63, (0x0C23u >> 5) & 63);
    EXPECT_EQ((p1 >> 3) & 31, 0x0C23u & 31);

    // The start-up dialog's small window, then the game's.
    EXPECT_TRUE(p->display->Init(275, 122, false, "Kovrant setup"));
    // Init is called again on an already open display, first at another size and then back at the
    // game's size, and each window must still accept a Present.
    p->display->Present(Surface(275, 122));
    EXPECT_TRUE(p->display->Init(640, 480, false, "Kovrant"));
    p->display->Present(frame);
    p->display->Shutdown();
}

// One scenario: the events pushed in order, and the exact calls the LoggingSink must record for
// them.
struct PumpCase {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<std::string> expected;
};

TEST_F(SdlBackend, WindowEventsReachTheGameAsAWindowWouldSendThem) {
    auto p = Open();
    ASSERT_TRUE(p);
    // Return, Escape, Backspace and Tab produce a char as well as a keydown even with no text
    // event. Keypad 8 sent with SDLK_UP still gives the keypad code, so the scancode decides. F11
    // and Alt+Enter are swallowed while F10's keyup passes as 121. The two-byte text sequence
    // arrives as one char and the three-byte one produces none. The middle button is dropped, and
    // a release at 5000,-4 is clamped to 639,0.
    const PumpCase cases[] = {
        {"letter",
         {KeyEvent(true, SDL_SCANCODE_A, SDLK_a), TextEvent("a"), KeyEvent(false, SDL_SCANCODE_A, SDLK_a)},
         {"keydown 65", "char 97", "keyup 65"}},
        {"shifted",
         {KeyEvent(true, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), KeyEvent(true, SDL_SCANCODE_1, SDLK_1),
          TextEvent("!")},
         {"keydown 16", "keydown 49", "char 33"}},
        {"enter types 13", {KeyEvent(true, SDL_SCANCODE_RETURN, SDLK_RETURN)}, {"keydown 13", "char 13"}},
        {"escape, backspace, tab",
         {KeyEvent(true, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE),
          KeyEvent(true, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), KeyEvent(true, SDL_SCANCODE_TAB, SDLK_TAB)},
         {"keydown 27", "char 27", "keydown 8", "char 8", "keydown 9", "char 9"}},
        {"pad arrow with NumLock off",
         {KeyEvent(true, SDL_SCANCODE_KP_4, SDLK_KP_4), KeyEvent(true, SDL_SCANCODE_KP_8, SDLK_UP)},
         {"keydown 100", "keydown 104"}},
        {"auto-repeat",
         {KeyEvent(true, SDL_SCANCODE_LEFT, SDLK_LEFT),
          KeyEvent(true, SDL_SCANCODE_LEFT, SDLK_LEFT, 0, true)},
         {"keydown 37", "keydown 37"}},
        {"full screen keys stay in the backend",
         {KeyEvent(true, SDL_SCANCODE_F11, SDLK_F11), KeyEvent(false, SDL_SCANCODE_F11, SDLK_F11),
          KeyEvent(true, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT),
          KeyEvent(false, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT),
          KeyEvent(false, SDL_SCANCODE_F10, SDLK_F10)},
         {"keyup 121"}},
        {"text",
         {TextEvent("Hi \xC3\xA9\xE2\x82\xAC!")},
         {"char 72", "char 105", "char 32", "char 233", "char 33"}},
        {"unmapped key", {KeyEvent(true, SDL_SCANCODE_APPLICATION, SDLK_APPLICATION)}, {}},
        {"mouse buttons",
         {ButtonEvent(true, SDL_BUTTON_RIGHT, 10, 20), ButtonEvent(true, SDL_BUTTON_MIDDLE, 1, 1),
          ButtonEvent(false, SDL_BUTTON_LEFT, 5000, -4)},
         {"mousedown 2 10,20", "mouseup 1 639,0"}},
    };
    // Saved because the full screen case toggles twice, so after every case has run the state must
    // equal this value again.
    bool fullScreen = p->display->IsFullScreen();
    for (const PumpCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Flushing first means each case sees only its own events.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // SDL_PushEvent returns 1 when the event was queued.
        for (SDL_Event e : c.events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        test::LoggingSink sink;
        ASSERT_TRUE(p->events->Pump(sink));
        EXPECT_EQ(sink.calls, c.expected);
    }
    // F11 and Alt+Enter toggled twice; once more flips it.
    EXPECT_EQ(p->display->IsFullScreen(), fullScreen);
    // A single F11 must flip the state and deliver nothing to the game.
    SDL_Event f11 = KeyEvent(true, SDL_SCANCODE_F11, SDLK_F11);
    SDL_PushEvent(&f11);
    test::LoggingSink toggled;
    ASSERT_TRUE(p->events->Pump(toggled));
    EXPECT_EQ(p->display->IsFullScreen(), !fullScreen);
    EXPECT_TRUE(toggled.calls.empty());

    // After a quit Pump returns false, and the second call checks that it keeps returning false.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    test::LoggingSink sink;
    EXPECT_FALSE(p->events->Pump(sink));
    EXPECT_FALSE(p->events->Pump(sink));
}

TEST_F(SdlBackend, MouseIsInTheFramesCoordinates) {
    auto p = Open();
    ASSERT_TRUE(p);
    SDL_Window* window = nullptr;
    // The backend does not hand out its window, so the test probes SDL window ids from 1 upward
    // until one resolves.
    for (Uint32 id = 1; id < 64 && !window; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_TRUE(window);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window);
    // The centre of the window, whatever size the dummy driver gave it. The expected 320,240 is
    // the centre of the 640 x 480 frame, so window coordinates must be scaled to frame
    // coordinates.
    e.motion.x = ww / 2;
    e.motion.y = wh / 2;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_PushEvent(&e);
    test::LoggingSink sink;
    ASSERT_TRUE(p->events->Pump(sink));
    EXPECT_EQ(sink.calls, std::vector<std::string>{"move 320,240"}) << ww << "x" << wh;
}

TEST_F(SdlBackend, F12SavesAScreenshotInTheCurrentFolder) {
    auto p = Open();
    ASSERT_TRUE(p);
    p->display->Present(Surface(640, 480));
    test::ScratchDir dir;
    char old[4096];
    ASSERT_TRUE(getcwd(old, sizeof old));
    // F12 writes into the current folder, so the test moves into the scratch folder and returns to
    // the old one before the checks that could end the test.
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    std::vector<std::string> log;
    // Captures log lines so the path of the saved file can be checked afterwards.
    SetLogSink([&](const std::string& line) { log.push_back(line); });
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event down = KeyEvent(true, SDL_SCANCODE_F12, SDLK_F12),
              up = KeyEvent(false, SDL_SCANCODE_F12, SDLK_F12);
    SDL_PushEvent(&down);
    SDL_PushEvent(&up);
    test::LoggingSink sink;
    p->events->Pump(sink);
    // The sink is cleared before the captured vector goes out of scope.
    SetLogSink({});
    ASSERT_EQ(chdir(old), 0);
    EXPECT_TRUE(sink.calls.empty());
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    ASSERT_EQ(names.size(), 1u);
    // The name must start with the prefix and be as long as a timestamped name; the template
    // string is used only for its length.
    EXPECT_EQ(names[0].rfind("kovrant-", 0), 0u);
    EXPECT_EQ(names[0].size(), std::string("kovrant-20240101-120000.png").size());
    ASSERT_EQ(log.size(), 1u);
    // The logged line must contain the full path of the file that was written.
    EXPECT_NE(log[0].find(dir.File(names[0])), std::string::npos) << log[0];
}

TEST_F(SdlBackend, ScriptedKeysAndStickAnswerInput) {
    test::ScratchDir dir;
    // The script's three lines all start with 0, and a single Pump is enough for the test to see
    // all of them applied.
    auto p = Open(dir.Write("s.txt", "0 down LEFT\n0 joy 9\n0 joybutton 1 down\n"));
    ASSERT_TRUE(p);
    // Nothing from the script takes effect before the first Pump.
    EXPECT_FALSE(p->input->IsKeyDown(vk::Left));
    test::LoggingSink sink;
    ASSERT_TRUE(p->events->Pump(sink));
    EXPECT_TRUE(p->input->IsKeyDown(vk::Left));
    EXPECT_FALSE(p->input->IsKeyDown(vk::Right));
    JoyPosition pos;
    ASSERT_TRUE(p->input->JoyGetPos(pos));
    // After the pump the stick reads x at its maximum, y at zero and button bit 1.
    EXPECT_EQ(pos.x, 65535u);
    EXPECT_EQ(pos.y, 0u);
    EXPECT_EQ(pos.buttons, 1u);
    // The scripted key also reaches the game as an ordinary keydown for the left arrow.
    EXPECT_EQ(sink.calls, std::vector<std::string>{"keydown 37"});
}

TEST(SdlKeys, KeysMapToVirtualKeys) {
    const std::tuple<SDL_Scancode, SDL_Keycode, int> cases[] = {
        {SDL_SCANCODE_A, SDLK_a, 'A'},
        {SDL_SCANCODE_Q, SDLK_a, 'A'},         // the layout decides letters
        {SDL_SCANCODE_1, SDLK_AMPERSAND, '1'}, // a layout whose top row types symbols still gives digits
        {SDL_SCANCODE_0, SDLK_0, '0'},
        {SDL_SCANCODE_F1, SDLK_F1, vk::F1},
        {SDL_SCANCODE_F12, SDLK_F12, vk::F1 + 11},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, vk::Left},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, vk::Down},
        {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, vk::Shift},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, vk::Control},
        {SDL_SCANCODE_LALT, SDLK_LALT, vk::Menu},
        {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, vk::Prior},
        {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, vk::Next},
        {SDL_SCANCODE_KP_0, SDLK_INSERT, vk::Numpad0},
        {SDL_SCANCODE_KP_9, SDLK_PAGEUP, vk::Numpad0 + 9},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, vk::Return},
        {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, vk::Add},
        {SDL_SCANCODE_COMMA, SDLK_COMMA, vk::Comma},
        {SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, vk::Quote},
        {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, vk::Tilde},
        {SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, 0},
    };
    // The cases show that letters follow the key symbol (Q's scancode with SDLK_a gives 'A'),
    // while digits and keypad keys follow the scancode whatever the symbol is; an unmapped key
    // gives 0.
    for (auto [sc, sym, expected] : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(sc));
        EXPECT_EQ(VirtualKeyFromSdl(sc, sym), expected);
    }
}

} // namespace
} // namespace kov::platform
