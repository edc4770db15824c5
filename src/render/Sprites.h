// Creating and freeing sprite surfaces.
#pragma once

#include "core/Surface.h"

namespace kov {

// Fills the record (Width, Height, Kind 0) and gives it a new zeroed surface. A non-positive or
// unreasonably large size leaves the surface empty, so the sprite simply draws nothing.
// systemMemory is kept for the callers' sake: software surfaces all live in memory.
void CreateSprite(TSprite& sprite, int width, int height, bool systemMemory);

// Releases the surfaces of frames[0..last] and zeroes those records; empty records are left alone.
// A negative last frees nothing.
void FreeSprites(TSprite* frames, int last);

// Largest side a surface may have; larger requests (corrupt files) create nothing.
constexpr int MaxSurfaceSide = 16384;

} // namespace kov
