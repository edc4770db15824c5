// The world: start-up, level changes with their hand-over and transitions, tile sets, layered drawing.
#include "world/World.h"
#include "audio/MusicPlayer.h"
#include "render/Blit.h"
#include "support/WorldFixture.h"
#include "world/MapObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kov {
namespace {

// Drives the world through a data directory the fixture writes: level scripts, two maps, two tile
// sets and one music piece, then Start builds a fresh game and world over them. Go changes level
// and calls Update, so each test sees the installed level as the next tick would leave it. The
// tests cover the start-up variables, the hand-over from pending to installed level, which objects
// survive a change, the frame counts and pictures of the transitions, tile-set reuse, and the
// ground, over and animated layers drawn round the camera. kBackground fills the back sprite so
// that undrawn pixels can be told from drawn ones.
constexpr uint16_t kBackground = 0x1234;

// Ground of the town: tile 1, with tile 2 at cell (1, 0) and the animated tile 5 at cell (2, 0).
writers::MapGrid TownGround() {
    // A 30 x 20 grid of tile 1; cells are row-major, so index 1 is cell (1, 0) and index 2 is cell
    // (2, 0).
    writers::MapGrid grid = test::Grid(30, 20, 1);
    grid.cells[1] = 2;
    grid.cells[2] = 5;
    return grid;
}

// The constructor only writes the data. Each test must call Start before it touches game() or
// world(), and any extra Entry must be followed by its own Write first.
class World : public ::testing::Test {
protected:
    World() {
        data_.Entry("init.lvl", "started = true\nstartlevel = \"town\"\n");
        // The town links right to cave and creates one warp field; together with the decoration
        // cell of townmap, this gives the installed town its two objects.
        data_.Entry("town.lvl", "map = townmap\ntileset = set1\nmusic = town\nright = cave\n"
                                "createobj(warp, cave, 0, 0, 32, 32, 10, 10, x, 1)\n");
        // Shares the town's map and tile set but has no music and no objects, so a transition to
        // it redraws the same picture.
        data_.Entry("same.lvl", "map = townmap\ntileset = set1\n");
        // The named music piece has no file, so entering the cave keeps the music that is playing.
        data_.Entry("cave.lvl", "map = cavemap\ntileset = set2\nmusic = nosuchpiece\n");
        data_.Entry("nomap.lvl", "music = town\n");
        writers::MapGrid decorations = test::Grid(30, 20, 0);
        // The only non-zero decoration cell, at (3, 4); it is the source of the tStaticImage that
        // the installed town holds.
        decorations.cells[4 * 30 + 3] = 2;
        writers::MapGrid over = test::Grid(30, 20, 0);
        // The over layer covers only cell (0, 0), with the tile whose corner is see-through.
        over.cells[0] = 3;
        data_.Entry("townmap.map", writers::WriteMap01(TownGround(), decorations, over));
        // The cave is 10 x 8 cells of tile 4, which is 320 x 256 pixels and smaller than the 640 x
        // 480 screen.
        data_.Entry("cavemap.map", writers::WriteMap01(test::Grid(10, 8, 4)));

        writers::TileSource hole = test::SolidTile(3);
        // Tile 3 is flagged transparent and its pixel (0, 0) is set to 0, so the ground below
        // shows through that one corner pixel.
        hole.transparent = 1;
        hole.image.At(0, 0) = 0;
        writers::TileSource animated = test::SolidTile(5);
        // Tile 5 animates through tiles 6 and 7, so set1 must also hold those two tiles.
        animated.frames = {6, 7};
        data_.TileSet("set1", {test::SolidTile(1), test::SolidTile(2), hole, animated, test::SolidTile(6),
                               test::SolidTile(7)});
        data_.TileSet("set2", {test::SolidTile(4)});
        data_.Music("town");
        data_.Write();
    }

