/*
 * Exercises the headless platform, which runs the game against a virtual clock. Presented frames,
 * sleeps and idle steps advance time. A text script feeds keyboard, mouse and joystick input
 * through Pump into an InputSink, and a recorder writes what the game received so it can be
 * replayed. Tests build a platform through Headless and then drive the game's side of the loop
 * themselves, alternating Pump with StepDone. They read elapsed time as TickCount minus Start. Log
 * output is caught by installing a log sink around calls expected to fail and clearing it straight
 * after.
 */
#include "core/Surface.h"
#include "platform/InputRecorder.h"
#include "platform/InputScript.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Png.h"
#include "platform/VirtualKeys.h"
#include "platform/headless/HeadlessBackend.h"

#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kov::platform {
namespace {

// The tick count a fresh headless clock reports, as the first test checks; every elapsed time in
// these tests is TickCount minus this.
constexpr uint32_t Start = 3'600'000;

// An empty script or record path leaves that feature off, and runMs of -1 sets no run time, so
// Pump never answers false. Returns null when the script or recording file cannot be used.
std::unique_ptr<Platform> Headless(const std::string& script = {}, const std::string& record = {},
                                   int64_t runMs = -1) {
    BackendOptions options;
    options.inputScript = script;
    options.recordFile = record;
    options.runMs = runMs;
    return CreateHeadlessPlatform(options);
}

// Runs the game's side of the loop with idle steps (1 ms each) until the given elapsed time.
void RunIdle(Platform& p, InputSink& sink, uint32_t untilElapsedMs) {
    // Each pass delivers events due up to the current time, then an idle step moves the clock 1
    // ms, so RunIdle(p, sink, 80) delivers everything scripted before elapsed 80. If the time is
    // already reached it does nothing. A failed ASSERT leaves only RunIdle, but the failure still
    // counts for the test.
    while (p.clock->TickCount() - Start < untilElapsedMs) {
        ASSERT_TRUE(p.events->Pump(sink));
        p.events->StepDone(false);
    }
}

// Used both to parse the recording and to show its text in failure messages.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(HeadlessClock, FramesSleepsAndIdleStepsAdvanceVirtualTime) {
    auto p = Headless();
    ASSERT_TRUE(p);
    Surface frame(4, 3);
    EXPECT_EQ(p->clock->TickCount(), Start);
    EXPECT_EQ(p->clock->MultimediaTime(), Start);

    struct Step {
        const char* what;
        uint32_t expectedElapsed;
    };
    // A presented frame costs 16 2/3 ms with the fraction carried: one frame is 16.67 and shows as
    // 16, two are 33.33 and show as 33, three are exactly 50. An idle step adds 1 ms, a step that
    // showed a frame adds nothing, and Sleep adds its argument. The last frame ends at 58 + 16.67
    // = 74.67, which shows as 74.
    const Step steps[] = {{"frame", 16}, {"frame", 33},   {"frame", 50},   {"idle", 51},
                          {"shown", 51}, {"sleep 7", 58}, {"sleep 0", 58}, {"frame", 74}}; // 58 + 16 2/3
    for (const Step& s : steps) {
        std::string what = s.what;
        if (what == "frame") p->display->Present(frame);
        if (what == "idle") p->events->StepDone(false);
        if (what == "shown") p->events->StepDone(true);
        if (what == "sleep 7") p->clock->Sleep(7);
        if (what == "sleep 0") p->clock->Sleep(0);
        EXPECT_EQ(p->clock->TickCount() - Start, s.expectedElapsed) << what;
        // MultimediaTime must match TickCount after every step, not only at the start.
        EXPECT_EQ(p->clock->MultimediaTime(), p->clock->TickCount());
    }
    // Only the four "frame" steps count as presented; idle steps, shown steps and sleeps do not.
    EXPECT_EQ(p->display->FramesPresented(), 4u);
    // The fraction is kept: a second of frames is exactly a second.
    for (int i = 0; i < 60; ++i) p->display->Present(frame);
    EXPECT_EQ(p->clock->TickCount() - Start, 1074u); // 74 2/3 + 1000
    EXPECT_TRUE(p->display->HasFocus());
    // The display reports a 5-6-5 pixel layout, with green in bits 5..10.
    EXPECT_EQ(p->display->GreenMask(), 0x7E0);
}

