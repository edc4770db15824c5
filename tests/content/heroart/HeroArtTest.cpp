// The hero's sprite sets and status images: read back through the game's own sprite reader with the
// capacities the hero's actions use, so a set with too few or too many frames, a frame that is blank or
// fills its box, or facings that look alike are caught before anyone plays.
#include "pipeline/HeroArt.h"
#include "io/Stuff.h"
#include "render/Images.h"
#include "writers/StuffWriter.h"
#include "writers/VspWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kov::TSprite;

const fs::path kHeroContent = fs::path(KOVRANT_CONTENT_DIR) / "hero";

// Painting takes a moment; every test shares one archive built from the real sources.
class HeroArtTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        art_ = new kov::pipeline::HeroArt(kov::pipeline::PaintHeroArt(kHeroContent));
        std::vector<kov::writers::StuffFile> files;
        for (const auto& set : art_->sets)
            files.push_back({set.name + ".vsp", kov::writers::WriteVsp(set.frames)});
        archiveBytes_ = new std::vector<uint8_t>(kov::writers::WriteStuff(files));
    }
    static void TearDownTestSuite() {
        delete art_;
        delete archiveBytes_;
        art_ = nullptr;
        archiveBytes_ = nullptr;
    }

    // Loads a set the way the game does: at most capacity frames.
    static std::vector<TSprite> Load(const std::string& name, int capacity) {
        auto archive = kov::tStuff::FromMemory(*archiveBytes_, "graphics.stuff");
        EXPECT_NE(archive, nullptr);
        if (!archive) return {};
        std::vector<TSprite> frames(size_t(capacity) + 1);
        int count = kov::LoadVsp(*archive, frames.data(), capacity - 1, true, name + ".vsp");
        frames.resize(size_t(count));
        return frames;
    }

    static kov::pipeline::HeroArt* art_;
    static std::vector<uint8_t>* archiveBytes_;
};

kov::pipeline::HeroArt* HeroArtTest::art_ = nullptr;
std::vector<uint8_t>* HeroArtTest::archiveBytes_ = nullptr;

bool Opaque(const TSprite& s, int x, int y) {
    return s.Surface->At(x, y) != 0;
}

int OpaqueCount(const TSprite& s) {
    int n = 0;
    for (int y = 0; y < s.Height; ++y)
        for (int x = 0; x < s.Width; ++x) n += Opaque(s, x, y);
    return n;
}

int LowestOpaqueRow(const TSprite& s) {
    for (int y = s.Height - 1; y >= 0; --y)
        for (int x = 0; x < s.Width; ++x)
            if (Opaque(s, x, y)) return y;
    return -1;
}

bool SamePixels(const TSprite& a, const TSprite& b) {
    return a.Width == b.Width && a.Height == b.Height && a.Surface->pixels == b.Surface->pixels;
}

double Brightness(const TSprite& s) {
    double sum = 0;
    int n = 0;
    for (uint16_t w : s.Surface->pixels)
        if (w) sum += ((w >> 11) & 31) * 8 + ((w >> 5) & 63) * 4 + (w & 31) * 8, ++n;
    return n ? sum / n : 0;
}

// Each action's reader capacity, the frames a facing that results, and what its timing needs of it.
struct SheetUse {
    const char* name;
    int capacity;
    int framesLoaded;
    int perFacing;
};

TEST_F(HeroArtTest, EverySetLoadsWithTheFrameCountItsActionExpects) {
    const SheetUse uses[] = {
        {"walk01", 31, 28, 7},     // walking: frame 0 stands, 1-6 stride
        {"holdwalk01", 31, 28, 7}, // walking with a load
        {"run01", 48, 24, 6},      // running: frame indices stay inside the 24-entry run bonus table
        {"stand01", 30, 4, 1},     // frames 0-3 are the standing poses
        {"pickup01", 27, 24, 6},   // lifting and throwing
        {"kovhit2", 27, 27, 6},    // hurt: the reader stops inside the fall frames
        {"kovhit2", 25, 25, 6},    // leaping down a ledge
        {"kovhit2", 32, 32, 8},    // dying plays all of it
        {"swing01", 25, 20, 5},    // the sword stroke
        {"strike01", 25, 20, 5},   // the same without the blade
        {"kovpu", 4, 4, 1},        {"default", 2, 2, -1}, // not per facing
    };
    for (const SheetUse& use : uses) {
        SCOPED_TRACE(std::string(use.name) + " capacity " + std::to_string(use.capacity));
        std::vector<TSprite> frames = Load(use.name, use.capacity);
        ASSERT_EQ(int(frames.size()), use.framesLoaded);
        if (use.perFacing > 0) {
            EXPECT_EQ(int(frames.size()) / 4, use.perFacing);
        }
    }
    // Lifting takes the tile at tick 23 and ends at 4 x frames a facing, showing tick div 5: the lift must
    // come before the end and the last frame shown must stay in the facing.
    int pickupPerFacing = int(Load("pickup01", 27).size()) / 4;
    EXPECT_GT(4 * pickupPerFacing, 23);
    EXPECT_LT((4 * pickupPerFacing - 1) / 5, pickupPerFacing);
    // The hurt and leap readers see the same frames a facing, so a facing never runs into the fall frames.
    EXPECT_EQ(Load("kovhit2", 27).size() / 4, Load("kovhit2", 25).size() / 4);
    EXPECT_LE(Load("run01", 48).size(), 24u);
}

