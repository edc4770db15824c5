#include "render/Sprites.h"

#include <new>

namespace kov {

void CreateSprite(TSprite& sprite, int width, int height, bool /*systemMemory*/) {
    sprite = TSprite{};
    sprite.Width = width;
    sprite.Height = height;
    sprite.Kind = KindBlank;
    if (width <= 0 || height <= 0 || width > MaxSurfaceSide || height > MaxSurfaceSide) return;
    try {
        sprite.Surface = std::make_shared<kov::Surface>(width, height);
    } catch (const std::bad_alloc&) {
        // Out of memory is a failed creation: the sprite draws nothing, as a refused surface would.
        sprite.Surface.reset();
    }
}

void FreeSprites(TSprite* frames, int last) {
    if (!frames) return;
    for (int i = 0; i <= last; ++i)
        if (frames[i].Surface) frames[i] = TSprite{};
}

} // namespace kov