    // Calling this again inside a loop replaces both the game and the world, so each case starts
    // with no level installed.
    void Start(Options options = {}) {
        game_ = std::make_unique<test::TestGame>(data_.Dir(), options);
        game().World = std::make_unique<tworld>(game());
    }
    Game& game() { return game_->game(); }
    tworld& world() { return *game().World; }
    // Changes level and installs it at once, as the next tick would.
    void Go(const std::string& level, uint8_t effect = EffectNone, int32_t shiftX = 0, int32_t shiftY = 0,
            tobj* traveller = nullptr) {
        // ChangeLevel takes shiftX before the traveller and shiftY last; Go passes its arguments
        // in that order.
        ASSERT_TRUE(world().ChangeLevel(level, shiftX, 0, traveller, effect, shiftY)) << level;
        world().Update();
    }
    std::vector<std::string> Classes() {
        std::vector<std::string> names;
        // The names come in list order, which the tests compare exactly.
        world().objects.ForEach([&](const tobj& object) { names.push_back(object.ClassName()); });
        return names;
    }

    test::WorldData data_;
    std::unique_ptr<test::TestGame> game_;
};

TEST_F(World, ConstructionRunsInitAndAddsTheParameters) {
    Options options;
    // Each parameter becomes a string variable param1, param2 and so on. With two parameters there
    // is no param3.
    options.params = {"Hello World", "2"};
    Start(options);
    const tvarlist& vars = world().variables;
    ASSERT_NE(vars.Find("started"), nullptr);
    EXPECT_TRUE(vars.Find("started")->boolean);
    ASSERT_NE(vars.Find("param1"), nullptr);
    EXPECT_EQ(vars.Find("param1")->kind, VarKind::String);
    EXPECT_EQ(vars.Find("param1")->text, "Hello World");
    EXPECT_EQ(vars.Find("param2")->text, "2");
    EXPECT_EQ(vars.Find("param3"), nullptr);
    // init.lvl names a start level, yet construction alone installs no level.
    EXPECT_EQ(world().current, nullptr);
}

TEST_F(World, ChangeLevelBuildsAPendingLevelThatTheNextUpdateInstalls) {
    Start();
    // ChangeLevel only builds the pending level; nothing is installed until the next Update.
    ASSERT_TRUE(world().ChangeLevel("town", 0, 0, nullptr, EffectNone, 0));
    EXPECT_TRUE(world().levelChanging);
    EXPECT_EQ(world().current, nullptr);
    ASSERT_NE(world().pending, nullptr);
    EXPECT_EQ(world().objects.Count(), 0u) << "the level's objects wait for the installation";
    EXPECT_NE(game().MediaPlayer1->CurrentFile().find("town"), std::string::npos) << "music starts at once";
    EXPECT_EQ(world().currentMusic, "town");

    world().Update();
    ASSERT_NE(world().current, nullptr);
    EXPECT_EQ(world().pending, nullptr);
    EXPECT_EQ(world().current->info.map, "townmap");
    EXPECT_EQ(world().current->info.right, "cave");
    EXPECT_EQ(world().current->mapWidth, 30);
    EXPECT_EQ(world().currentTileSet, "set1");
    EXPECT_TRUE(game().Tiles.tiles[1].Loaded);
    EXPECT_EQ(Classes(), (std::vector<std::string>{"tWarpField", "tStaticImage"}));
    // The decoration made from the map cell carries id 0.
    const tobj* decoration = world().objects.FindById(0);
    ASSERT_NE(decoration, nullptr);

    // A second update with nothing pending changes nothing.
    const uint64_t frames = game_->Frames();
    world().Update();
    EXPECT_EQ(game_->Frames(), frames);
}

TEST_F(World, LevelWithoutMapNameIsRefused) {
    data_.Entry("blank.lvl", "music = town\n");
    data_.Write();
    Start();
    Go("town");
    tlevel* town = world().current.get();
    // An empty level name is refused outright.
    EXPECT_FALSE(world().ChangeLevel("", 0, 0, nullptr, 0, 0));
    // A header without a map keeps the map of the last header run; with a fresh record it names none.
    world().levelInfo = TLevelInfo{};
    EXPECT_FALSE(world().ChangeLevel("blank", 0, 0, nullptr, 0, 0));
    EXPECT_EQ(world().pending, nullptr);
    // After the refused changes, Update leaves the town installed.
    world().Update();
    EXPECT_EQ(world().current.get(), town);
    EXPECT_EQ(world().objects.Count(), 2u) << "the town's objects stay";
}

TEST_F(World, LevelChangeKeepsTheHeroShiftedAndDropsTheRest) {
    Start();
    Go("town");
    tobj* hero = world().objects.AddTail(std::make_unique<tobj>());
    hero->id = 1;
    // The hero (id 1, keep 69) survives the change; the monster (id 3, keep 0) is dropped.
    hero->keep = 69;
    hero->x = 630;
    hero->y = 100;
    tobj* monster = world().objects.AddTail(std::make_unique<tobj>());
    monster->keep = 0;
    monster->id = 3;
    ASSERT_EQ(world().objects.Count(), 4u);

    // Shift x by -608 and y by 32, with the hero as the traveller.
    ASSERT_TRUE(world().ChangeLevel("cave", -608, 0, hero, EffectNone, 32));
    // The level-bound warp and decoration go at once, the monster when the new level arrives.
    EXPECT_EQ(world().objects.Count(), 2u);
    EXPECT_EQ(game().CameraX, 0 - 320) << "camera from the previous shift";
    EXPECT_EQ(game().CameraY, 0 - 240);
    world().Update();
    EXPECT_EQ(world().objects.Count(), 1u);
    EXPECT_EQ(world().objects.First(), hero);
    // Traced: 630 - 608 = 22 for x, and 100 + 32 = 132 for y.
    EXPECT_EQ(hero->x, 630 - 608);
    EXPECT_EQ(hero->y, 132);
    EXPECT_EQ(world().currentMusic, "town") << "a missing music file keeps the music";

    // Arrival point: the traveller is placed there.
    world().arrivalX = 77;
    world().arrivalY = 88;
    world().arrivalFlag = 1;
    // While arrivalFlag is set, the arrival point replaces the shift, and the flag is cleared once
    // it has been used.
    Go("town", EffectNone, 0, 0, hero);
    EXPECT_EQ(hero->x, 77);
    EXPECT_EQ(hero->y, 88);
    EXPECT_EQ(world().arrivalFlag, 0);
}

TEST_F(World, TransitionEffectsPresentTheirFrames) {
    struct Case {
        uint8_t effect;
        uint64_t frames; // after the black frame that leaves the old level
    };
    const Case cases[] = {{EffectNone, 1},         {EffectSlideFromLeft, 9},   {EffectSlideFromRight, 9},
                          {EffectSlideFromTop, 7}, {EffectSlideFromBottom, 7}, {EffectFade, 12}};
    for (const Case& c : cases) {
        // Start again for each case, so every effect begins from a freshly installed town.
        Start();
        Go("town");
        const uint64_t before = game_->Frames();
        Go("same", c.effect);
        // Changing from an installed level adds one black leaving frame before the effect's own
        // frames. Slides across the width take 9 frames, slides down the height take 7, a fade
        // takes 12 and no effect takes 1.
        EXPECT_EQ(game_->Frames() - before, 1 + c.frames) << "effect " << int(c.effect);
    }
}

TEST_F(World, TransitionsStartFromTheOldLevelsPicture) {
    Start();
    Go("town");
    // The last frame drawn on the old level.
    world().current->drawmap(game(), game().ViewX, game().ViewY, game().BackSprite);
    ASSERT_EQ(game_->Pixel(100, 100), test::TileColour(1));
    Go("cave", EffectSlideFromLeft);
    // ScreenCopyA holds the old picture, captured before the black leaving frame is drawn.
    EXPECT_EQ(game().ScreenCopyA.Surface->At(100, 100), test::TileColour(1))
        << "the old picture is the old level, not the black frame that follows it";
}

TEST_F(World, SlidesBringTheNewPictureInFromTheirSide) {
    // The last step of each slide: the new picture has almost covered the screen from its side; a strip of
    // the old one is left on the opposite side.
    struct Case {
        uint8_t effect;
        int x1, y1; // shows the new level
        int x2, y2; // still shows the old one
    };
    const Case cases[] = {
        {EffectSlideFromLeft, 10, 240, 630, 240},
        {EffectSlideFromRight, 630, 240, 10, 240},
        {EffectSlideFromTop, 320, 10, 320, 470},
        {EffectSlideFromBottom, 320, 470, 320, 10},
    };
    // The other level is tile 6 everywhere, so its picture differs from the town's tile 1.
    data_.Entry("other.lvl", "map = othermap\ntileset = set1\n");
    data_.Entry("othermap.map", writers::WriteMap01(test::Grid(30, 20, 6)));
    data_.Write();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "effect " << int(c.effect));
        Start();
        Go("town");
        // Draw the town so that the back sprite holds the old picture the slide starts from.
        world().current->drawmap(game(), game().ViewX, game().ViewY, game().BackSprite);
        // Precondition: the point that should keep the old picture shows town ground before the
        // change.
        ASSERT_EQ(game_->Pixel(c.x2, c.y2), test::TileColour(1));
        Go("other", c.effect);
        EXPECT_EQ(game_->Pixel(c.x1, c.y1), test::TileColour(6)) << "new picture";
        EXPECT_EQ(game_->Pixel(c.x2, c.y2), test::TileColour(1)) << "old picture";
    }
}

