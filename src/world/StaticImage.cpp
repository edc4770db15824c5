// Decorations placed by map files (tiles) or by code (their own image).
#include "render/Blit.h"
#include "world/MapObjects.h"
#include "world/PlayContext.h"

namespace kov {

tStaticImage::tStaticImage(uint16_t tile_, int32_t x_, int32_t y_) : tile(tile_), usesTileImage(1) {
    x = x_;
    y = y_;
    width = kCellSize;
    height = kCellSize;
    LevelBound = 1;
}

tStaticImage::tStaticImage(const TSprite& image_, int32_t x_, int32_t y_) : image(image_) {
    x = x_;
    y = y_;
    width = image.Width;
    height = image.Height;
    LevelBound = 1;
}

void tStaticImage::draw(PlayContext& play) {
    const TSprite* shown = &image;
    if (usesTileImage) {
        // A tile decoration animates with the ground: the frame the tile shows now, if it was loaded.
        if (tile == 0 || tile > kMaxTileImage) return;
        const uint16_t frame = play.Tiles.AnimatedFrame(tile, play.FrameCounter);
        if (frame == 0 || frame > kMaxTileImage || !play.Tiles.tiles[frame].Loaded) return;
        shown = &play.Tiles.tiles[frame].image;
    }
    const int32_t screenX = x - play.ViewX;
    const int32_t screenY = y - play.ViewY;
    if (!OnScreen(play, screenX, screenY, width, height)) return;
    DrawSprite(play.BackSprite, screenX, screenY, *shown, false, BlitSourceKey);
}

} // namespace kov
