#include "ObjectTestWorld.h"

#include <gtest/gtest.h>

namespace kov::test {
namespace {

enum : uint16_t { Ground = 1, Wall = 3, Water = 4 };

std::vector<writers::TileSource> Tiles() {
    auto water = Tile(Water, 0);
    water.shotPassFlag = 1;
    return {Tile(Ground, 1), Tile(Wall, 0), water};
}

class ThrowItemTest : public ObjectWorld {
protected:
    // The fields in list order (the item adds them at the tail).
    std::vector<const tField*> Fields() const {
        std::vector<const tField*> fields;
        const_cast<ThrowItemTest*>(this)->objects().ForEach([&](const tobj& o) {
            if (auto* field = dynamic_cast<const tField*>(&o)) fields.push_back(field);
        });
        return fields;
    }
};

TEST_F(ThrowItemTest, FliesLeavesAFieldEachTickAndLands) {
    struct Case {
        const char* name;
        int32_t startX;
        int32_t dx, dy;
        uint16_t band; // tile of the columns firstColumn..5; 0 leaves open ground
        int firstColumn;
        int landsAfter; // ticks
        Landing where;
    };
    const Case cases[] = {
        {"to the right, down on its arc", 100, 8, 0, 0, 5, 9, {172, 100}},
        {"to the left, down on its arc", 100, -8, 0, 0, 5, 9, {28, 100}},
        {"downward, after ten ticks", 100, 0, 8, 0, 5, 10, {100, 180}},
        {"upward, after ten ticks", 100, 0, -8, 0, 5, 10, {100, 20}},
        // The box's right edge (x + 8) reaches pixel 160 at x = 156.
        {"into a wall, early", 100, 8, 0, Wall, 5, 7, {156, 100}},
        // Thrown from over water (columns 3..5) it neither lands on its arc nor on its blocked box; it comes
        // down on the first tick it is over ground again (x = 196, column 6), its box still on the water.
        {"over water, on the far bank", 100, 8, 0, Water, 3, 12, {196, 100}},
        // Fast over water (columns 1..5) it reaches open ground on tick 10, when the tenth tick and the flat
        // arc both hold and so cancel out; it comes down one tick later.
        {"fast over water, past both limits", 40, 16, 0, Water, 1, 11, {216, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        objects().Clear();
        landings.clear();
        game().ThrowCounter = 0;
        auto ground = Grid(12, 12, Ground);
        for (int row = 0; row < 12 && c.band; ++row)
            for (int column = c.firstColumn; column <= 5; ++column) SetCell(ground, column, row, c.band);
        SetLevel(Tiles(), ground);

        const TSprite pot = Solid(12, 10, 0x7BEF);
        auto* item = static_cast<tThrowItem*>(
            objects().AddTail(std::make_unique<tThrowItem>(pot, c.startX, 100, c.dx, c.dy)));
        for (int tick = 1; tick <= c.landsAfter; ++tick) {
            item->calc(game()); // the item alone: its fields stay as they were made
            const auto fields = Fields();
            ASSERT_EQ(fields.size(), size_t(tick));
            const tField& made = *fields.back();
            EXPECT_EQ(made.id, IdHitField);
            EXPECT_EQ(made.owner, item);
            EXPECT_EQ(made.lifetime, 2);
            EXPECT_EQ(made.value, 5);
            EXPECT_EQ(made.width, 12);
            EXPECT_EQ(made.height, 10);
            EXPECT_EQ(made.x, c.startX + c.dx * tick);
            EXPECT_EQ(made.y, 100 + c.dy * tick);
            if (tick < c.landsAfter) {
                ASSERT_TRUE(landings.empty()) << "landed early, tick " << tick;
                EXPECT_EQ(game().ThrowCounter, tick);
            }
        }
        ASSERT_EQ(landings, std::vector<Landing>{c.where});
        EXPECT_EQ(game().ThrowCounter, 0);
        EXPECT_EQ(item->arc, tThrowItem::kStartArc);
        objects().ProcessKills();
        EXPECT_FALSE(Alive(item));
        EXPECT_EQ(Fields().size(), size_t(c.landsAfter));
    }
}

TEST_F(ThrowItemTest, OnlySidewaysThrowsRiseAndFall) {
    SetLevel(Tiles(), Grid(12, 12, Ground));
    tThrowItem sideways(Solid(4, 4, 1), 100, 100, 8, 0);
    tThrowItem down(Solid(4, 4, 1), 100, 100, 0, 8);
    const int32_t arcs[] = {-63, -61, -58, -54};
    for (int32_t expected : arcs) {
        sideways.calc(game());
        EXPECT_EQ(sideways.arc, expected);
    }
    game().ThrowCounter = 0;
    for (int tick = 0; tick < 4; ++tick) down.calc(game());
    EXPECT_EQ(down.arc, -64);
}

TEST_F(ThrowItemTest, DrawnCentredAboveItsPathByTheArc) {
    game().ViewX = 10;
    game().ViewY = 20;
    tThrowItem item(Solid(4, 6, 0xF800), 100, 100, 8, 0);
    item.arc = -30;
    item.draw(game());
    // Centre (90, 50): columns 88..91, rows 47..52.
    EXPECT_EQ(Pixel(88, 47), 0xF800);
    EXPECT_EQ(Pixel(91, 52), 0xF800);
    EXPECT_EQ(Pixel(87, 47), 0);
    EXPECT_EQ(Pixel(88, 53), 0);
    EXPECT_EQ(Pixel(90, 80), 0) << "drawn on its path instead of its arc";
}

} // namespace
} // namespace kov::test
