/*
 * Tests trigger fields and drawn map objects on ObjectWorld, a headless game with a tile table and
 * map built in code. The trigger cases check how warp and conditional-talk fields take their box
 * from a rectangle and keep their constructor values. The fixture cases tick a hit field through
 * its lifetime, check the margins of OnScreen, and draw static images, from a tile or from their
 * own sprite, onto the 640 x 480 back sprite.
 */
#include "ObjectTestWorld.h"

#include "render/Blit.h"

#include <gtest/gtest.h>

namespace kov::test {
namespace {

TEST(TriggerFields, BoxComesFromTheRectangleInAnyCornerOrder) {
    struct Case {
        TriggerRect rect;
        int32_t x, y, width, height;
    };
    // x and y are the rectangle's midpoint rounded down, and width and height are its absolute
    // extent. For (10, 20, 50, 80): x = (10 + 50) / 2 = 30, y = 50, width 40, height 60. For (-40,
    // -10, -20, 10): x = -30, y = 0, size 20 x 20.
    const Case cases[] = {
        {{10, 20, 50, 80}, 30, 50, 40, 60},
        {{50, 80, 10, 20}, 30, 50, 40, 60}, // both corners exchanged
        {{50, 20, 10, 80}, 30, 50, 40, 60}, // only left and right exchanged
        {{10, 80, 50, 20}, 30, 50, 40, 60}, // only top and bottom exchanged
        {{0, 0, 5, 7}, 2, 3, 5, 7},         // halves rounded down
        {{-40, -10, -20, 10}, -30, 0, 20, 20},
        {{4, 4, 4, 4}, 4, 4, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom);
        tWarpField warp(IdWarp, 3, c.rect, "town", "script", 64, 96);
        tConditionTalk talk(c.rect, "a", "b", "c", 4);
        // Both field kinds must derive the same box from the same rectangle.
        for (const tobj* object : {static_cast<const tobj*>(&warp), static_cast<const tobj*>(&talk)}) {
            EXPECT_EQ(object->x, c.x);
            EXPECT_EQ(object->y, c.y);
            EXPECT_EQ(object->width, c.width);
            EXPECT_EQ(object->height, c.height);
        }
    }
}

TEST(TriggerFields, KeepWhatTheHeroReads) {
    tConditionWarpField warp(IdConditionWarp, 9, {0, 0, 32, 32}, "cave", " ", 100, 200, "door = true");
    EXPECT_EQ(warp.id, IdConditionWarp);
    EXPECT_EQ(warp.warpNumber, 9);
    EXPECT_EQ(warp.text, "cave");
    EXPECT_EQ(warp.script, " ");
    EXPECT_EQ(warp.arrivalX, 100);
    EXPECT_EQ(warp.arrivalY, 200);
    EXPECT_EQ(warp.condition, "door = true");
    EXPECT_STREQ(warp.ClassName(), "tConditionWarpField");

    tConditionTalk talk({0, 0, 32, 32}, "met = 1", "oldman", "met = 2", 6);
    EXPECT_EQ(talk.id, IdConditionTalk);
    EXPECT_EQ(talk.textA, "met = 1");
    EXPECT_EQ(talk.textB, "oldman");
    EXPECT_EQ(talk.textC, "met = 2");
    EXPECT_EQ(talk.talkNumber, 6);
}

class FieldsTest : public ObjectWorld {};

TEST_F(FieldsTest, HitFieldLivesItsLifetimePlusOneTick) {
    // A field with lifetime n is still listed after n ticks and gone after tick n + 1; with
    // lifetime 0 the first tick removes it.
    for (int32_t lifetime : {0, 1, 2, 5}) {
        SCOPED_TRACE(lifetime);
        objects().Clear();
        tobj owner;
        tobj* field =
            objects().AddTail(std::make_unique<tField>(IdHitField, 10, 10, 8, 8, lifetime, 5, &owner));
        for (int32_t tick = 0; tick < lifetime; ++tick) {
            Tick();
            ASSERT_TRUE(Alive(field)) << "tick " << tick;
        }
        Tick();
        EXPECT_FALSE(Alive(field));
    }
}

TEST_F(FieldsTest, OnScreenReachesOneSizeBeyondEachEdge) {
    struct Case {
        int32_t x, y;
        bool on;
    };
    // BackSprite is 640 x 480; the object is 20 x 10.
    const Case cases[] = {
        {0, 0, true},   {-20, 0, true},  {-21, 0, false}, {660, 0, true},  {661, 0, false},
        {0, -10, true}, {0, -11, false}, {0, 490, true},  {0, 491, false}, {660, 490, true},
    };
    for (const auto& c : cases) EXPECT_EQ(OnScreen(game(), c.x, c.y, 20, 10), c.on) << c.x << "," << c.y;
}

class StaticImageTest : public ObjectWorld {
protected:
    static constexpr uint16_t Still = 0x1234, Moving = 0x4321, Other = 0x0F0F, Back = 0x1111;

