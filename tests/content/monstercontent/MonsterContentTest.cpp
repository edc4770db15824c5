// The quest's monsters as the build writes them: every description of every list reads back through the
// game's own reader with the values of its source, every behaviour is used somewhere, every sheet a
// description names is in the graphics archive with four facings of frames, and every monster a level
// script creates is in that level's list.
#include "pipeline/MonsterContent.h"
#include "actors/Monster.h"
#include "io/Stuff.h"
#include "render/Images.h"
#include "writers/StuffWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace kov {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The monster step run once over the real content; its archives opened with the game's reader.
class QuestMonsters : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        context_ =
            new pipeline::BuildContext(KOVRANT_CONTENT_DIR, fs::temp_directory_path() / "kov-monsters");
        pipeline::BuildMonsters(*context_);
        data_ = Open(pipeline::kDataArchive).release();
        graphics_ = Open(pipeline::kGraphicsArchive).release();
    }
    static void TearDownTestSuite() {
        delete data_;
        delete graphics_;
        delete context_;
    }
    static std::unique_ptr<tStuff> Open(const std::string& archive) {
        std::vector<writers::StuffFile> files;
        for (const auto& [name, bytes] : context_->Archives().at(archive)) files.push_back({name, bytes});
        return tStuff::FromMemory(writers::WriteStuff(files), archive);
    }
    // Every list: its name ("fieldmonsters") and the description names it holds.
    static std::map<std::string, std::vector<std::string>> Lists() {
        std::map<std::string, std::vector<std::string>> lists;
        for (const auto& entry : fs::directory_iterator(fs::path(KOVRANT_CONTENT_DIR) / "monsters")) {
            if (entry.path().extension() != ".mst") continue;
            std::istringstream in(ReadFile(entry.path()));
            auto& names = lists[entry.path().stem().string()];
            for (std::string line; std::getline(in, line);)
                if (!line.empty()) names.push_back(line);
        }
        return lists;
    }
    static MonsterDescription Read(const std::string& monsterFile) {
        std::span<const uint8_t> bytes;
        EXPECT_TRUE(data_->Entry("Monsters\\" + monsterFile, bytes)) << monsterFile;
        MonsterDescription d;
        EXPECT_TRUE(ReadMonsterDescription(bytes, monsterFile, d)) << monsterFile;
        return d;
    }
    static inline pipeline::BuildContext* context_ = nullptr;
    static inline tStuff* data_ = nullptr;
    static inline tStuff* graphics_ = nullptr;
};

TEST_F(QuestMonsters, EveryListLoadsEveryDescriptionAndTheValuesMatchTheSource) {
    const auto lists = Lists();
    for (const char* region :
         {"townmonsters", "fieldmonsters", "forestmonsters", "cavemonsters", "castlemonsters"})
        EXPECT_TRUE(lists.count(region)) << region;
    for (const auto& [list, names] : lists) {
        TMonstList catalogue;
        catalogue.resetlist();
        catalogue.LoadList(*data_, "Monsters\\" + list + ".mst");
        EXPECT_EQ(catalogue.count, int32_t(names.size()) + 1) << list;
        for (const auto& name : names) {
            const int entry = catalogue.FindName(name);
            ASSERT_NE(entry, 0) << list << " " << name;
            MonsterDescription d;
            ASSERT_TRUE(ReadMonsterDescription(catalogue.Description(entry), name, d)) << name;
            const auto source = pipeline::ParseMonsterContent(
                ReadFile(fs::path(KOVRANT_CONTENT_DIR) / "monsters" / name), name);
            const auto& s = source.source;
            EXPECT_EQ(d.hitPoints, s.hitPoints) << name;
            EXPECT_EQ(d.experience, s.experience) << name;
            EXPECT_EQ(d.speed, s.speed) << name;
            EXPECT_EQ(d.sightRange, s.sightRange) << name;
            EXPECT_EQ(d.width, s.width) << name;
            EXPECT_EQ(d.defaultSelector, s.defaultSelector) << name;
            EXPECT_EQ(d.firstSelector, s.firstSelector) << name;
            EXPECT_EQ(d.steps.size(), s.patternSteps.size()) << name;
            for (int b = 0; b < BlockCount; ++b) {
                EXPECT_EQ(d.blocks[size_t(b)].sheet, s.blocks[size_t(b)].sheet) << name << " block " << b;
                EXPECT_EQ(d.blocks[size_t(b)].ticksPerFrame, s.blocks[size_t(b)].ticksPerFrame) << name;
            }
        }
    }
}