TEST(HeadlessClock, PumpAnswersFalseOnceRunTimeHasPassed) {
    // With runMs 20, each pump plus idle step uses 1 ms, so Pump answers true at elapsed 0 through
    // 19 and false at 20, giving exactly 20 pumps.
    auto p = Headless({}, {}, 20);
    ASSERT_TRUE(p);
    test::LoggingSink sink;
    int pumps = 0;
    while (p->events->Pump(sink)) {
        ++pumps;
        p->events->StepDone(false);
        // Stops the loop should Pump never answer false.
        ASSERT_LT(pumps, 1000);
    }
    EXPECT_EQ(pumps, 20);
    EXPECT_EQ(p->clock->TickCount() - Start, 20u);

    // Without a run time, Pump keeps answering true however far the clock has moved.
    auto endless = Headless();
    for (int i = 0; i < 100; ++i) endless->events->StepDone(false);
    EXPECT_TRUE(endless->events->Pump(sink));
}

TEST(HeadlessScript, EventsArriveInOrderWhenTheirTimeComes) {
    test::ScratchDir dir;
    // "press" holds a key 25 ms: A pressed at 0 goes up at 25, a pressed at 12 goes up at 37, and
    // the right click at 40 is released at 65. These releases fall between later lines in time
    // order. A key down that types a character also gives a char call: A with SHIFT held gives 65,
    // a after SHIFT is up gives 97, and ENTER gives 13. SHIFT, LEFT and the raw "keydown 2" give
    // none. "type" gives only char calls, and "click" moves the mouse before pressing button 2 for
    // right.
    std::string script = dir.Write("moves.txt", "# walking about\n"
                                                "0 down SHIFT\n"
                                                "0 press A\n"
                                                "10 up SHIFT\n"
                                                "12 press a\n"
                                                "20 type x1\n"
                                                "30 down LEFT\n"
                                                "31 down ENTER\n"
                                                "40 click 5 6 right\n"
                                                "41 keydown 2\n"
                                                "41 char 64\n"
                                                "70 up LEFT\n");
    auto p = Headless(script);
    ASSERT_TRUE(p);
    // The sink stamps each call with the elapsed ms since Start, which is the form of the expected
    // lines.
    test::LoggingSink sink(p->clock.get(), Start);
    RunIdle(*p, sink, 80);
    std::vector<std::string> expected = {
        "0 keydown 16",  "0 keydown 65", "0 char 65",        "10 keyup 16", "12 keydown 65",
        "12 char 97",    "20 char 120",  "20 char 49",       "25 keyup 65", "30 keydown 37",
        "31 keydown 13", "31 char 13",   "37 keyup 65",      "40 move 5,6", "40 mousedown 2 5,6",
        "41 keydown 50", "41 char 64",   "65 mouseup 2 5,6", "70 keyup 37",
    };
    EXPECT_EQ(sink.calls, expected);
}

TEST(HeadlessScript, KeyStateFollowsTheScript) {
    test::ScratchDir dir;
    auto p = Headless(dir.Write("keys.txt", "10 down LEFT\n15 press SPACE\n30 up left\n"));
    ASSERT_TRUE(p);
    test::LoggingSink sink;
    // LEFT is down from 10 to 30; the SPACE press is released one step (25 ms) after 15.
    const std::tuple<uint32_t, bool, bool> checks[] = {
        {5, false, false}, {10, true, false}, {15, true, true},   {29, true, true},
        {30, false, true}, {39, false, true}, {40, false, false},
    };
    // RunIdle moves the clock to the check time, then one more Pump delivers events due at exactly
    // that time before key state is read. "up left" shows that key names ignore case.
    for (auto [at, left, space] : checks) {
        RunIdle(*p, sink, at);
        ASSERT_TRUE(p->events->Pump(sink));
        SCOPED_TRACE(at);
        EXPECT_EQ(p->input->IsKeyDown(vk::Left), left);
        EXPECT_EQ(p->input->IsKeyDown(vk::Space), space);
    }
    // Codes out of range, negative or huge, answer false like any key that is up.
    EXPECT_FALSE(p->input->IsKeyDown(vk::Right));
    EXPECT_FALSE(p->input->IsKeyDown(-1));
    EXPECT_FALSE(p->input->IsKeyDown(100000));
}

