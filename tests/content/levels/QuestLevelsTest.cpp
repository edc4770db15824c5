// The demo quest's levels as the game reads them from the built data folder: every level loads, its map
// has the size its source states and only tiles of its tile set, every warp leads somewhere the hero can
// stand, neighbours meet, people and talk fields name talk entries that exist, and the start is open.
#include "io/Stuff.h"
#include "items/ItemServices.h"
#include "items/Resource.h"
#include "pipeline/LevelSource.h"
#include "render/SpriteCache.h"
#include "support/GameHarness.h"
#include "world/MapObjects.h"
#include "world/Objects.h"
#include "world/Script.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <queue>
#include <regex>
#include <set>
#include <sstream>

namespace kov {
namespace {

namespace fs = std::filesystem;

// The ten levels of the quest; town is the start and the other nine are entered by warps or edges.
const std::vector<std::string> kLevels = {"town",      "house1", "inn",  "shop",       "northfield",
                                          "eastfield", "forest", "cave", "castlegate", "trail"};
// The hero's collision box (centre-relative) and the move test's level word, as the hero walks.
const Box kHeroBox{-13, 36, 13, 10};
constexpr uint32_t kMoveLevelWord = 4;

// Reads a whole file in binary; a file that cannot be opened gives an empty string, which the
// level parser then sees.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The harness and the built data archive are created once for the whole suite and shared; each
// test gets its own world.
class QuestLevels : public ::testing::Test {
protected:
    // The archive is released into a raw pointer that TearDownTestSuite deletes; a failed open
    // leaves it null, which SetUp reports.
    static void SetUpTestSuite() {
        harness_ = new test::GameHarness();
        archive_ =
            tStuff::Create((fs::path(KOVRANT_DATA_DIR) / "maps_n_levels_n_junk.stuff").string()).release();
    }
    static void TearDownTestSuite() {
        delete archive_;
        archive_ = nullptr;
        delete harness_;
        harness_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(archive_, nullptr) << "build kovrant_data first";
        // A fresh world for every test: init.lvl runs, no level yet.
        game().World.reset();
        // People load their pictures through the sprite cache a new game opens.
        if (!game().SpriteCache) {
            // The sprite cache lives on the shared game, so the graphics archive is opened once
            // and kept for later tests.
            if (auto graphics = game().OpenArchive(kGraphicsArchiveName))
                game().SpriteCache = std::make_unique<titemlist>(std::move(graphics));
        }
        // Building the world after the reset is what runs init.lvl, so every test sees the
        // starting variables.
        game().World = std::make_unique<tworld>(game());
    }

    static Game& game() { return harness_->game(); }
    static tworld& world() { return *game().World; }

    // Changes to the level and installs it; answers whether the header named a map.
    static bool Enter(const std::string& level) {
        // ChangeLevel alone does not set current; the Update call installs the level, so tests
        // read current only after Enter.
        if (!world().ChangeLevel(level, 0, 0, nullptr, EffectNone, 0)) return false;
        world().Update();
        return world().current != nullptr;
    }

    // Takes a map name, not a level name: the source file is found by the map the level header
    // names.
    static pipeline::LevelSource Source(const std::string& map) {
        const fs::path path = fs::path(KOVRANT_CONTENT_DIR) / "levels" / (map + ".level");
        return pipeline::ParseLevelSource(ReadFile(path), path.string());
    }

    // Gives an empty string both for a missing entry and for an empty one.
    static std::string EntryText(const std::string& name) {
        std::span<const uint8_t> bytes;
        if (!archive_->Entry(name, bytes)) return "";
        return std::string(bytes.begin(), bytes.end());
    }
    static bool HasEntry(const std::string& name) {
        std::span<const uint8_t> bytes;
        return archive_->Entry(name, bytes) && !bytes.empty();
    }