    void SetUp() override {
        auto moving = Tile(7, 1, Moving);
        moving.frames = {8};
        moving.image.At(5, 5) = 0; // see-through
        auto unloadedFrame = Tile(9, 1, Still);
        unloadedFrame.frames = {700}; // beyond the tiles that hold images
        // Tiles 6 to 9 are loaded, and the map is 4 x 4 cells of tile 6.
        SetLevel({Tile(6, 1, Still), moving, Tile(8, 1, Other), unloadedFrame}, Grid(4, 4, 6));
        FillSprite(game().BackSprite, Back);
        // With view (32, 64), an image at world (96, 128) is drawn at screen (64, 64).
        game().ViewX = 32;
        game().ViewY = 64;
    }
};

TEST_F(StaticImageTest, DrawsTheTilesCurrentFrameAtItsTopLeft) {
    struct Case {
        uint16_t tile;
        int32_t frameCounter;
        uint16_t colour; // Back: nothing drawn
    };
    // Tile 6 never changes. Tile 7 switches between Moving and tile 8's Other every 8 counts. Tile
    // 9's second frame lies beyond the loaded tiles, so from count 8 nothing is drawn.
    const Case cases[] = {
        {6, 0, Still},  {6, 40, Still},  {7, 0, Moving}, {7, 7, Moving}, {7, 8, Other},
        {7, 15, Other}, {7, 16, Moving}, {9, 0, Still},  {9, 8, Back},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "tile " << c.tile << " counter " << c.frameCounter);
        FillSprite(game().BackSprite, Back);
        game().FrameCounter = c.frameCounter;
        tStaticImage image(c.tile, 96, 128); // screen (64, 64)
        EXPECT_EQ(image.width, 32);
        // An image built from a tile is bound to the level.
        EXPECT_EQ(image.LevelBound, 1);
        image.draw(game());
        EXPECT_EQ(Pixel(64, 64), c.colour);
        EXPECT_EQ(Pixel(95, 95), c.colour);
        EXPECT_EQ(Pixel(63, 64), Back);
        EXPECT_EQ(Pixel(96, 95), Back);
        EXPECT_EQ(Pixel(64, 96), Back);
    }
}

TEST_F(StaticImageTest, ColourKeyAndScreenEdges) {
    game().FrameCounter = 0;
    tStaticImage keyed(7, 96, 128);
    keyed.draw(game());
    // Tile pixel (5, 5) is 0, so screen pixel (69, 69) keeps the background.
    EXPECT_EQ(Pixel(69, 69), Back) << "pixel 0 of the tile drawn";
    EXPECT_EQ(Pixel(70, 69), Moving);

    FillSprite(game().BackSprite, Back);
    tStaticImage partly(6, 32 - 20, 64); // screen x -20: its right 12 columns show
    partly.draw(game());
    EXPECT_EQ(Pixel(0, 0), Still);
    EXPECT_EQ(Pixel(11, 31), Still);
    EXPECT_EQ(Pixel(12, 0), Back);

    FillSprite(game().BackSprite, Back);
    // The image is at screen x 705 - 32 = 673, which is more than 32 pixels past the right edge.
    tStaticImage beyond(6, 32 + 640 + 33, 64); // more than its width past the right edge
    beyond.draw(game());
    EXPECT_EQ(Pixel(639, 0), Back);
}

TEST_F(StaticImageTest, OwnImageIsDrawnTheSameWay) {
    TSprite picture = Solid(10, 6, 0x0BAD);
    // The size comes from the sprite, and the image is flagged as not using a tile image.
    tStaticImage image(picture, 40, 70); // screen (8, 6)
    EXPECT_EQ(image.usesTileImage, 0);
    EXPECT_EQ(image.width, 10);
    EXPECT_EQ(image.LevelBound, 1);
    image.draw(game());
    EXPECT_EQ(Pixel(8, 6), 0x0BAD);
    EXPECT_EQ(Pixel(17, 11), 0x0BAD);
    EXPECT_EQ(Pixel(7, 6), Back);
    EXPECT_EQ(Pixel(18, 11), Back);
}

} // namespace
} // namespace kov::test
