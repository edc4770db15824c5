/*
 * Checks the key and joystick queues and the joystick poller against a fake platform input.
 * TKeyBuff and TJoyBuff are first-in first-out queues of int32 values that answer 0 or false when
 * empty, and TKey reports no key down while its TKeyBuff records typed text. Tjoy calibrates its
 * thresholds from the device range when it is built. On each Poll it reads position and buttons
 * into direction and button bitmasks, and it queues a value only when that value differs from the
 * last one kept in a JoyLastQueued, which can outlive it. A failed position read leaves the stick
 * in error, holding nothing.
 */
#include "input/Joystick.h"
#include "input/KeyBuffer.h"
#include "input/KeyState.h"
#include "platform/VirtualKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace kov {
namespace {

// A platform input whose keys and stick the test sets directly.
class FakeInput : public platform::Input {
public:
    std::set<int> down;
    // Setting plugged to false makes JoyGetPos fail, which a Tjoy treats as an unplugged or absent
    // stick.
    bool plugged = true;
    // With capsAnswer false, JoyGetDevCaps fails after filling its output with values that must
    // not be used for calibration.
    bool capsAnswer = true;
    platform::JoyPosition pos{32767, 32767, 0, 0};
    platform::JoyCaps caps; // 0..65535
    int posQueries = 0;