TEST_F(World, FirstLevelHasNoLeavingFrame) {
    Start();
    const uint64_t before = game_->Frames();
    Go("town", EffectFade);
    // The first level has no leaving frame, so there are only the fade's 12 frames, against 1 + 12
    // on a later change.
    EXPECT_EQ(game_->Frames() - before, 12u);
    // The fade ends on the new picture, darkened by 4: the ground is there, a little darker.
    EXPECT_NE(game_->Pixel(100, 100), 0);
    // Comparing only the low five colour bits is enough to show the darkening.
    EXPECT_LT(game_->Pixel(100, 100) & 0x1F, test::TileColour(1) & 0x1F);
}

TEST_F(World, IrisClosesThenOpensOnTheNewPicture) {
    Start();
    Go("town");
    const uint32_t start = game().platform.clock->TickCount();
    const uint64_t before = game_->Frames();
    Go("same", EffectIris);
    const uint32_t elapsed = game().platform.clock->TickCount() - start;
    // At least 320 * 2 + 240 clock ticks must pass while the iris closes and opens.
    EXPECT_GE(elapsed, 320u * 2u + 240u * 1u) << "the pauses between the steps";
    EXPECT_GT(game_->Frames() - before, 20u);
    // Opened fully: the new picture everywhere (ground tile 1 at the centre, the edge cells too).
    EXPECT_EQ(game_->Pixel(320, 240), test::TileColour(1));
    EXPECT_EQ(game_->Pixel(639, 479), test::TileColour(1));
    // Cell (1, 0) holds tile 2, so pixel (40, 0) shows that tile once the iris is fully open.
    EXPECT_EQ(game_->Pixel(40, 0), test::TileColour(2));
}