    // One element per talk line, indexed by talk number; a missing talk file gives no lines, so
    // every talk number fails the bound checks.
    static std::vector<std::string> TalkLines(const std::string& file) {
        std::istringstream in(EntryText(file + ".talk"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Filters the current world's objects by dynamic type; the pointers refer to objects of the
    // level entered last.
    template <typename T> static std::vector<const T*> Objects() {
        std::vector<const T*> found;
        world().objects.ForEach([&](const tobj& object) {
            if (const auto* typed = dynamic_cast<const T*>(&object)) found.push_back(typed);
        });
        return found;
    }

    // The position counts as open only when CollisionTest answers 1 for the hero's box at that
    // centre.
    static bool Open(int32_t x, int32_t y) {
        return CollisionTest(x, y, kHeroBox, kMoveLevelWord, *world().current, game().Tiles) == 1;
    }

    // Every place the hero can stand on, walking from (x0, y0) in steps of 4 pixels over the current map.
    struct Reach {
        // Number of 4-pixel columns; cell (x/4, y/4) is stored at row * columns + column.
        int32_t columns = 0;
        std::vector<bool> reached;
        bool At(int32_t x, int32_t y) const {
            // Negative or past-right positions are outside; rows past the bottom are caught by the
            // size check, e.g. with 80 columns, (13, 9) is cell 2 * 80 + 3 = 163.
            if (x < 0 || y < 0 || x / 4 >= columns) return false;
            const size_t i = size_t(y / 4) * size_t(columns) + size_t(x / 4);
            return i < reached.size() && reached[i];
        }
        // Whether the hero, standing somewhere reached, touches the rectangle (his 16 x 30 box).
        bool Touches(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
            // Pads the rectangle by 8 pixels left and right and 16 above and below, then rounds
            // each sample down to the 4-pixel grid; e.g. a field spanning x 84..116 is sampled at
            // x 76, 80, ... 124.
            for (int32_t y = top - 16; y <= bottom + 16; y += 4)
                for (int32_t x = left - 8; x <= right + 8; x += 4)
                    if (At(x - x % 4, y - y % 4)) return true;
            return false;
        }
    };
    // Breadth-first flood fill over the current map's 4-pixel grid: a cell is marked when the
    // hero's box is open there, and each marked cell tries its four neighbours one step away.
    static Reach Walk(int32_t x0, int32_t y0) {
        Reach reach;
        const int32_t w = world().current->mapWidth * 32, h = world().current->mapHeight * 32;
        reach.columns = w / 4;
        reach.reached.assign(size_t(reach.columns) * size_t(h / 4), false);
        std::queue<std::pair<int32_t, int32_t>> todo;
        auto visit = [&](int32_t x, int32_t y) {
            if (x < 0 || y < 0 || x >= w || y >= h) return;
            const size_t i = size_t(y / 4) * size_t(reach.columns) + size_t(x / 4);
            // Marking before pushing keeps each cell in the queue at most once.
            if (reach.reached[i] || !Open(x, y)) return;
            reach.reached[i] = true;
            todo.push({x, y});
        };
        // The start is rounded down to the grid; if it is not open, nothing is reached and every
        // Touches answers false.
        visit(x0 - x0 % 4, y0 - y0 % 4);
        while (!todo.empty()) {
            const auto [x, y] = todo.front();
            todo.pop();
            visit(x - 4, y), visit(x + 4, y), visit(x, y - 4), visit(x, y + 4);
        }
        return reach;
    }
    // Gives the first warp with this id; an empty text or script matches any value of that member.
    static const tWarpField* FindWarp(uint16_t id, const std::string& text = "",
                                      const std::string& script = "") {
        for (const tWarpField* warp : Objects<tWarpField>())
            if (warp->id == id && (text.empty() || warp->text == text) &&
                (script.empty() || warp->script == script))
                return warp;
        return nullptr;
    }
    // Field positions are centres, so half the width and height on each side give the rectangle.
    static bool Touches(const Reach& reach, const tobj& field) {
        return reach.Touches(field.x - field.width / 2, field.y - field.height / 2, field.x + field.width / 2,
                             field.y + field.height / 2);
    }
    // Where the warps of a level into target put the hero.
    static std::vector<std::pair<int32_t, int32_t>> ArrivalsFrom(const std::string& level,
                                                                 const std::string& target) {
        std::vector<std::pair<int32_t, int32_t>> found;
        if (!Enter(level)) return found;
        for (const tWarpField* warp : Objects<tWarpField>())
            if ((warp->id == 11 || warp->id == 99 || warp->id == 14) && warp->text == target)
                found.push_back({warp->arrivalX, warp->arrivalY});
        return found;
    }

    static test::GameHarness* harness_;
    static tStuff* archive_;
};

test::GameHarness* QuestLevels::harness_ = nullptr;
tStuff* QuestLevels::archive_ = nullptr;

// Compares each loaded level with its own source file, then checks that every non-zero tile in
// layers 1 and 3 has a loaded picture in the tile table.
TEST_F(QuestLevels, EveryLevelLoadsWithItsMapSizeAndOnlyTilesOfItsSet) {
    for (const std::string& level : kLevels) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(Enter(level));
        const TLevelInfo& info = world().current->info;
        const pipeline::LevelSource source = Source(info.map);
        EXPECT_EQ(info.tileset, source.tileSet);
        EXPECT_TRUE(HasEntry(info.map + ".map"));
        EXPECT_EQ(world().current->mapWidth, source.width);
        EXPECT_EQ(world().current->mapHeight, source.height);
        EXPECT_FALSE(info.music.empty());
        EXPECT_TRUE(fs::exists(fs::path(KOVRANT_DATA_DIR) / "music" / (info.music + ".mid"))) << info.music;
        EXPECT_FALSE(info.itemlist.empty());
        EXPECT_FALSE(info.monsterlist.empty());
        int badTiles = 0;
        for (const auto* layer : {&world().current->layer1, &world().current->layer3})
            for (uint16_t t : *layer)
                if (t != 0 && (t >= kTileTableSize || !game().Tiles.tiles[t].Loaded)) ++badTiles;
        EXPECT_EQ(badTiles, 0) << "tiles without a picture in " << info.tileset;
        EXPECT_FALSE(world().current->layer1.empty());
    }
}

TEST_F(QuestLevels, EveryWarpLeadsToALevelWhereTheHeroCanStandWithoutWarpingBack) {
    // Collects every level entered by some warp, for the reachability check after the loop.
    std::set<std::string> reached;
    for (const std::string& level : kLevels) {
        ASSERT_TRUE(Enter(level)) << level;
        struct Target {
            std::string level;
            int32_t x, y;
        };
        // Warp targets are copied out first, because entering a target replaces the objects
        // Objects() returns.
        std::vector<Target> targets;
        for (const tWarpField* warp : Objects<tWarpField>())
            if (warp->id == 11 || warp->id == 99 || warp->id == 14)
                targets.push_back({warp->text, warp->arrivalX, warp->arrivalY});
        for (const Target& target : targets) {
            SCOPED_TRACE(level + " -> " + target.level);
            ASSERT_TRUE(Enter(target.level));
            reached.insert(target.level);
            EXPECT_TRUE(Open(target.x, target.y)) << "arrival " << target.x << "," << target.y;
            // The hero's 16 x 30 box placed at the arrival must not overlap any level-changing
            // warp there, or he would leave again on arrival.
            tobj hero;
            hero.x = target.x, hero.y = target.y, hero.width = 16, hero.height = 30;
            for (const tWarpField* warp : Objects<tWarpField>()) {
                if (warp->id == 11 || warp->id == 99 || warp->id == 14) {
                    EXPECT_FALSE(hero.Overlaps(*warp)) << "arrives on the warp to " << warp->text;
                }
            }
            // Re-enters the source level so each target is entered from it.
            ASSERT_TRUE(Enter(level));
        }
    }
    // Every level but the start is reached by some warp or neighbour.
    for (const char* level : {"house1", "inn", "shop", "forest", "cave", "castlegate"})
        EXPECT_TRUE(reached.count(level)) << level << " has no way in";
}

// Samples one point per cell along the shared edge: for a vertical pair x = i * 32 + 16 at y = -4
// on the lower map and y = height * 32 - 40 on the upper map; for a horizontal pair y = i * 32 -
// 16 at x = width * 32 - 20 and x = 20.
TEST_F(QuestLevels, NeighboursMeetAlongOpenEdgesBothWays) {
    struct Pair {
        std::string from, to;
        bool vertical; // to lies above from
    };
    for (const Pair& pair : {Pair{"town", "northfield", true}, Pair{"town", "eastfield", false}}) {
        SCOPED_TRACE(pair.from + " / " + pair.to);
        ASSERT_TRUE(Enter(pair.from));
        EXPECT_EQ(pair.vertical ? world().current->info.up : world().current->info.right, pair.to);
        const int32_t fromW = world().current->mapWidth, fromH = world().current->mapHeight;
        std::vector<bool> fromOpen;
        const int32_t cells = pair.vertical ? fromW : fromH;
        for (int32_t i = 0; i < cells; ++i) {
            const int32_t px = pair.vertical ? i * 32 + 16 : fromW * 32 - 20;
            const int32_t py = pair.vertical ? -4 : i * 32 - 16;
            fromOpen.push_back(Open(px, py));
        }
        ASSERT_TRUE(Enter(pair.to));
        EXPECT_EQ(pair.vertical ? world().current->info.down : world().current->info.left, pair.from);
        // Equal edge lengths keep index i on the same column or row of both maps, e.g. a 20-wide
        // town samples x 16..624 on both.
        EXPECT_EQ(pair.vertical ? world().current->mapWidth : world().current->mapHeight,
                  pair.vertical ? fromW : fromH);
        int crossings = 0;
        for (int32_t i = 0; i < cells; ++i) {
            const int32_t px = pair.vertical ? i * 32 + 16 : 20;
            const int32_t py = pair.vertical ? world().current->mapHeight * 32 - 40 : i * 32 - 16;
            if (fromOpen[size_t(i)] && Open(px, py)) ++crossings;
        }
        // Two open crossings are required, not just one.
        EXPECT_GE(crossings, 2) << "no place where the hero can walk across the edge";
    }
}

TEST_F(QuestLevels, PeopleTalkFieldsAndScriptFieldsNameEntriesThatExist) {
    for (const std::string& level : kLevels) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(Enter(level));
        // Each person's talk number must index a non-empty line of its talk file; the second check
        // is guarded so a bad index does not read past the lines.
        for (const tPerson* person : Objects<tPerson>()) {
            // Each person shows a picture of its own, the size of a hero standing in one cell.
            EXPECT_FALSE(person->frames[0].Empty()) << person->spriteSet;
            EXPECT_EQ(person->frames[0].Width, 24) << person->spriteSet;
            EXPECT_EQ(person->width, 12) << person->spriteSet;
            const auto lines = TalkLines(person->talkFile);
            EXPECT_LT(size_t(person->talkNumber), lines.size()) << person->talkFile;
            if (size_t(person->talkNumber) < lines.size()) {
                EXPECT_FALSE(lines[size_t(person->talkNumber)].empty());
            }
        }
        // Condition talk fields name their talk file in textB.
        for (const tConditionTalk* talk : Objects<tConditionTalk>()) {
            EXPECT_LT(size_t(talk->talkNumber), TalkLines(talk->textB).size()) << talk->textB;
        }
        for (const tWarpField* warp : Objects<tWarpField>()) {
            // The script a field runs, as the hero names it for each kind of field.
            std::string script;
            // Ids 102 and 112 add ".readlevel", 109 appends "readlevel" with no dot, and 103 adds
            // it only when the script is neither empty nor a single space; an empty result means
            // no script to check.
            if (warp->id == 102 || warp->id == 112) script = warp->script + ".readlevel";
            if (warp->id == 109) script = warp->script + "readlevel";
            if (warp->id == 103 && warp->script != " " && !warp->script.empty())
                script = warp->script + ".readlevel";
            if (!script.empty()) {
                EXPECT_TRUE(HasEntry(script)) << script;
            }
            // Id 104 names a flic file in text, looked up in the data folder's flics directory.
            if (warp->id == 104) {
                EXPECT_TRUE(fs::exists(fs::path(KOVRANT_DATA_DIR) / "flics" / (warp->text + ".flic.flc")))
                    << warp->text;
            }
            if (warp->id == 110 || warp->id == 111) {
                EXPECT_FALSE(warp->text.empty());
            }
        }
    }
}

TEST_F(QuestLevels, TheStartOfANewGameIsOnOpenGroundOfTheTown) {
    // game.cfg starts with the start x, y and level name, read in that order.
    std::istringstream cfg(EntryText("game.cfg"));
    int32_t x = 0, y = 0;
    std::string level;
    cfg >> x >> y >> level;
    EXPECT_EQ(level, "town");
    ASSERT_TRUE(Enter(level));
    EXPECT_TRUE(Open(x, y)) << x << "," << y;
}

TEST_F(QuestLevels, InitSetsTheStartingVariables) {
    // These hold only because init.lvl ran when SetUp built the world.
    EXPECT_TRUE(script::ConditionHolds("ostalive = 0", world().variables));
    EXPECT_TRUE(script::ConditionHolds("atthrone = false", world().variables));
    EXPECT_TRUE(script::ConditionHolds("candleman = 0", world().variables));
    EXPECT_TRUE(script::ConditionHolds("gotgift = false", world().variables));
    EXPECT_TRUE(script::ConditionHolds("gamewin = false", world().variables));
}

TEST_F(QuestLevels, TheHermitsGiftIsGivenOnlyOnce) {
    // Counts what the script hands to the hero.
    struct Counting : ScriptServices {
        int items = 0, cash = 0;
        void GiveItem(PlayContext&, const std::string&, int32_t) override { ++items; }
        void GiveCash(PlayContext&, int32_t n) override { cash += n; }
        void DisplayTypeText(PlayContext&, const std::string&) override {}
    };
    auto counting = std::make_unique<Counting>();
    Counting& seen = *counting;
    // The harness's own services are kept and put back at the end for later tests.
    std::unique_ptr<ScriptServices> saved = std::move(game().Services);
    game().Services = std::move(counting);
    ASSERT_TRUE(Enter("cave"));
    world().RunScript("hermitgift.readlevel");
    EXPECT_TRUE(script::ConditionHolds("gotgift = true", world().variables));
    EXPECT_EQ(seen.items, 1);
    EXPECT_GT(seen.cash, 0);
    const int cash = seen.cash;
    // The second run must give nothing more, since the first one set gotgift.
    world().RunScript("hermitgift.readlevel");
    EXPECT_EQ(seen.items, 1);
    EXPECT_EQ(seen.cash, cash);
    game().Services = std::move(saved);
}

TEST_F(QuestLevels, TheCastleGateDependsOnOst) {
    ASSERT_TRUE(Enter("castlegate"));
    // Re-reads the objects on each call, so it reflects whichever castlegate was entered last.
    auto ids = [] {
        std::multiset<uint16_t> found;
        for (const tWarpField* warp : Objects<tWarpField>()) found.insert(warp->id);
        return found;
    };
    EXPECT_EQ(ids().count(14), 1u);
    EXPECT_EQ(ids().count(113), 0u);
    EXPECT_EQ(FindWarp(11, "trail"), nullptr) << "the way west is open before he falls";
    EXPECT_EQ(ids().count(107), 0u) << "the north-west gate opens before he falls";
    // Ost falls: he marks it himself.
    RunLevelScriptText(game(), "ostalive = 1", "test", world().levelInfo, world().variables, world().objects);
    ASSERT_TRUE(Enter("castlegate"));
    EXPECT_EQ(ids().count(14), 0u);
    EXPECT_EQ(ids().count(113), 0u) << "the story ends on the trail, not at the throne";
    const tWarpField* west = FindWarp(11, "trail");
    ASSERT_NE(west, nullptr) << "no way west from the empty hall";
    const tWarpField* gate = FindWarp(107);
    ASSERT_NE(gate, nullptr) << "no door field at the north-west gate";
    // The gate opened (as the hero's touch opens it), the way west is within his reach from the hall.
    const int32_t column = gate->x / 32, row = gate->y / 32;
    // Opens the gate as the hero's touch does: the tile under the field and the one above take
    // their first use tile.
    for (int32_t r : {row, row - 1}) {
        const int32_t tile = world().current->GetTile(column, r);
        ASSERT_GE(tile, 0);
        world().current->SetTile(column, r, game().Tiles.tiles[size_t(tile)].UseTiles[0]);
    }
    // (368, 300) is the spot before the throne the message refers to.
    EXPECT_TRUE(Touches(Walk(368, 300), *west)) << "from before the throne, the open gate leads nowhere";
    // The trail's bridge ends the story, and its east end leads back below the gate.
    ASSERT_TRUE(Enter("trail"));
    EXPECT_EQ(ids().count(113), 1u);
    const tWarpField* back = FindWarp(11, "castlegate");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->arrivalX, 80);
    EXPECT_EQ(back->arrivalY, 100);
    // Puts ostalive back to 0.
    RunLevelScriptText(game(), "ostalive = 0", "test", world().levelInfo, world().variables, world().objects);
}

} // namespace
} // namespace kov