TEST_F(HeroArtTest, FiguresAreSurroundedByTransparencyAndStandOnOneLine) {
    for (const char* name : {"walk01", "holdwalk01", "run01", "stand01", "pickup01", "kovhit2", "swing01",
                             "strike01", "kovpu"}) {
        SCOPED_TRACE(name);
        std::vector<TSprite> frames = Load(name, 64);
        ASSERT_FALSE(frames.empty());
        for (size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            const TSprite& f = frames[i];
            ASSERT_FALSE(f.Empty());
            EXPECT_EQ(f.Width, frames[0].Width);
            EXPECT_EQ(f.Height, frames[0].Height);
            EXPECT_GE(f.Width, 32);
            EXPECT_LE(f.Width, 64);
            int opaque = OpaqueCount(f);
            EXPECT_GT(opaque, 150) << "a frame with hardly anything in it";
            EXPECT_LT(opaque, f.Width * f.Height / 2) << "a frame without room around the figure";
            for (int x = 0; x < f.Width; ++x) EXPECT_FALSE(Opaque(f, x, 0) || Opaque(f, x, f.Height - 1));
            for (int y = 0; y < f.Height; ++y) EXPECT_FALSE(Opaque(f, 0, y) || Opaque(f, f.Width - 1, y));
        }
    }
    // The feet stay on the same row through walking, running and standing, so nothing jitters.
    const int ground = LowestOpaqueRow(Load("stand01", 4)[0]);
    for (const char* name : {"walk01", "run01", "stand01", "holdwalk01"})
        for (const TSprite& f : Load(name, 64)) EXPECT_EQ(LowestOpaqueRow(f), ground) << name;
}

TEST_F(HeroArtTest, FacingsDifferAndLeftMirrorsRight) {
    for (const char* name : {"walk01", "run01", "stand01", "pickup01", "swing01", "kovpu", "holdwalk01"}) {
        SCOPED_TRACE(name);
        std::vector<TSprite> frames = Load(name, 64);
        const size_t fpd = frames.size() / 4;
        for (size_t i = 0; i < fpd; ++i) {
            const TSprite &down = frames[i], &right = frames[fpd + i], &up = frames[2 * fpd + i],
                          &left = frames[3 * fpd + i];
            EXPECT_FALSE(SamePixels(down, up));
            EXPECT_FALSE(SamePixels(down, right));
            EXPECT_FALSE(SamePixels(right, left));
            // Left is the right pose turned round: the same shape, mirrored.
            for (int y = 0; y < right.Height; ++y)
                for (int x = 0; x < right.Width; ++x)
                    ASSERT_EQ(Opaque(right, x, y), Opaque(left, right.Width - 1 - x, y)) << "frame " << i;
        }
    }
}

TEST_F(HeroArtTest, AnimationsMoveAndTheHurtFramesFlash) {
    // Every stride frame of a walk or run differs from the one before it.
    for (const char* name : {"walk01", "run01", "holdwalk01", "swing01", "pickup01"}) {
        std::vector<TSprite> frames = Load(name, 64);
        const size_t fpd = frames.size() / 4;
        for (size_t facing = 0; facing < 4; ++facing)
            for (size_t i = 1; i < fpd; ++i)
                EXPECT_FALSE(SamePixels(frames[facing * fpd + i - 1], frames[facing * fpd + i]))
                    << name << " facing " << facing << " frame " << i;
    }
    // Hurt frame 0 of each facing is the bright flash; frame 1 is the plain recoil.
    std::vector<TSprite> hurt = Load("kovhit2", 27);
    for (size_t facing = 0; facing < 4; ++facing)
        EXPECT_GT(Brightness(hurt[facing * 6]), Brightness(hurt[facing * 6 + 1]) + 20) << "facing " << facing;
    // The dying sequence ends with him lying down: wider than tall.
    std::vector<TSprite> death = Load("kovhit2", 32);
    const TSprite& last = death.back();
    int minX = last.Width, maxX = -1, minY = last.Height, maxY = -1;
    for (int y = 0; y < last.Height; ++y)
        for (int x = 0; x < last.Width; ++x)
            if (Opaque(last, x, y))
                minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
                maxY = std::max(maxY, y);
    EXPECT_GT(maxX - minX, 3 * (maxY - minY) / 2);
}

