// kovrant-tool gui-preview: a description file on disk with its pictures beside it, drawn after its panels
// settle or after a given number of ticks, and its objects listed.
#include "ToolTestSupport.h"
#include "platform/Png.h"
#include "writers/StuffWriter.h"
#include "writers/VspWriter.h"

#include <gtest/gtest.h>

namespace kov {
namespace {

using tooltest::RunTool;
using tooltest::TempDir;

// RGBA of the 565 word as the PNG writer expands it.
uint32_t Rgba(uint16_t c) {
    // Splits the word into 5-bit red, 6-bit green and 5-bit blue, then widens each to 8 bits by
    // copying its top bits into the low ones. Red 31 gives 248|7 = 255, so 0xF800 becomes
    // 0xFFFF0000.
    const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

TEST(GuiPreview, DrawsAScreenOnceItsPanelsStandStill) {
    TempDir dir;
    // Writes one 100x50 frame filled with 0xF800, which both buttons use as their picture.
    ASSERT_TRUE(
        writers::WriteFileBytes(dir / "panel.vsp", writers::WriteVsp({writers::Image16(100, 50, 0xF800)})));
    // PANEL is enabled and scrolls left into its home at 300,200. OFF names the same picture but
    // sets no ENABLED key, so it should be listed as disabled.
    const std::string text =
        "[MENU]\nSAVEBACKGROUND=FALSE\nCOUNT=2\n"
        "[BUTTON]\nNAME=PANEL\nBEFORECLICKVSP=\"panel.vsp\"\nENABLED=TRUE\nONSTART=OS_SCROLLLEFT\n"
        "DELTA=10\nLEFT=300\nTOP=200\n[END]\n"
        "[BUTTON]\nNAME=OFF\nBEFORECLICKVSP=\"panel.vsp\"\n[END]\n[END]\n";
    ASSERT_TRUE(writers::WriteFileBytes(dir / "menu.txt", std::vector<uint8_t>(text.begin(), text.end())));

    // The screen is asked as "[menu]" and still matches [MENU]. With no --ticks the tool runs
    // until the panels stop, and --objects adds the object listing to stdout.
    const auto settled =
        RunTool(dir, {"gui-preview", dir / "menu.txt", "[menu]", dir / "a.png", "--objects"});
    ASSERT_EQ(settled.exitCode, 0) << settled.err;
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(png::ReadRgba(dir / "a.png", w, h, pixels));
    // The PNG is the full 640x480 screen, whatever the size of the panels.
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    // The point 310,210 lies inside the panel's home rectangle, 300..399 by 200..249.
    EXPECT_EQ(pixels[size_t(210) * 640 + 310], Rgba(0xF800)); // the panel stands at home
    EXPECT_NE(settled.out.find("after 34 ticks"), std::string::npos)
        << settled.out; // 340 pixels at 10 a tick
    EXPECT_NE(settled.out.find("PANEL"), std::string::npos);
    // The listing line gives the enabled state, the home position and the picture size.
    EXPECT_NE(settled.out.find("enabled  at 300,200 size 100x50"), std::string::npos) << settled.out;
    EXPECT_NE(settled.out.find("disabled"), std::string::npos);
    EXPECT_NE(settled.out.find("COUNT"), std::string::npos);

    // Stops after one tick. The panel has only just come in from the right, so the middle pixel is
    // still background while column 635, at the right edge, already shows red.
    const auto early =
        RunTool(dir, {"gui-preview", dir / "menu.txt", "[MENU]", dir / "b.png", "--ticks", "1"});
    ASSERT_EQ(early.exitCode, 0) << early.err;
    ASSERT_TRUE(png::ReadRgba(dir / "b.png", w, h, pixels));
    EXPECT_EQ(pixels[size_t(210) * 640 + 310], Rgba(0)); // still on its way in
    EXPECT_EQ(pixels[size_t(210) * 640 + 635], Rgba(0xF800));

    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Each failure must exit with 1 and put the quoted text on stderr. The cases are an unknown
    // screen, a missing description file, a non-number after --ticks, and too few arguments.
    const Case failures[] = {
        {{"gui-preview", dir / "menu.txt", "[NONE]", dir / "c.png"}, "no screen [NONE]"},
        {{"gui-preview", dir / "missing.txt", "[MENU]", dir / "c.png", "--data", dir.Path().string()},
         "missing.txt"},
        {{"gui-preview", dir / "menu.txt", "[MENU]", dir / "c.png", "--ticks", "x"},
         "--ticks needs a number"},
        {{"gui-preview", dir / "menu.txt"}, "usage"},
    };
    for (const Case& c : failures) {
        const auto run = RunTool(dir, c.args);
        EXPECT_EQ(run.exitCode, 1) << c.error;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
}

} // namespace
} // namespace kov