TEST_F(QuestMonsters, EveryBehaviourIsUsedAndEveryStartingBehaviourHasItsBlock) {
    std::set<int> blocksUsed, defaults;
    // The block each selector needs: wander, attack, hit, run away, pattern, wait.
    const int blockOf[6] = {BlockWander, BlockAttack, BlockHit, BlockRunAway, BlockPattern, BlockWait};
    for (const auto& [list, names] : Lists()) {
        for (const auto& name : names) {
            const MonsterDescription d = Read(name);
            for (int b = 0; b < BlockCount; ++b)
                if (!d.blocks[size_t(b)].sheet.empty()) blocksUsed.insert(b);
            ASSERT_GE(d.defaultSelector, 0) << name;
            ASSERT_LE(d.defaultSelector, 5) << name;
            EXPECT_FALSE(d.blocks[size_t(blockOf[d.defaultSelector])].sheet.empty()) << name;
            EXPECT_FALSE(d.blocks[size_t(blockOf[d.firstSelector])].sheet.empty()) << name;
            defaults.insert(d.defaultSelector);
            // A fighter that can be hurt needs its hurt and dying animations.
            if (d.experience > 0) {
                EXPECT_FALSE(d.blocks[BlockHit].sheet.empty()) << name;
                EXPECT_FALSE(d.blocks[BlockDie].sheet.empty()) << name;
            }
        }
    }
    EXPECT_EQ(blocksUsed.size(), size_t(BlockCount));
    EXPECT_EQ(defaults, (std::set<int>{0, 4, 5})); // wanderers, a pattern walker and a waiting ambusher
}

TEST_F(QuestMonsters, EverySoundNamedIsOneTheBuildMakes) {
    std::set<std::string> made;
    for (const auto& entry : fs::directory_iterator(fs::path(KOVRANT_CONTENT_DIR) / "sounds")) {
        if (entry.path().extension() != ".sfx") continue;
        std::istringstream in(ReadFile(entry.path()));
        for (std::string line; std::getline(in, line);)
            if (line.rfind("sound ", 0) == 0) made.insert(Lower(line.substr(6)));
    }
    int named = 0;
    for (const auto& [list, names] : Lists())
        for (const auto& name : names)
            for (const auto& block : Read(name).blocks)
                for (const auto& sound : block.sounds) {
                    EXPECT_TRUE(made.count(Lower(sound))) << name << " plays " << sound;
                    ++named;
                }
    EXPECT_GT(named, 0);
}

TEST_F(QuestMonsters, EverySheetHasFourFacingsOfFramesAndTheSharedAnimationsExist) {
    std::vector<TSprite> frames(32);
    for (const auto& [list, names] : Lists()) {
        for (const auto& name : names) {
            const MonsterDescription d = Read(name);
            for (const auto& block : d.blocks) {
                if (block.sheet.empty()) continue;
                const int count = LoadVsp(*graphics_, frames.data(), 30, true, block.sheet + ".vsp");
                EXPECT_GE(count, 4) << block.sheet;
                EXPECT_EQ(count % 4, 0) << block.sheet;
                for (int i = 0; i < count; ++i) {
                    EXPECT_EQ(frames[size_t(i)].Width, d.width) << block.sheet;
                    EXPECT_EQ(frames[size_t(i)].Height, d.height) << block.sheet;
                }
            }
            const std::string stem = name.substr(0, name.find('.'));
            EXPECT_EQ(LoadVsp(*graphics_, frames.data(), 30, true, stem + "shadow.vsp"), 4) << stem;
        }
    }
    // The appearing animation plays its sound on the second and fourth frames, so it needs more than four.
    EXPECT_GT(LoadVsp(*graphics_, frames.data(), 30, true, "appear01.vsp"), 4);
}