TEST_F(World, SameTileSetKeepsTheImagesAnotherReloads) {
    Start();
    Go("town");
    // Keep the surface address so the test can tell a kept image from a reloaded one.
    const auto* surface = game().Tiles.tiles[1].image.Surface.get();
    ASSERT_NE(surface, nullptr);
    Go("same");
    EXPECT_EQ(game().Tiles.tiles[1].image.Surface.get(), surface) << "same set: images kept";
    Go("cave");
    EXPECT_FALSE(game().Tiles.tiles[1].Loaded) << "another set: the table was freed";
    EXPECT_TRUE(game().Tiles.tiles[4].Loaded);
    EXPECT_EQ(world().currentTileSet, "set2");
    Go("town");
    EXPECT_TRUE(game().Tiles.tiles[1].Loaded);
    EXPECT_FALSE(game().Tiles.tiles[4].Loaded);
}

TEST_F(World, GroundAndOverLayersDrawAroundTheCamera) {
    Start();
    Go("town");
    tlevel& level = *world().current;
    TSprite& back = game().BackSprite;
    struct Case {
        int32_t camera;
        int x;
        uint16_t colour;
    };
    // With camera 16 the tiles move 16 pixels left: cell (1, 0) spans 16..47 and cell (2, 0),
    // which holds tile 5, starts at 48. With camera 320, screen x 639 is world x 959, which is
    // cell 29 and holds tile 1.
    const Case cases[] = {
        {0, 0, test::TileColour(1)},   {0, 32, test::TileColour(2)},    {0, 63, test::TileColour(2)},
        {16, 15, test::TileColour(1)}, {16, 16, test::TileColour(2)},   {16, 47, test::TileColour(2)},
        {16, 48, test::TileColour(5)}, {320, 639, test::TileColour(1)},
    };
    for (const Case& c : cases) {
        FillSprite(back, kBackground);
        game().CameraX = game().ViewX = c.camera;
        game().CameraY = game().ViewY = 0;
        level.drawmap(game(), game().ViewX, game().ViewY, back);
        // 100 % 32 = 4 gives a row inside the first tile row, where the cells differ.
        EXPECT_EQ(game_->Pixel(c.x, 100 % 32), c.colour) << "camera " << c.camera << " x " << c.x;
        // Row 479 lies in tile row 14, which is all tile 1.
        EXPECT_EQ(game_->Pixel(c.x, 479), test::TileColour(1));
    }
    // The over layer: tile 3 at cell (0, 0) has a transparent pixel at its corner.
    game().CameraX = game().ViewX = 0;
    FillSprite(back, kBackground);
    level.drawmap(game(), 0, 0, back);
    // The over layer is drawn after the ground, on top of it.
    level.overmap(game(), 0, 0, back);
    EXPECT_EQ(game_->Pixel(0, 0), test::TileColour(1)) << "ground through the hole";
    EXPECT_EQ(game_->Pixel(10, 10), test::TileColour(3));
    EXPECT_EQ(game_->Pixel(40, 10), test::TileColour(2)) << "no over tile there";
}