namespace kov {
namespace {

// Ids 106, 107 and 108 are the door fields; a tile whose first use tile is 0 never changes when
// touched.
TEST_F(QuestLevels, EveryDoorFieldSitsOnATileThatOpens) {
    // The hero opens a door field by changing the tile under the field's centre and the one above it.
    for (const std::string& level : kLevels) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(Enter(level));
        for (const tWarpField* warp : Objects<tWarpField>()) {
            if (warp->id != 106 && warp->id != 107 && warp->id != 108) continue;
            const int32_t t = world().current->GetTile(warp->x / 32, warp->y / 32);
            ASSERT_GE(t, 0);
            ASSERT_LT(t, kTileTableSize);
            EXPECT_NE(game().Tiles.tiles[size_t(t)].UseTiles[0], 0)
                << "door field at " << warp->x << "," << warp->y << " is on tile " << t
                << ", which never opens";
        }
    }
}

TEST_F(QuestLevels, EveryWayOutIsWithinReachOfWhereTheHeroArrives) {
    // Where each level's incoming warps put the hero.
    std::map<std::string, std::vector<std::pair<int32_t, int32_t>>> arrivals;
    for (const std::string& level : kLevels) {
        ASSERT_TRUE(Enter(level));
        for (const tWarpField* warp : Objects<tWarpField>())
            if (warp->id == 11 || warp->id == 99 || warp->id == 14)
                arrivals[warp->text].push_back({warp->arrivalX, warp->arrivalY});
    }
    for (const std::string& level : kLevels) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(Enter(level));
        // A level no warp leads into is skipped.
        if (!arrivals.count(level)) continue; // the town: entered by its edges and the start
        std::vector<Reach> reaches;
        for (const auto& [x, y] : arrivals[level]) reaches.push_back(Walk(x, y));
        for (const tWarpField* warp : Objects<tWarpField>()) {
            if (warp->id != 11 && warp->id != 99 && warp->id != 14) continue;
            // The cave's portal lies behind the iron door, the trail behind the hall's north-west gate (their
            // own tests open them).
            if (level == "cave" && warp->text == "forest") continue;
            if (level == "castlegate" && warp->text == "trail") continue;
            bool touched = false;
            // One arrival from which the way out is touchable is enough.
            for (const Reach& reach : reaches) touched = touched || Touches(reach, *warp);
            EXPECT_TRUE(touched) << "the way to " << warp->text << " at " << warp->x << "," << warp->y
                                 << " cannot be touched";
        }
    }
}