TEST(HeadlessScript, JoystickOnlyWhenTheScriptUsesOne) {
    auto plain = Headless();
    JoyPosition pos;
    JoyCaps caps;
    // Without joystick lines in the script, both joystick queries answer false.
    EXPECT_FALSE(plain->input->JoyGetPos(pos));
    EXPECT_FALSE(plain->input->JoyGetDevCaps(caps));

    test::ScratchDir dir;
    auto p = Headless(dir.Write("joy.txt", "10 joy 7\n20 joybutton 1 down\n20 joybutton 4 down\n30 joy 5\n"
                                           "30 joybutton 1 up\n"));
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->input->JoyGetDevCaps(caps));
    EXPECT_EQ(caps.xMin, 0u);
    EXPECT_EQ(caps.xMax, 65535u);
    EXPECT_EQ(caps.yMax, 65535u);
    test::LoggingSink sink;
    // A scripted stick starts centred at 32767. "joy 7" puts both axes at 0. Holding buttons 1 and
    // 4 sets bits 0 and 3, giving 1 + 8 = 9. At 30, "joy 5" recentres the stick, and releasing
    // button 1 leaves 8.
    const std::tuple<uint32_t, uint32_t, uint32_t, uint32_t> checks[] = {
        {0, 32767, 32767, 0},
        {10, 0, 0, 0},
        {20, 0, 0, 9},
        {30, 32767, 32767, 8},
    };
    for (auto [at, x, y, buttons] : checks) {
        RunIdle(*p, sink, at);
        ASSERT_TRUE(p->events->Pump(sink));
        ASSERT_TRUE(p->input->JoyGetPos(pos));
        SCOPED_TRACE(at);
        EXPECT_EQ(pos.x, x);
        EXPECT_EQ(pos.y, y);
        EXPECT_EQ(pos.buttons, buttons);
    }
    EXPECT_TRUE(sink.calls.empty()); // the stick is polled, not delivered
}

TEST(HeadlessScript, BadScriptOrRecordingRefusesToStart) {
    test::ScratchDir dir;
    std::vector<std::string> log;
    SetLogSink([&](const std::string& line) { log.push_back(line); });
    // The blank second line still counts, so the unknown event "wiggle" is reported at ":3:" after
    // the file path.
    std::string bad = dir.Write("bad.txt", "0 down A\n\n5 wiggle\n");
    EXPECT_EQ(Headless(bad), nullptr);
    EXPECT_EQ(Headless(dir.File("missing.txt")), nullptr);
    // A recording file that cannot be created, here in a folder that does not exist, also stops
    // start-up.
    EXPECT_EQ(Headless({}, dir.File("no/such/folder/rec.txt")), nullptr);
    SetLogSink({});
    // Each refusal writes exactly one log line, in the order of the calls.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_NE(log[0].find(bad + ":3:"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("missing.txt"), std::string::npos) << log[1];
    EXPECT_NE(log[2].find("rec.txt"), std::string::npos) << log[2];
}

TEST(HeadlessScript, SeedOfTheScriptIsExposed) {
    test::ScratchDir dir;
    // Only a "# seed N" comment line gives a seed; a script without one, or no script at all,
    // leaves it empty.
    EXPECT_EQ(Headless(dir.Write("s.txt", "# seed 77\n0 press A\n"))->events->ScriptSeed(), 77u);
    EXPECT_FALSE(Headless(dir.Write("n.txt", "0 press A\n"))->events->ScriptSeed().has_value());
    EXPECT_FALSE(Headless()->events->ScriptSeed().has_value());
}

