// Things that fly: projectiles and thrown items.
#include "render/Blit.h"
#include "world/MapObjects.h"
#include "world/ObjectEvents.h"
#include "world/PlayContext.h"
#include "world/World.h"

#include <memory>
#include <utility>

namespace kov {

namespace {

// The tile record of layer-1 cell (cellX, cellY), or null outside the map or the table.
const TileRecord* TileAt(const TMapp& map, const TileTable& table, int32_t cellX, int32_t cellY) {
    const int32_t tile = map.GetTile(cellX, cellY);
    if (tile < 0 || tile >= kTileTableSize) return nullptr;
    return &table.tiles[size_t(tile)];
}

bool ShotPasses(const TMapp& map, const TileTable& table, int32_t cellX, int32_t cellY) {
    const TileRecord* record = TileAt(map, table, cellX, cellY);
    return record && record->ShotPassFlag != 0;
}

} // namespace

tProjectile::tProjectile(int32_t x_, std::span<const TSprite> frames, std::string name_, bool breaksTiles_,
                         int32_t power_, int32_t dx_, int32_t dy_, int32_t y_)
    : power(power_), dx(dx_), dy(dy_), name(std::move(name_)), breaksTiles(breaksTiles_ ? 1 : 0) {
    if (!frames.empty()) image = frames[0];
    id = IdProjectile;
    hitFlag = 0;
    x = x_;
    y = y_;
}

void tProjectile::TouchedByHero(PlayContext& play, HeroTouch& hero) {
    if ((id != IdShot && id != IdHeavyShot) || !hero.Vulnerable()) return;
    hitFlag = 1;
    hero.ShotFor(play, power);
}

void tProjectile::calc(PlayContext& play) {
    ++age;
    x += dx;
    y += dy;
    tworld* world = play.World.get();
    if (!world) return;
    TMapp* map = world->current.get();
    if (!map) {
        world->objects.MarkForRemoval(this);
        return;
    }

    // The cell under the shot's foot (A) and the one above it (B). Division truncates like every other
    // pixel-to-cell step of the map code.
    const int32_t cellX = x / kCellSize;
    const int32_t rowA = (y + kCellSize) / kCellSize;
    const int32_t rows[2] = {rowA, rowA - 1};
    bool broke = false;
    for (int i = 0; i < 2; ++i) {
        const int32_t tile = map->GetTile(cellX, rows[i]);
        if (tile < 0 || tile >= kTileTableSize) continue;
        const TileRecord& record = play.Tiles.tiles[size_t(tile)];
        if (record.BreakFlag && breaksTiles) {
            NotifyTileBroke(play, x, i == 0 ? y : y - kCellSize, uint16_t(tile));
            map->SetTile(cellX, rows[i], record.OpenTiles[0]);
            broke = true;
        }
    }

    // Outside the level the shot is gone whatever the tiles say; inside, it flies on through open ground
    // and over tiles that let shots pass.
    const bool inside = x >= 0 && x <= map->pixelWidth && y >= 0 && y <= map->pixelHeight;
    const bool open = inside && (CollisionTest(x, y, box, 0, *map, play.Tiles) == 1 ||
                                 ShotPasses(*map, play.Tiles, cellX, rowA));
    if (!open || hitFlag == 1 || broke) world->objects.MarkForRemoval(this);
}

void tProjectile::draw(PlayContext& play) {
    DrawSprite(play.BackSprite, x - play.ViewX, y - play.ViewY, image, true, BlitSourceKey);
}

tThrowItem::tThrowItem(const TSprite& image_, int32_t x_, int32_t y_, int32_t dx_, int32_t dy_)
    : image(image_), dx(dx_), dy(dy_) {
    x = x_;
    y = y_;
    box = Box{-8, -8, 8, 8};
}

void tThrowItem::calc(PlayContext& play) {
    x += dx;
    y += dy;
    ++play.ThrowCounter;
    if (dx != 0) arc += play.ThrowCounter;

    tworld* world = play.World.get();
    if (!world) return;
    // The path hurts what it passes: one short-lived field per tick.
    world->objects.AddTail(std::make_unique<tField>(IdHitField, x, y, image.Width, image.Height,
                                                    kFieldLifetime, kFieldValue, this));

    const TMapp* map = world->current.get();
    const uint8_t test = map ? CollisionTest(x, y, box, 8, *map, play.Tiles) : kOffMap;
    // Down when it hits something, or when exactly one of "tenth tick" and "arc nearly flat" holds: a
    // sideways throw comes down on its arc, a straight one after ten ticks.
    const bool timeUp = (play.ThrowCounter == 10) != (arc >= -20);
    const bool overPassable = map && ShotPasses(*map, play.Tiles, x / kCellSize, y / kCellSize);
    if ((test != 1 || timeUp) && !overPassable) {
        world->objects.MarkForRemoval(this);
        play.ThrowCounter = 0;
        arc = kStartArc;
        NotifyThrowLanded(play, x, y);
    }
}

void tThrowItem::draw(PlayContext& play) {
    DrawSprite(play.BackSprite, x - play.ViewX, y + arc - play.ViewY, image, true, BlitSourceKey);
}

} // namespace kov