TEST_F(QuestLevels, TheEldersTinGivesHisSwordOnlyOnTheFirstVisit) {
    ASSERT_TRUE(Enter("house1"));
    // The catalogue is read after entering house1, whose item list it reflects.
    const tItemmList* catalogue = ItemCatalogueOf(game());
    ASSERT_NE(catalogue, nullptr);
    tItemInformation sword;
    ASSERT_TRUE(catalogue->FindResource("sword1", sword)) << "the town's catalogue has no sword1";
    EXPECT_EQ(sword.Kind, 28) << "sword1 is no sword";
    ASSERT_NE(FindWarp(102, "", "house1chest"), nullptr) << "no tin in the elder's house";
    // Records item names one per unit given, so a count of two shows up as two entries.
    struct Counting : ScriptServices {
        std::vector<std::string> items;
        int cash = 0;
        void GiveItem(PlayContext&, const std::string& name, int32_t count) override {
            for (int32_t i = 0; i < count; ++i) items.push_back(name);
        }
        void GiveCash(PlayContext&, int32_t n) override { cash += n; }
        void DisplayTypeText(PlayContext&, const std::string&) override {}
    };
    auto counting = std::make_unique<Counting>();
    Counting& seen = *counting;
    std::unique_ptr<ScriptServices> saved = std::move(game().Services);
    game().Services = std::move(counting);
    world().RunScript("house1chest.readlevel");
    EXPECT_EQ(seen.items, std::vector<std::string>{"sword1"});
    EXPECT_GT(seen.cash, 0);
    world().RunScript("house1chest.readlevel");
    EXPECT_EQ(seen.items, std::vector<std::string>{"sword1"}) << "a second sword on the next visit";
    game().Services = std::move(saved);
}