// Replays a script while recording, then replays the recording: the game must see the same calls at the
// same times, and the stick must move the same way.
TEST(HeadlessRecording, RecordingReplaysToTheSameEvents) {
    test::ScratchDir dir;
    std::string script = dir.Write("in.txt", "# seed 99\n"
                                             "0 down SHIFT\n0 press B\n3 up SHIFT\n"
                                             "5 type hi there!\n"
                                             "8 char 9\n8 char 200\n"
                                             "10 keydown Q\n10 char 33\n11 up Q\n"
                                             "12 press NUM4\n14 press F5\n"
                                             "20 mouse 1 2\n21 click 30 40\n22 click 50 60 right\n"
                                             "23 joy 3\n24 joybutton 3 down\n60 joy 5\n61 joybutton 3 up\n");
    std::string record = dir.File("rec.txt");
    std::vector<std::string> firstCalls, firstStick;
    {
        auto p = Headless(script, record);
        ASSERT_TRUE(p);
        // NoteSeed hands the seed to the recorder, which writes it as the recording's first line,
        // as checked below.
        p->events->NoteSeed(*p->events->ScriptSeed());
        test::LoggingSink sink(p->clock.get(), Start);
        // The stick is sampled after a pump at each ms, so the two runs are compared ms by ms, 100
        // samples each.
        for (uint32_t t = 0; t < 100; ++t) {
            RunIdle(*p, sink, t);
            ASSERT_TRUE(p->events->Pump(sink));
            JoyPosition pos;
            ASSERT_TRUE(p->input->JoyGetPos(pos));
            firstStick.push_back(std::to_string(pos.x) + "," + std::to_string(pos.y) + "," +
                                 std::to_string(pos.buttons));
        }
        firstCalls = sink.calls;
    }
    std::string text = ReadText(record);
    EXPECT_EQ(text.rfind("# seed 99\n", 0), 0u) << text;
    EXPECT_NE(text.find("0 down B\n"), std::string::npos)
        << text; // a key with its usual character is one line

    InputScript parsed;
    std::string error;
    // The recording must parse as an ordinary input script, seed line included.
    ASSERT_TRUE(ParseInputScript(text, record, parsed, error)) << error << "\n" << text;
    EXPECT_EQ(parsed.seed, 99u);

    // Replaying the recording as a script must reproduce every call at the same elapsed time.
    auto replay = Headless(record);
    ASSERT_TRUE(replay);
    test::LoggingSink sink(replay->clock.get(), Start);
    std::vector<std::string> secondStick;
    for (uint32_t t = 0; t < 100; ++t) {
        RunIdle(*replay, sink, t);
        ASSERT_TRUE(replay->events->Pump(sink));
        JoyPosition pos;
        ASSERT_TRUE(replay->input->JoyGetPos(pos));
        secondStick.push_back(std::to_string(pos.x) + "," + std::to_string(pos.y) + "," +
                              std::to_string(pos.buttons));
    }
    EXPECT_EQ(sink.calls, firstCalls) << text;
    EXPECT_EQ(secondStick, firstStick);
    // Stops both runs from matching merely because little or nothing was delivered.
    EXPECT_GT(firstCalls.size(), 25u);
}

// Real keyboards type characters a script key would not (Shift+1 gives '!'); the recording must still
// replay exactly what the game received.
TEST(HeadlessRecording, RecorderKeepsCharactersThatDifferFromTheKey) {
    test::ScratchDir dir;
    std::string record = dir.File("rec.txt");
    std::vector<std::string> expected;
    {
        auto recorder = InputRecorder::Open(record);
        ASSERT_TRUE(recorder);
        test::LoggingSink game;
        // Calls made on the recorder are forwarded to game, and game.calls becomes exactly what
        // the replay must produce.
        recorder->Begin(game, 4);
        recorder->FormKeyDown(vk::Shift);
        recorder->FormKeyDown('1');
        // SHIFT+1 typed '!', which is not the character the script would derive for key 1, so the
        // recorder must write the character as its own line.
        recorder->FormKeyPress('!');
        recorder->FormKeyUp('1');
        recorder->Begin(game, 9);
        recorder->FormKeyDown('A'); // Shift still held: 'A' is the usual character
        recorder->FormKeyPress('A');
        recorder->FormKeyUp(vk::Shift);
        recorder->FormKeyDown('C'); // a key whose character never came (e.g. with Ctrl)
        recorder->FormKeyUp('C');
        // Return normally types 13, but no character follows here, so it must replay as a key down
        // alone.
        recorder->FormKeyDown(vk::Return);
        recorder->Begin(game, 12);
        recorder->FormKeyDown('D'); // written when the pump ends
        // Flush writes the pending D down, which otherwise waits to see whether a character
        // follows.
        recorder->Flush();
        expected = game.calls;
    }
    auto replay = Headless(record);
    ASSERT_TRUE(replay) << ReadText(record);
    test::LoggingSink sink;
    // The replay sink has no clock, so only the order and content of the calls are compared.
    RunIdle(*replay, sink, 20);
    EXPECT_EQ(sink.calls, expected) << ReadText(record);
}

