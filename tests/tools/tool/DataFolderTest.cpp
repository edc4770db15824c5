// The data folder the build produced: fonts and the start configuration.
#include "io/Stuff.h"
#include "render/Images.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kov {
namespace {

// The folder comes from a macro set at build time.
const std::string kData = KOVRANT_DATA_DIR;

TEST(DataFolder, FontsHold256FramesOfTheLineHeight) {
    auto graphics = tStuff::Create(kData + "/graphics.stuff");
    ASSERT_TRUE(graphics);
    struct Case {
        const char* name;
        int minHeight, maxHeight;
    };
    for (Case c : {Case{"gamefont", 15, 24}, Case{"displayfont", 11, 17}, Case{"dialogfont", 9, 14}}) {
        SCOPED_TRACE(c.name);
        std::vector<TSprite> font(300);
        // Asking for more than 256 frames proves the set holds exactly 256.
        ASSERT_EQ(LoadVsp(*graphics, font.data(), 299, true, std::string(c.name) + ".vsp"), 256);
        // The line height is taken from 'A' (code 65); every frame must match it.
        const int lineHeight = font[65].Height;
        EXPECT_GE(lineHeight, c.minHeight);
        EXPECT_LE(lineHeight, c.maxHeight);
        for (int code = 0; code < 256; ++code) {
            ASSERT_FALSE(font[size_t(code)].Empty()) << code;
            ASSERT_EQ(font[size_t(code)].Height, lineHeight) << code;
        }
        // Code 10 is expected to be 1 pixel wide, while space is wider.
        EXPECT_EQ(font[10].Width, 1);
        EXPECT_GT(font[' '].Width, 1);
        EXPECT_GT(font['M'].Width, font['l'].Width);
    }
}

TEST(DataFolder, GameConfigHasItsFourLines) {
    auto data = tStuff::Create(kData + "/maps_n_levels_n_junk.stuff");
    ASSERT_TRUE(data);
    std::span<const uint8_t> bytes;
    ASSERT_TRUE(data->Entry("GAME.CFG", bytes));
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u);
    // Starting at -1 makes a failed parse also fail the >= 0 checks.
    int x = -1, y = -1;
    EXPECT_TRUE(std::istringstream(lines[0]) >> x);
    EXPECT_TRUE(std::istringstream(lines[1]) >> y);
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_FALSE(lines[2].empty());
    // The entry must hold no carriage return, so lines end in "\n" only.
    EXPECT_EQ(lines[2].find('\r'), std::string::npos);
}

} // namespace
} // namespace kov