TEST_F(QuestMonsters, FramesDifferByFacingAndByStepAndLeaveTheCornersClear) {
    const MonsterDescription d = Read("wolf.monster");
    std::vector<TSprite> frames(32);
    const int count = LoadVsp(*graphics_, frames.data(), 30, true, d.blocks[BlockWander].sheet + ".vsp");
    ASSERT_EQ(count, 16);
    auto same = [&](int a, int b) {
        const auto& sa = *frames[size_t(a)].Surface;
        const auto& sb = *frames[size_t(b)].Surface;
        for (int y = 0; y < sa.height; ++y)
            for (int x = 0; x < sa.width; ++x)
                if (sa.pixels[size_t(y * sa.pitch + x)] != sb.pixels[size_t(y * sb.pitch + x)]) return false;
        return true;
    };
    EXPECT_FALSE(same(0, 4));  // down and right
    EXPECT_FALSE(same(4, 12)); // right and left
    EXPECT_FALSE(same(0, 1));  // two steps of the walk
    const auto& first = *frames[0].Surface;
    EXPECT_EQ(first.pixels[0], 0); // transparent around the creature
}

// Brightness of a 5-6-5 word, 0..255.
double Luma(uint16_t word) {
    const double r = double((word >> 11) & 31) * 255 / 31, g = double((word >> 5) & 63) * 255 / 63,
                 b = double(word & 31) * 255 / 31;
    return 0.299 * r + 0.587 * g + 0.114 * b;
}

// What a frame shows: how much of it is covered, its colours, and how its rim and its lit and shaded
// edges compare.
struct FrameLook {
    int covered = 0;
    std::set<uint16_t> colours;
    double rimMax = 0;   // the brightest pixel of the outer rim (opaque, next to a transparent one)
    double innerMean = 0; // mean brightness inside the rim
    double litMean = 0;   // inner pixels just below or right of the rim: facing the light (top left)
    double shadeMean = 0; // inner pixels just above or left of the rim: facing away
};

FrameLook Inspect(const Surface& s) {
    FrameLook look;
    auto opaque = [&](int x, int y) { return x >= 0 && y >= 0 && x < s.width && y < s.height && s.At(x, y) != 0; };
    auto rim = [&](int x, int y) {
        return opaque(x, y) && (!opaque(x - 1, y) || !opaque(x + 1, y) || !opaque(x, y - 1) || !opaque(x, y + 1));
    };
    double inner = 0, lit = 0, shade = 0;
    int innerCount = 0, litCount = 0, shadeCount = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            if (!opaque(x, y)) continue;
            ++look.covered;
            look.colours.insert(s.At(x, y));
            const double l = Luma(s.At(x, y));
            if (rim(x, y)) {
                look.rimMax = std::max(look.rimMax, l);
                continue;
            }
            inner += l, ++innerCount;
            if (rim(x - 1, y) || rim(x, y - 1)) lit += l, ++litCount;
            if (rim(x + 1, y) || rim(x, y + 1)) shade += l, ++shadeCount;
        }
    look.innerMean = innerCount ? inner / innerCount : 0;
    look.litMean = litCount ? lit / litCount : 0;
    look.shadeMean = shadeCount ? shade / shadeCount : 0;
    return look;
}

