// GUI description files: the screen "[FUZZ]" is built from the input (pictures from a small archive of
// every kind of picture the seeds name), started, and run for a few ticks with keys, mouse presses and
// joystick input taken from the input's last bytes.
#include "FuzzSupport.h"
#include "gui/Gui.h"
#include "gui/GuiLoader.h"
#include "platform/Platform.h"
#include "render/Sprites.h"
#include "io/Stuff.h"
#include "world/PlayContext.h"
#include "writers/StuffWriter.h"
#include "writers/VspWriter.h"

#include <memory>
#include <vector>

namespace {

// A play context with no visible output: presenting and messages do nothing, and BackSprite is the
// 640 x 480 sprite the screen draws on.
struct FuzzPlay final : kov::PlayContext {
    static kov::platform::Platform& MakePlatform() {
        // Created on first use and shared by every FuzzPlay of the process.
        static std::unique_ptr<kov::platform::Platform> platform = kov::platform::CreateHeadlessPlatform({});
        return *platform;
    }
    FuzzPlay() : PlayContext(MakePlatform(), "", {}) { kov::CreateSprite(BackSprite, 640, 480, true); }
    void PresentFrame() override {}
    void ShowMessage(const std::string&) override {}
};

kov::tStuff& Pictures() {
    // Built once in memory: each VSP holds the given number of frames, frame i being w + i wide
    // and filled with one colour.
    static std::unique_ptr<kov::tStuff> archive = [] {
        using kov::writers::Image16;
        auto vsp = [](int frames, int w, int h) {
            std::vector<Image16> images;
            for (int i = 0; i < frames; ++i) images.emplace_back(w + i, h, uint16_t(0x1234 + i));
            return kov::writers::WriteVsp(images);
        };
        return kov::tStuff::FromMemory(kov::writers::WriteStuff({{"CURSOR.VSP", vsp(2, 8, 8)},
                                                                 {"CLICK.VSP", vsp(1, 8, 8)},
                                                                 {"BACK.VSP", vsp(2, 64, 48)},
                                                                 {"FONT.VSP", vsp(96, 6, 12)},
                                                                 {"BUTTON.VSP", vsp(3, 40, 20)},
                                                                 {"HIGHLIGHT.VSP", vsp(1, 40, 20)},
                                                                 {"MARK.VSP", vsp(1, 4, 4)},
                                                                 {"FRAME.VSP", vsp(1, 120, 40)}}),
                                       "fuzz.stuff");
    }();
    return *archive;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kov::fuzz::QuietLog();
    FuzzPlay play; // outlives the screen
    kov::GuiFiles files;
    files.archive = &Pictures();
    std::unique_ptr<kov::TGUI> gui =
        kov::LoadGUIText(kov::fuzz::Text(data, size), files, "fuzz.txt", "[FUZZ]");
    // A screen is expected for any text, however broken.
    KOVRANT_FUZZ_CHECK(gui != nullptr);
    gui->Play = &play;
    gui->Screen = play.BackSprite;
    gui->OnEvent = [&](const std::string&, int32_t, int32_t, const std::string&) {};
    gui->Start();
    // The last up to 24 bytes drive the input: with size 10, i reads data[i % 10]; with size 0
    // every byte is 0.
    const size_t tail = size < 24 ? size : 24;
    // Over 24 ticks a key goes in when i % 3 is 0, the mouse moves when it is 1, button 1 or 2
    // goes down when i % 6 is 2 and button 1 comes up at 0,0 when it is 4, after that tick's
    // update.
    for (size_t i = 0; i < 24; ++i) {
        const uint8_t b = tail ? data[size - tail + i % tail] : 0;
        if (i % 3 == 0) play.KeyBuffer.AddKey(b);
        if (i % 3 == 1) gui->MouseMove(b * 5 % 640, b * 3 % 480);
        if (i % 6 == 2) gui->MouseDown(1 + b % 2, b * 7 % 640, b % 480);
        gui->Update();
        if (i % 6 == 4) gui->MouseUp(1, 0, 0);
        // Halfway through, every visible object is asked to unscroll, so that path runs during
        // later updates.
        if (i == 12)
            for (const auto& object : gui->Objects())
                if (auto* visible = dynamic_cast<kov::TGUIVisObject*>(object.get()))
                    visible->UnscrollRequested = true;
    }
    // Stopped before play goes out of scope.
    gui->Stop();
    return 0;
}