TEST_F(QuestLevels, TheCaveOpensInOrderFirePotsCrackedWallGiftIronDoorPortal) {
    // Arrivals from both entrances; each must reach the pots and the door but neither the gift nor
    // the portal before anything opens.
    std::vector<std::pair<int32_t, int32_t>> arrivals = ArrivalsFrom("forest", "cave");
    for (const auto& at : ArrivalsFrom("eastfield", "cave")) arrivals.push_back(at);
    ASSERT_GE(arrivals.size(), 2u) << "the cave is entered from the forest and the east field";
    ASSERT_TRUE(Enter("cave"));
    const tResource* pots = nullptr;
    for (const tResource* item : Objects<tResource>())
        if (item->item.ResourceName == "bombs") pots = item;
    ASSERT_NE(pots, nullptr) << "no fire pots lie in the cave";
    EXPECT_EQ(pots->item.Kind, 27);
    EXPECT_TRUE(pots->item.HasSpriteFileC) << "fire pots are thrown as shots";
    EXPECT_TRUE(pots->item.FlagB) << "fire pots must break walls";
    EXPECT_GT(pots->item.Ammo, 0);
    const tWarpField* gift = FindWarp(102, "", "hermitgift");
    const tWarpField* door = FindWarp(108);
    const tWarpField* portal = FindWarp(11, "forest");
    ASSERT_NE(gift, nullptr);
    ASSERT_NE(door, nullptr);
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(door->warpNumber, 7) << "the iron door opens with the hermit's key";
    for (const auto& [x, y] : arrivals) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        const Reach before = Walk(x, y);
        EXPECT_TRUE(Touches(before, *pots));
        EXPECT_TRUE(Touches(before, *door));
        EXPECT_FALSE(Touches(before, *gift)) << "the gift is reached without breaking the wall";
        EXPECT_FALSE(Touches(before, *portal)) << "the portal is reached without the key";
    }
    // The pots burst the cracked wall.
    int broken = 0;
    tlevel& map = *world().current;
    // Bursts every breakable tile into its first open tile, as thrown pots would; exactly one must
    // exist.
    for (int32_t row = 0; row < map.mapHeight; ++row)
        for (int32_t column = 0; column < map.mapWidth; ++column) {
            const TileRecord& tile = game().Tiles.tiles[size_t(map.GetTile(column, row))];
            if (tile.BreakFlag) map.SetTile(column, row, tile.OpenTiles[0]), ++broken;
        }
    EXPECT_EQ(broken, 1);
    // From here only the first arrival is walked again.
    const Reach wallBroken = Walk(arrivals[0].first, arrivals[0].second);
    EXPECT_TRUE(Touches(wallBroken, *gift));
    EXPECT_FALSE(Touches(wallBroken, *portal));
    // The key opens the door.
    const int32_t column = door->x / 32, row = door->y / 32;
    // Opens the door the same way the gate is opened above.
    for (int32_t r : {row, row - 1})
        map.SetTile(column, r, game().Tiles.tiles[size_t(map.GetTile(column, r))].UseTiles[0]);
    EXPECT_TRUE(Touches(Walk(arrivals[0].first, arrivals[0].second), *portal));
}

