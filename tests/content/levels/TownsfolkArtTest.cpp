// The townsfolk's pictures as the build writes them: every person a level places has an idle loop the game
// plays while they stand (people show one frame after another), every frame outlined and shaded, the loop
// with frames that move the head as well as ones that move the body.
#include "io/Stuff.h"
#include "render/Images.h"
#include "world/MapObjects.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace kov {
namespace {

namespace fs = std::filesystem;

// Every sprite set a level script gives a person object.
std::set<std::string> PlacedPeople() {
    std::set<std::string> names;
    const std::regex person(R"((createobj|createperson)\(\s*person\s*,\s*(\w+))");
    for (const auto& entry : fs::directory_iterator(fs::path(KOVRANT_CONTENT_DIR) / "levels")) {
        if (entry.path().extension() != ".lvl" && entry.path().extension() != ".readlevel") continue;
        std::ifstream in(entry.path());
        std::ostringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (auto it = std::sregex_iterator(s.begin(), s.end(), person); it != std::sregex_iterator(); ++it)
            names.insert((*it)[2]);
    }
    return names;
}

bool Differs(const Surface& a, const Surface& b, int rowFrom, int rowTo) {
    for (int y = rowFrom; y < rowTo && y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.At(x, y) != b.At(x, y)) return true;
    return false;
}

TEST(TownsfolkArt, EveryPlacedPersonIdlesThroughShadedOutlinedFrames) {
    const fs::path archivePath = fs::path(KOVRANT_DATA_DIR) / "graphics.stuff";
    if (!fs::exists(archivePath)) GTEST_SKIP() << "no built data folder";
    auto archive = tStuff::Create(archivePath.string());
    ASSERT_NE(archive, nullptr);
    const std::set<std::string> people = PlacedPeople();
    ASSERT_GE(people.size(), 4u) << "the town, the inn, the shop and the fields have people";
    for (const std::string& name : people) {
        SCOPED_TRACE(name);
        std::vector<TSprite> frames(tPerson::kFrames);
        // The capacity a person object loads with.
        const int count = LoadVsp(*archive, frames.data(), tPerson::kFrames - 1, true, name + ".vsp");
        ASSERT_GE(count, 4) << "an idle loop, not a single picture";
        ASSERT_LE(count, tPerson::kFrames);
        const Surface& first = *frames[0].Surface;
        int headMoves = 0, bodyMoves = 0;
        for (int i = 0; i < count; ++i) {
            const Surface& s = *frames[size_t(i)].Surface;
            ASSERT_EQ(s.width, first.width) << "frame " << i;
            ASSERT_EQ(s.height, first.height) << "frame " << i;
            // Outline: every opaque pixel next to a transparent one (or the frame's edge) is dark; inside
            // the outline at least eight colours (the shading's tones, not flat fills).
            std::set<uint16_t> colours;
            int covered = 0;
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x) {
                    const uint16_t p = s.At(x, y);
                    if (!p) continue;
                    ++covered;
                    auto clear = [&](int nx, int ny) {
                        return nx < 0 || ny < 0 || nx >= s.width || ny >= s.height || s.At(nx, ny) == 0;
                    };
                    if (clear(x - 1, y) || clear(x + 1, y) || clear(x, y - 1) || clear(x, y + 1)) {
                        const int r = (p >> 11) * 255 / 31, g = ((p >> 5) & 63) * 255 / 63, b = (p & 31) * 255 / 31;
                        EXPECT_LT(r + g + b, 3 * 60) << "frame " << i << " rim pixel " << x << "," << y;
                    } else {
                        colours.insert(p);
                    }
                }
            EXPECT_GT(covered, s.width * s.height / 4) << "frame " << i;
            EXPECT_GE(colours.size(), 8u) << "frame " << i;
            // The upper third is the head: glances and blinks change it; breathing lifts the chest.
            if (Differs(s, first, 0, s.height / 3)) ++headMoves;
            if (Differs(s, first, s.height / 3, s.height * 2 / 3)) ++bodyMoves;
        }
        EXPECT_GE(headMoves, 2);
        EXPECT_GE(bodyMoves, 2);
    }
}

} // namespace
} // namespace kov
