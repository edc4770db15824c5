// Builds the world's tile sets: each content/tilesets/*.tileset source becomes a loose ".Tiles" file in
// the data folder, and every tile's name is registered so maps can be written by tile name.
#include "pipeline/Pipeline.h"
#include "pipeline/art/ContentFiles.h"
#include "pipeline/art/Preview.h"
#include "pipeline/tiles/TileSetSource.h"
#include "pipeline/tiles/TileSheet.h"
#include "writers/TileSetWriter.h"

#include <stdexcept>

namespace kov::pipeline {
namespace {

void BuildTileSets(BuildContext& context) {
    for (const fs::path& path : art::FilesWithExtension(context.Content() / "tilesets", ".tileset")) {
        tiles::TileSetSource source = tiles::ParseTileSetSource(art::ReadTextFile(path), path.string());
        if (!context.Tiles(source.name).empty())
            throw std::runtime_error(path.string() + ": tile set \"" + source.name + "\" is defined twice");
        tiles::BuiltTileSet built = tiles::BuildTileSet(source);
        context.WriteLoose(source.name + ".Tiles", writers::WriteTileSet(built.tiles));
        for (const auto& [name, number] : built.names) context.DefineTile(source.name, name, number);
        art::Preview("tiles_" + source.name, tiles::TileSheet(built));
    }
}

} // namespace

KOVRANT_BUILD_STEP("tile sets", 30, BuildTileSets);

} // namespace kov::pipeline