TEST_F(HeroArtTest, StatusImagesHaveTheirSizesAndColours) {
    struct Expect {
        const char* name;
        int minWidth, maxWidth, minHeight, maxHeight;
        bool opaque; // drawn as a solid panel
    };
    const Expect expects[] = {
        {"hpoints", 20, 60, 30, 60, false}, // heart and magic flask left of the numbers at x 70
        {"gold", 20, 80, 16, 40, false},    // coins between x 500 and the amount at 580
        {"tool01", 34, 100, 34, 40, true},  // holds the tool icon at +1,+2
        {"box01", 200, 345, 24, 48, true},  // the message box from x 155
        {"gameover", 640, 640, 480, 480, true},
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.name);
        std::vector<TSprite> frames = Load(e.name, 4);
        ASSERT_EQ(frames.size(), 1u);
        const TSprite& s = frames[0];
        EXPECT_GE(s.Width, e.minWidth);
        EXPECT_LE(s.Width, e.maxWidth);
        EXPECT_GE(s.Height, e.minHeight);
        EXPECT_LE(s.Height, e.maxHeight);
        int opaque = OpaqueCount(s);
        if (e.opaque)
            EXPECT_EQ(opaque, s.Width * s.Height);
        else
            EXPECT_TRUE(opaque > s.Width * s.Height / 5 && !Opaque(s, 0, 0) && !Opaque(s, s.Width - 1, 0));
    }
    // The heart is red and the coins are gold: count pixels whose red clearly leads (and for gold, green
    // too).
    auto share = [](const TSprite& s, bool wantGreen) {
        int hits = 0, all = 0;
        for (uint16_t w : s.Surface->pixels) {
            if (!w) continue;
            int r = (w >> 11) * 8, g = ((w >> 5) & 63) * 4, b = (w & 31) * 8;
            ++all;
            hits += wantGreen ? (r > 150 && g > 100 && b < g - 40) : (r > 120 && g < r / 2 && b < r / 2);
        }
        return all ? double(hits) / all : 0.0;
    };
    EXPECT_GT(share(Load("hpoints", 1)[0], false), 0.3);
    EXPECT_GT(share(Load("gold", 1)[0], true), 0.35);
}

TEST(HeroArtSources, MistakesNameTheFileAndLine) {
    fs::path dir = fs::temp_directory_path() / ("heroart-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(kHeroContent / "palette.txt", dir / "palette.txt", fs::copy_options::overwrite_existing);
    const std::pair<const char*, const char*> cases[] = {
        {"set walk01\nframe stride=1 strid=2\n", "sheets.txt:2"},
        {"frame\n", "sheets.txt:1"},
        {"set walk01\nframe arms=sideways\n", "sheets.txt:2"},
        {"set walk01 size=500\n", "sheets.txt:1"},
    };
    for (const auto& [text, where] : cases) {
        std::ofstream(dir / "sheets.txt") << text;
        try {
            kov::pipeline::PaintHeroArt(dir);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(where), std::string::npos) << error.what();
        }
    }
    fs::remove_all(dir);
}

// The data folder the build made holds the same sets (skipped when it has not been built).
TEST(HeroArtData, BuiltArchiveHoldsTheHeroSets) {
    fs::path archivePath = fs::path(KOVRANT_DATA_DIR) / "graphics.stuff";
    if (!fs::exists(archivePath)) GTEST_SKIP() << "no built data folder";
    auto archive = kov::tStuff::Create(archivePath.string());
    ASSERT_NE(archive, nullptr);
    const std::pair<const char*, int> sets[] = {
        {"walk01", 28},  {"holdwalk01", 28}, {"run01", 24},    {"stand01", 4}, {"pickup01", 24},
        {"kovhit2", 32}, {"swing01", 20},    {"strike01", 20}, {"kovpu", 4},   {"default", 2},
        {"hpoints", 1},  {"gold", 1},        {"tool01", 1},    {"box01", 1},   {"gameover", 1}};
    for (const auto& [name, count] : sets) {
        std::vector<TSprite> frames(64);
        EXPECT_EQ(kov::LoadVsp(*archive, frames.data(), 63, true, std::string(name) + ".vsp"), count) << name;
    }
}

} // namespace