bool SamePixels(const Surface& a, const Surface& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

TEST_F(QuestMonsters, FightersAreShadedOutlinedFiguresWithARealWalkCycle) {
    for (const char* name : {"slime", "wolf", "imp", "bat", "guard", "ogre"}) {
        const MonsterDescription d = Read(std::string(name) + ".monster");
        for (const auto& block : d.blocks) {
            if (block.sheet.empty()) continue;
            std::vector<TSprite> frames(32);
            const int count = LoadVsp(*graphics_, frames.data(), 30, true, block.sheet + ".vsp");
            ASSERT_GE(count, 4) << block.sheet;
            const bool dying = block.sheet == d.blocks[BlockDie].sheet;
            const bool flashing = block.sheet == d.blocks[BlockHit].sheet; // washed towards white or red
            for (int i = 0; i < count; ++i) {
                ASSERT_TRUE(frames[size_t(i)].Surface) << block.sheet << " " << i;
                const FrameLook look = Inspect(*frames[size_t(i)].Surface);
                const int area = d.width * d.height;
                // A dying monster sinks flat, but even its last frame shows something.
                EXPECT_GE(look.covered, dying ? area / 40 : area / 6) << block.sheet << " frame " << i;
                EXPECT_LT(look.covered, area * 9 / 10) << block.sheet << " frame " << i;
                if (dying) continue;
                EXPECT_GE(look.colours.size(), 8u) << block.sheet << " frame " << i;
                // A dark outline all round, darker than the body it encloses.
                EXPECT_LT(look.rimMax, look.innerMean) << block.sheet << " frame " << i;
                // Light from the top left: the edges facing it are brighter than the ones facing away.
                if (!flashing) {
                    EXPECT_GT(look.litMean, look.shadeMean) << block.sheet << " frame " << i;
                }
            }
        }
        // Walking: within each facing every frame differs from the one before it (and the last from the
        // first), so the cycle moves; the outline stays truly dark while walking.
        std::vector<TSprite> walk(32);
        const int count = LoadVsp(*graphics_, walk.data(), 30, true, d.blocks[BlockWander].sheet + ".vsp");
        const int perFacing = count / 4;
        ASSERT_GE(perFacing, 2) << name;
        for (int facing = 0; facing < 4; ++facing)
            for (int i = 0; i < perFacing; ++i) {
                const int a = facing * perFacing + i, b = facing * perFacing + (i + 1) % perFacing;
                EXPECT_FALSE(SamePixels(*walk[size_t(a)].Surface, *walk[size_t(b)].Surface))
                    << name << " facing " << facing << " frames " << i << " and " << (i + 1) % perFacing;
                EXPECT_LT(Inspect(*walk[size_t(a)].Surface).rimMax, 80) << name << " walk frame " << a;
            }
    }
}

TEST_F(QuestMonsters, LevelsCreateOnlyMonstersOfTheirListAndDifficultyRises) {
    const auto lists = Lists();
    const fs::path levels = fs::path(KOVRANT_CONTENT_DIR) / "levels";
    std::map<std::string, std::string> listOfLevel;
    for (const auto& entry : fs::directory_iterator(levels)) {
        if (entry.path().extension() != ".lvl") continue;
        std::smatch m;
        const std::string text = ReadFile(entry.path());
        if (std::regex_search(text, m, std::regex(R"(monsterlist\s*=\s*(\w+))")))
            listOfLevel[entry.path().stem().string()] = m[1];
    }
    // A read-level script runs in the level whose script names it.
    auto listFor = [&](const fs::path& path) -> std::string {
        if (path.extension() == ".lvl") return listOfLevel[path.stem().string()];
        for (const auto& entry : fs::directory_iterator(levels))
            if (entry.path().extension() == ".lvl" &&
                ReadFile(entry.path()).find(", " + path.stem().string() + ",") != std::string::npos)
                return listOfLevel[entry.path().stem().string()];
        return "";
    };
    const std::regex create(R"((createmonster|monsterpopup|createperson)\(\s*monster\s*,\s*(\w+))");
    std::map<std::string, int> placed;
    for (const auto& entry : fs::directory_iterator(levels)) {
        const auto ext = entry.path().extension();
        if (ext != ".lvl" && ext != ".readlevel") continue;
        const std::string text = ReadFile(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), create); it != std::sregex_iterator();
             ++it) {
            const std::string list = listFor(entry.path());
            ASSERT_TRUE(lists.count(list)) << entry.path().filename() << " has no monster list";
            const auto& names = lists.at(list);
            const std::string monster = Lower((*it)[2]) + ".monster";
            EXPECT_NE(std::find(names.begin(), names.end(), monster), names.end())
                << entry.path().filename() << " creates " << monster << " not in " << list;
            ++placed[monster];
        }
    }
    for (const char* name : {"slime", "wolf", "guard", "imp", "bat", "ogre", "villager", "cat", "man0101"})
        EXPECT_GT(placed[std::string(name) + ".monster"], 0) << name << " is never placed";
    // The mean attack power of a region's monsters grows from the fields to the castle.
    auto mean = [&](const std::string& list) {
        double sum = 0;
        for (const auto& name : lists.at(list)) sum += Read(name).attackPower;
        return sum / double(lists.at(list).size());
    };
    EXPECT_LT(mean("fieldmonsters"), mean("forestmonsters"));
    EXPECT_LT(mean("forestmonsters"), mean("cavemonsters"));
    EXPECT_LT(mean("cavemonsters"), mean("castlemonsters"));
    // One pass through the levels (placed monsters come back on every visit) lifts the hero past level 3.
    int experience = 0;
    for (const auto& [name, count] : placed) experience += count * Read(name).experience;
    EXPECT_GE(experience, 220);
}