TEST(HeadlessDisplay, KeepsTheLastFrameForScreenshots) {
    test::ScratchDir dir;
    auto p = Headless();
    ASSERT_TRUE(p->display->Init(640, 480, false, "Kovrant"));
    std::vector<std::string> log;
    SetLogSink([&](const std::string& line) { log.push_back(line); });
    // Before any frame is presented there is nothing to save, so the call fails and logs one line.
    EXPECT_FALSE(p->display->SaveScreenshot(dir.File("none.png")));
    SetLogSink({});
    EXPECT_EQ(log.size(), 1u);

    Surface frame(3, 2);
    frame.pitch = 3;
    // 0x8410 holds red 16 of 31, green 32 of 63 and blue 16 of 31, which read back as 0x84, 0x82
    // and 0x84, the last expected value.
    const uint16_t pixels[] = {0xF800, 0x07E0, 0x001F, 0x0000, 0xFFFF, 0x8410};
    std::copy(std::begin(pixels), std::end(pixels), frame.pixels.begin());
    p->display->Present(frame);
    frame.At(0, 0) = 0x1234; // later drawing must not change the shown frame
    ASSERT_TRUE(p->display->SaveScreenshot(dir.File("shot.png")));
    int w = 0, h = 0;
    std::vector<uint32_t> read;
    ASSERT_TRUE(png::ReadRgba(dir.File("shot.png"), w, h, read));
    // Each 565 word comes back as an opaque 0xAARRGGBB word, with full channels as 0xFF.
    std::vector<uint32_t> expected = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000, 0xFFFFFFFF, 0xFF848284};
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(read, expected);
}

TEST(HeadlessDisplay, KeepsEveryRowOfTheFrameWhateverItsPitch) {
    struct Case {
        const char* what;
        int width, height, pitch;
        size_t words; // pixel words the surface holds
        bool shown;
    };
    // A frame needs pitch * (height - 1) + width words, because the last row may stop after its
    // pixels. With pitch 8, height 3 and width 5, 8 * 2 + 5 = 21 suffices and 20 does not. A pitch
    // below the width is refused too. A refused frame leaves LastFrame empty.
    const Case cases[] = {
        {"rows without gaps (one copy)", 5, 3, 5, 15, true},
        {"rows with gaps (row by row)", 5, 3, 8, 24, true},
        {"the last row without its gap", 5, 3, 8, 21, true},
        {"a whole frame", 640, 480, 640, 640 * 480, true},
        {"too few words for the rows", 5, 3, 8, 20, false},
        {"a pitch shorter than a row", 5, 3, 4, 15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualClock clock;
        HeadlessDisplay display(clock);
        ASSERT_TRUE(display.Init(640, 480, false, "Kovrant"));
        Surface frame;
        frame.width = c.width;
        frame.height = c.height;
        frame.pitch = c.pitch;
        frame.pixels.resize(c.words);
        // Each word gets a distinct value, so a row copied from the wrong offset would show.
        for (size_t i = 0; i < c.words; ++i) frame.pixels[i] = uint16_t(i * 7 + 1);
        display.Present(frame);
        const Surface& shown = display.LastFrame();
        if (!c.shown) {
            EXPECT_EQ(shown.width, 0);
            EXPECT_TRUE(shown.pixels.empty());
            continue;
        }
        ASSERT_EQ(shown.width, c.width);
        ASSERT_EQ(shown.height, c.height);
        // The kept frame is packed: gaps between rows are dropped, leaving width * height words.
        ASSERT_EQ(shown.pixels.size(), size_t(c.width) * size_t(c.height));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(shown.At(x, y), frame.At(x, y)) << x << "," << y;
    }
}

} // namespace
} // namespace kov::platform
