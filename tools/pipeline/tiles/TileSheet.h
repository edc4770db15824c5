// A contact sheet of a built tile set, for looking at the art: tiles in rows of a fixed count, in source
// order, over a checkerboard where they are transparent.
#pragma once

#include "pipeline/tiles/TileSetSource.h"

namespace kov::tiles {

writers::Image16 TileSheet(const BuiltTileSet& set, int columns = 16);

// A small map drawn the way the game draws it: the ground rows, then the over-layer rows on top (tiles of
// the over layer with their transparent colour). Rows are tile names separated by spaces, "." for an empty
// cell. The picture is scaled up by a whole factor. Throws std::runtime_error for an unknown name.
writers::Image16 TileScene(const BuiltTileSet& set, const std::vector<std::string>& ground,
                           const std::vector<std::string>& over, int scale = 1);

} // namespace kov::tiles