TEST(MonsterSource, BadSourcesStopTheBuildNamingTheFileAndLine) {
    const std::string base = "look blob #112233 #445566\nsize 20 20\nwalk 4 2\n";
    const struct {
        std::string text;
        std::string says;
    } cases[] = {
        {base + "colour 3\n", "bad.monster:4"},
        {base + "jump 4 8\n", "frames per facing"},
        {base + "pattern 4 2\n", "needs steps"},
        {"size 20 20\n", "walk block"},
        {base + "default sleep\n", "unknown behaviour"},
        {base + "hitpoints 70000\n", "out of range"},
        {base + "sight 3 4\n", "takes one value"},
        {base + "hurt 4\n", "needs 2 values"},
        {"look robot #112233 #445566\nwalk 4 2\n", "body plan"},
    };
    for (const auto& c : cases) {
        try {
            pipeline::ParseMonsterContent(c.text, "bad.monster");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST(MonsterSource, ReadsBlocksStepsAndSelectors) {
    const auto m = pipeline::ParseMonsterContent(
        "look humanoid #112233 #445566 helmet\nsize 24 36\nhitpoints 60\nwalk 6 4\nhurt 4 2 a.wav b.wav\n"
        "pattern 5 3\nsteps 0 64 64 0\ndefault pattern\nfirst wait\nwait 9 1\nbackward\n",
        "knight.monster");
    EXPECT_EQ(m.name, "knight");
    EXPECT_EQ(m.source.hitPoints, 60);
    EXPECT_EQ(m.source.blocks[writers::kBlockHit].sheet, "knighthurt");
    EXPECT_EQ(m.source.blocks[writers::kBlockHit].sounds, (std::vector<std::string>{"a.wav", "b.wav"}));
    EXPECT_EQ(m.source.blocks[writers::kBlockPattern].ticksPerFrame, 5);
    EXPECT_TRUE(m.source.blocks[writers::kBlockAttack].sheet.empty());
    ASSERT_EQ(m.source.patternSteps.size(), 2u);
    EXPECT_EQ(m.source.patternSteps[1][0], 64);
    EXPECT_EQ(m.source.defaultSelector, writers::kSelectPattern);
    EXPECT_EQ(m.source.firstSelector, writers::kSelectWait);
    EXPECT_EQ(m.source.patternBackward, 1);
    EXPECT_EQ(m.framesPerFacing[writers::kBlockPattern], 3);
    // The frame stands centred over the position, its foot just below it.
    EXPECT_EQ(m.source.blocks[0].offsets[2][0], -12);
    EXPECT_EQ(m.source.blocks[0].offsets[2][1], -30);
}

} // namespace
} // namespace kov