TEST_F(World, AnimatedTilesShowEachFrameForEightDrawnFrames) {
    Start();
    Go("town");
    struct Case {
        int32_t frameCounter;
        int tile;
    };
    // The frame index is FrameCounter / 8 taken over the three frames: counts 0–7 show tile 5,
    // 8–15 tile 6, 16–23 tile 7, and 24 wraps back to tile 5.
    const Case cases[] = {{0, 5}, {7, 5}, {8, 6}, {15, 6}, {16, 7}, {23, 7}, {24, 5}};
    for (const Case& c : cases) {
        game().FrameCounter = c.frameCounter;
        game().CameraX = game().CameraY = 0;
        world().current->drawmap(game(), 0, 0, game().BackSprite);
        // Cell (2, 0), which holds the animated tile 5, spans x 64..95.
        EXPECT_EQ(game_->Pixel(64 + 5, 5), test::TileColour(c.tile)) << "frame counter " << c.frameCounter;
    }
}

TEST_F(World, MapSmallerThanTheScreenStandsAtMinusTheView) {
    Start();
    Go("cave");
    tlevel& level = *world().current;
    EXPECT_EQ(level.pixelWidth, 320);
    FillSprite(game().BackSprite, kBackground);
    // Drawn at view (-160, -112), the 320 x 256 map lands at screen x 160..479 and y 112..367.
    level.drawmap(game(), -160, -112, game().BackSprite);
    // Round the map the screen is black: the last picture must not show through.
    EXPECT_EQ(game_->Pixel(159, 200), 0);
    EXPECT_EQ(game_->Pixel(160, 112), test::TileColour(4));
    EXPECT_EQ(game_->Pixel(479, 367), test::TileColour(4));
    EXPECT_EQ(game_->Pixel(480, 200), 0);
    EXPECT_EQ(game_->Pixel(300, 368), 0);
    EXPECT_EQ(game_->Pixel(300, 111), 0);
}

} // namespace
} // namespace kov
