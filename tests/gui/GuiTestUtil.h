// Small helpers for the GUI tests: VSP files of solid frames in an in-memory item archive, a play context
// without the game, a hand-moved joystick, and a screen loaded from description text that logs its events.
#pragma once

#include "gui/Gui.h"
#include "gui/GuiLoader.h"
#include "gui/ImageList.h"
#include "platform/Platform.h"
#include "render/Sprites.h"
#include "input/Joystick.h"
#include "io/Stuff.h"
#include "world/PlayContext.h"
#include "writers/Images.h"
#include "writers/StuffWriter.h"
#include "writers/VspWriter.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kov::test {

// A frame of one colour.
inline writers::Image16 Solid(int w, int h, uint16_t colour) {
    return writers::Image16(w, h, colour);
}

// count frames, frame i of width baseW + i, height baseH, colour firstColour + i.
inline std::vector<uint8_t> VspOf(int count, int baseW, int baseH, uint16_t firstColour = 0x100) {
    std::vector<writers::Image16> frames;
    for (int i = 0; i < count; ++i) frames.push_back(Solid(baseW + i, baseH, uint16_t(firstColour + i)));
    return writers::WriteVsp(frames);
}

// An item archive in memory holding the given files, and the GuiFiles over it.
struct GuiArchive {
    std::unique_ptr<tStuff> archive;
    GuiFiles files;

    explicit GuiArchive(const std::vector<writers::StuffFile>& entries) {
        archive = tStuff::FromMemory(writers::WriteStuff(entries), "invstuff.stuff");
        files.archive = archive.get();
    }
};

inline std::vector<uint8_t> Text(const std::string& text) {
    return {text.begin(), text.end()};
}

} // namespace kov::test

namespace kov::test {

// A joystick the test moves by hand: direction numbered like a keypad (5 centre), buttons as bits.
class HandJoystick final : public platform::Input {
public:
    int direction = 5;
    uint32_t buttons = 0;
    bool IsKeyDown(int) override { return false; }
    bool JoyGetPos(platform::JoyPosition& out) override {
        const int column = (direction - 1) % 3, row = 2 - (direction - 1) / 3;
        out.x = uint32_t(column * 32767);
        out.y = uint32_t(row * 32767);
        out.buttons = buttons;
        return true;
    }
    bool JoyGetDevCaps(platform::JoyCaps& out) override {
        out = platform::JoyCaps{};
        return true;
    }
};

// The game's context without the game: a headless platform, the input queues, a 640x480 back buffer.
struct TestPlay final : PlayContext {
    static platform::Platform& MakePlatform() {
        static std::unique_ptr<platform::Platform> platform = platform::CreateHeadlessPlatform({});
        return *platform;
    }
    TestPlay() : PlayContext(MakePlatform(), "", {}) { CreateSprite(BackSprite, 640, 480, true); }
    void PresentFrame() override {}
    void ShowMessage(const std::string&) override {}

    HandJoystick stick;
    void AttachJoystick() {
        Joystick = std::make_unique<Tjoy>(stick, &JoyDirBuffer, &JoyButtonBuffer, JoyLast);
    }
};

// What a screen reported, in order: "EVENT name value kind text", "KEY ...", "SCROLL name in|out", "EXIT".
struct EventLog {
    std::vector<std::string> lines;
    void Attach(TGUI& gui) {
        gui.OnEvent = [this](const std::string& name, int32_t value, int32_t kind, const std::string& text) {
            lines.push_back("EVENT " + name + " " + std::to_string(value) + " " + std::to_string(kind) +
                            (text.empty() ? "" : " " + text));
        };
        gui.OnKey = [this](const std::string& name, int32_t kind, uint8_t key) {
            lines.push_back("KEY " + name + " " + std::to_string(kind) + " " + std::to_string(key));
        };
        gui.OnScrollDone = [this](const std::string& name, int32_t, bool in) {
            lines.push_back("SCROLL " + name + (in ? " in" : " out"));
        };
        gui.OnExit = [this] { lines.push_back("EXIT"); };
    }
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

// A screen loaded from description text, with pictures from the archive, running on the play's back buffer.
struct ScreenRun {
    TestPlay play;
    GuiArchive data;
    std::unique_ptr<TGUI> gui;
    EventLog log;

    ScreenRun(const std::string& description, const std::vector<writers::StuffFile>& pictures = {},
              const std::string& header = "[TEST]")
        : data(pictures) {
        gui = LoadGUIText(description, data.files, "test.txt", header);
        gui->Play = &play;
        gui->Screen = play.BackSprite;
        log.Attach(*gui);
    }
    TGUI& operator*() { return *gui; }
    TGUI* operator->() { return gui.get(); }
    template <class T> T& Object(const std::string& name) {
        T* object = dynamic_cast<T*>(gui->Find(name));
        if (!object) throw std::runtime_error("no object " + name);
        return *object;
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) gui->Update();
    }
};

} // namespace kov::test