    bool IsKeyDown(int virtualKey) override { return down.count(virtualKey) != 0; }
    bool JoyGetPos(platform::JoyPosition& out) override {
        ++posQueries;
        if (!plugged) return false;
        out = pos;
        return true;
    }
    bool JoyGetDevCaps(platform::JoyCaps& out) override {
        if (!capsAnswer) {
            out = {7, 9, 7, 9}; // what a failing driver might leave behind
            return false;
        }
        out = caps;
        return true;
    }
};

// Empties a queue front first, so a test sees exactly what was queued since the last drain.
std::vector<int32_t> Drain(TJoyBuff& buffer) {
    std::vector<int32_t> values;
    while (buffer.Count() > 0) values.push_back(buffer.RemoveJoy());
    return values;
}

TEST(KeyBuffer, QueueOrderAndEmptyQueueAnswers) {
    TKeyBuff keys;
    // An empty queue answers 0, '\0' or false instead of failing.
    EXPECT_EQ(keys.RemoveKey(), 0);
    EXPECT_EQ(keys.Count(), 0);
    EXPECT_EQ(keys.RemoveKeyChar(), '\0');
    EXPECT_EQ(keys.lastkey(), 0);
    EXPECT_FALSE(keys.getkey(0, true));
    EXPECT_FALSE(keys.getkey(0, false));
    EXPECT_EQ(keys.RepeatDelay(), 0);

    // 71, 79 and 37 are the codes of 'G', 'O' and '%'. lastkey is the newest entry, while
    // RemoveKey takes the oldest.
    for (int32_t v : {71, 79, 37}) keys.AddKey(v);
    EXPECT_EQ(keys.Count(), 3);
    EXPECT_EQ(keys.GetStr(), "GO%");
    EXPECT_EQ(keys.lastkey(), 37);
    EXPECT_EQ(keys.RemoveKey(), 71);
    EXPECT_EQ(keys.RemoveKeyChar(), 'O');
    EXPECT_EQ(keys.Count(), 1);
    EXPECT_EQ(keys.lastkey(), 37);
    EXPECT_EQ(keys.RemoveKey(), 37);
    EXPECT_EQ(keys.lastkey(), 0);
    EXPECT_EQ(keys.Count(), 0);

    // Values above a byte keep their full value in the queue; GetStr shows only the low byte.
    keys.AddKey(0x141);
    EXPECT_EQ(keys.GetStr(), "A");
    EXPECT_EQ(keys.lastkey(), 0x141);
    keys.ClearKey();
    EXPECT_EQ(keys.Count(), 0);
    EXPECT_EQ(keys.GetStr(), "");
}

TEST(KeyBuffer, GetkeyComparesTheLowByteAndDropsOnlyWithTheRemoveFlag) {
    struct Case {
        int32_t queued;
        int32_t asked;
        bool remove;
        bool answer;
        int32_t countAfter;
    };
    // Only the queued value's low byte is compared, so a queued 0x100 + 27 matches 27, but a
    // queued 27 does not match an asked 0x100 + 27. With remove set, the front entry goes whether
    // it matched or not, and the 'z' behind it stays as lastkey.
    const Case cases[] = {
        {'y', 'y', false, true, 2},       {'y', 'y', true, true, 1},
        {'n', 'y', false, false, 2},      {'n', 'y', true, false, 1}, // dropped even though it differs
        {0x100 + 27, 27, false, true, 2}, {27, 0x100 + 27, false, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.queued << " " << c.asked << " " << c.remove);
        TKeyBuff keys;
        keys.AddKey(c.queued);
        keys.AddKey('z');
        EXPECT_EQ(keys.getkey(c.asked, c.remove), c.answer);
        EXPECT_EQ(keys.Count(), c.countAfter);
        EXPECT_EQ(keys.lastkey(), 'z');
    }
}

TEST(KeyBuffer, RecordingSwitchesKeyPollingAndClears) {
    FakeInput input;
    TKeyBuff keys;
    TKey state(input, keys);
    input.down = {vk::Left, vk::Shift};
    EXPECT_TRUE(keys.KeyPolling);
    EXPECT_TRUE(state.IsKeyDown(vk::Left));
    EXPECT_FALSE(state.IsKeyDown(vk::Right));

    keys.AddKey('a');
    // StartRec and StopRec each empty the queue, so 'a' and 'b' are both gone. While recording,
    // KeyPolling is off and TKey reports no key down.
    keys.StartRec();
    EXPECT_FALSE(keys.KeyPolling);
    EXPECT_EQ(keys.Count(), 0);
    EXPECT_FALSE(state.IsKeyDown(vk::Left)); // the hero ignores the keyboard while text is typed
    keys.AddKey('b');
    keys.StopRec();
    EXPECT_TRUE(keys.KeyPolling);
    EXPECT_EQ(keys.Count(), 0);
    EXPECT_TRUE(state.IsKeyDown(vk::Shift));
}

TEST(JoyBuffer, SameQueueSemanticsAndStartStopOnlyClear) {
    TJoyBuff joy;
    EXPECT_EQ(joy.RemoveJoy(), 0);
    EXPECT_EQ(joy.GetLastJoy(), 0);
    joy.AddJoy(8);
    joy.AddJoy(16);
    EXPECT_EQ(joy.GetLastJoy(), 16);
    // getJoy compares with the front entry, 8, so asking for 16 is false, yet the remove flag
    // still drops the 8.
    EXPECT_FALSE(joy.getJoy(16, true));
    EXPECT_EQ(joy.Count(), 1);
    EXPECT_TRUE(joy.getJoy(16, false));
    joy.AddJoy('A');
    // GetStr gives one character per entry: 16 as \x10, then 'A'.
    EXPECT_EQ(joy.GetStr(), "\x10"
                            "A");
    // StartRec and StopRec each empty the joystick queue, so the 1 added between them is gone.
    joy.StartRec();
    EXPECT_EQ(joy.Count(), 0);
    joy.AddJoy(1);
    joy.StopRec();
    EXPECT_EQ(joy.Count(), 0);

    struct Bit {
        int n;
        int32_t value;
        bool set;
    };
    // JoyBit(n, v) tests bit n-1. 200 is 128 + 64 + 8, so bits 4, 7 and 8 are set and bit 5 is
    // not. n = 32 reaches the sign bit, while 0 and 33 lie outside 1..32 and answer false even for
    // -1.
    const Bit bits[] = {{1, 1, true},   {1, 2, false},  {2, 2, true},    {4, 200, true},
                        {7, 200, true}, {8, 200, true}, {5, 200, false}, {32, INT32_MIN, true},
                        {0, -1, false}, {33, -1, false}};
    for (const auto& b : bits) EXPECT_EQ(JoyBit(b.n, b.value), b.set) << b.n << " of " << b.value;
}

TEST(Joystick, DirectionCodingTable) {
    // Calibration of 0..65535: centre 32767, quarter 16383 -> low 16384, high 49150.
    struct Case {
        const char* what;
        uint32_t x, y;
        uint16_t directions;
        int held; // keypad number
    };
    // Each keypad position n sets bit n-1: centre 16, down 2, left 8, right 32, up 128. A diagonal
    // also sets both of its axis bits, so up-left is 128 + 8 + 64 = 200. Left and up need a value
    // below 16384, and right and down need 49150 or more. 0xFFFFFFFF is read as far right, not as
    // a negative.
    const Case cases[] = {
        {"centre", 32767, 32767, 16, 5},
        {"left", 0, 32767, 8, 4},
        {"right", 65535, 32767, 32 | 32, 6},
        {"up", 32767, 0, 128 | 128, 8},
        {"down", 32767, 65535, 2, 2},
        {"up-left", 0, 0, 200, 7},
        {"up-right", 65535, 0, 128 + 32 + 256, 9},
        {"down-left", 0, 65535, 2 + 8 + 1, 1},
        {"down-right", 65535, 65535, 2 + 32 + 4, 3},
        {"just inside left threshold", 16384, 32767, 16, 5},
        {"just left", 16383, 32767, 8, 4},
        {"right threshold is inclusive", 49150, 32767, 32, 6},
        {"just short of right", 49149, 32767, 16, 5},
        {"just up", 32767, 16383, 128, 8},
        {"down threshold is inclusive", 32767, 49150, 2, 2},
        {"axis value above the signed range", 0xFFFFFFFFu, 32767, 32, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeInput input;
        TJoyBuff dirs, buttons;
        JoyLastQueued last;
        Tjoy joy(input, &dirs, &buttons, last);
        ASSERT_TRUE(joy.present);
        EXPECT_EQ(joy.xLow, 16384);
        EXPECT_EQ(joy.xHigh, 49150);
        input.pos.x = c.x;
        input.pos.y = c.y;
        joy.Poll();
        EXPECT_FALSE(joy.error);
        EXPECT_EQ(joy.directions, c.directions);
        for (int n = 1; n <= 9; ++n) {
            // DirectionHeld(n) holds the keypad position itself and each axis direction inside a
            // diagonal, so up-left holds 7, 4 and 8.
            const bool axis = (n == 2 && (c.directions & 2)) || (n == 4 && (c.directions & 8)) ||
                              (n == 6 && (c.directions & 32)) || (n == 8 && (c.directions & 128));
            EXPECT_EQ(joy.DirectionHeld(n), n == c.held || axis) << n;
        }
        // A fresh JoyLastQueued differs from the first reading, so the first Poll queues its
        // direction even at the centre.
        EXPECT_EQ(Drain(dirs), std::vector<int32_t>{c.directions});
        EXPECT_TRUE(Drain(buttons).empty()); // buttons never changed from 0
    }
}

TEST(Joystick, QueuesOneValuePerChange) {
    FakeInput input;
    TJoyBuff dirs, buttons;
    JoyLastQueued last;
    Tjoy joy(input, &dirs, &buttons, last);
    input.pos.x = 0; // left
    // Twenty polls in the same place queue one value.
    for (int i = 0; i < 20; ++i) joy.Poll();
    EXPECT_EQ(Drain(dirs), std::vector<int32_t>{8});
    input.pos.x = 32767;
    joy.Poll();
    joy.Poll();
    EXPECT_EQ(Drain(dirs), std::vector<int32_t>{16});

    input.pos.buttons = 0x10005; // buttons 1 and 3; only the low 16 bits count
    joy.Poll();
    joy.Poll();
    EXPECT_TRUE(joy.ButtonDown(1));
    EXPECT_FALSE(joy.ButtonDown(2));
    EXPECT_TRUE(joy.ButtonDown(3));
    EXPECT_FALSE(joy.ButtonDown(0));
    input.pos.buttons = 0;
    joy.Poll();
    // Button changes are queued as masks, 5 on press and 0 on release, while the unchanged
    // direction adds nothing.
    EXPECT_EQ(Drain(buttons), (std::vector<int32_t>{5, 0}));
    EXPECT_TRUE(Drain(dirs).empty());

    // The last values queued outlive the joystick: a new one does not queue the unchanged centre again.
    Tjoy again(input, &dirs, &buttons, last);
    again.Poll();
    EXPECT_TRUE(Drain(dirs).empty());

    // Without buffers nothing is queued, and the remembered values stay.
    Tjoy quiet(input, nullptr, nullptr, last);
    input.pos.x = 0;
    quiet.Poll();
    EXPECT_EQ(quiet.directions, 8);
    // Polling still updates directions, but last keeps 16 because nothing was queued.
    EXPECT_EQ(last.directions, 16);
}

TEST(Joystick, UnpluggedOrAbsentStickReportsAnErrorAndHoldsNothing) {
    FakeInput input;
    TJoyBuff dirs, buttons;
    JoyLastQueued last;
    Tjoy joy(input, &dirs, &buttons, last);
    input.pos = {0, 0, 0, 1};
    joy.Poll();
    EXPECT_EQ(joy.directions, 200);
    Drain(dirs);
    Drain(buttons);

    // A failed position read sets error and clears directions and buttons, yet queues nothing for
    // that change.
    input.plugged = false;
    joy.Poll();
    EXPECT_TRUE(joy.error);
    EXPECT_EQ(joy.directions, 0);
    EXPECT_EQ(joy.buttons, 0);
    EXPECT_FALSE(joy.ButtonDown(1));
    for (int n = 1; n <= 9; ++n) EXPECT_FALSE(joy.DirectionHeld(n)) << n;
    EXPECT_TRUE(Drain(dirs).empty());
    EXPECT_TRUE(Drain(buttons).empty());

    // A joystick that is absent from the start.
    JoyLastQueued fresh;
    // With plugged still false, the new Tjoy finds no stick when it is built: it is not present,
    // it is in error, and it holds nothing.
    Tjoy none(input, &dirs, &buttons, fresh);
    EXPECT_FALSE(none.present);
    EXPECT_TRUE(none.error);
    EXPECT_FALSE(none.ButtonDown(1));
    EXPECT_FALSE(none.DirectionHeld(5));
}

TEST(Joystick, CalibrationFromTheDeviceRange) {
    struct Case {
        platform::JoyCaps caps;
        bool answers;
        int32_t xLow, xHigh, yLow, yHigh;
    };
    // The thresholds fit centre = range / 2 and quarter = range / 4 in integer division, with low
    // = centre - quarter and high = centre + quarter. 1023 gives 511 and 255, so 256 and 766; 255
    // gives 64 and 190; a range of 1000 gives 250 and 750; a range of 3 gives 1 and 1.
    const Case cases[] = {
        {{0, 65535, 0, 65535}, true, 16384, 49150, 16384, 49150},
        {{0, 1023, 0, 255}, true, 256, 766, 64, 190},
        // The minimum is not added: the thresholds assume an axis starting at 0.
        {{1000, 2000, 100, 103}, true, 250, 750, 1, 1},
        // A device that cannot report its range falls back to 0..65535.
        {{}, false, 16384, 49150, 16384, 49150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.caps.xMin << ".." << c.caps.xMax);
        FakeInput input;
        input.caps = c.caps;
        input.capsAnswer = c.answers;
        JoyLastQueued last;
        // Calibration happens when the Tjoy is built, before any Poll, so no buffers are needed.
        Tjoy joy(input, nullptr, nullptr, last);
        EXPECT_EQ(joy.xLow, c.xLow);
        EXPECT_EQ(joy.xHigh, c.xHigh);
        EXPECT_EQ(joy.yLow, c.yLow);
        EXPECT_EQ(joy.yHigh, c.yHigh);
    }
}

} // namespace
} // namespace kov