TEST_F(QuestLevels, TheVillainIsOstmarilInEveryLineAndSign) {
    // Talk files and scripts of every level: "Ost" alone or "lord Ost" was an older name.
    const std::regex other("\\b(lord )?ost\\b", std::regex::icase);
    std::vector<std::string> texts;
    // File names come from the content folder but texts from the built data, so a file that was
    // not stored fails at the empty check.
    for (const auto& entry : fs::directory_iterator(fs::path(KOVRANT_CONTENT_DIR) / "talk"))
        texts.push_back(entry.path().stem().string() + ".talk");
    for (const auto& entry : fs::directory_iterator(fs::path(KOVRANT_CONTENT_DIR) / "levels")) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".lvl" || ext == ".readlevel") texts.push_back(entry.path().filename().string());
    }
    ASSERT_GT(texts.size(), 10u);
    for (const std::string& name : texts) {
        const std::string text = EntryText(name);
        EXPECT_FALSE(text.empty()) << name << " is not in the data";
        std::smatch found;
        // found.str() is empty when nothing matched, so the message shows the offending words only
        // on failure.
        EXPECT_FALSE(std::regex_search(text, found, other)) << name << ": \"" << found.str() << "\"";
    }
    EXPECT_NE(EntryText("town.talk").find("Ostmaril"), std::string::npos);
}

} // namespace
} // namespace kov
