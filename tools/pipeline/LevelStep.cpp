// Builds the quest's levels: every content/levels/*.level grid (and every map drawn in Tiled, *.tmx) becomes
// NAME.map in the level archive, and
// the level scripts (*.lvl, *.readlevel, *.iteminfo, init.lvl) and talk files (content/talk/*.talk) are stored as they
// are. Runs after the tile sets, whose tile names the maps use.
#include "pipeline/LevelSource.h"
#include "pipeline/Pipeline.h"
#include "pipeline/art/ContentFiles.h"
#include "writers/MapWriter.h"
#include "writers/Tiled.h"

#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

namespace kov::pipeline {
namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

writers::MapGrid Grid(const BuildContext& context, const LevelSource& source,
                      const std::vector<std::string>& rows, bool ground, const std::string& fileName) {
    writers::MapGrid grid{source.width, source.height, {}};
    grid.cells.assign(size_t(source.width) * size_t(source.height), 0);
    const std::vector<std::string> names = LayerTileNames(source, rows, ground, fileName);
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty()) continue;
        try {
            grid.cells[i] = uint16_t(context.TileNumber(source.tileSet, names[i]));
        } catch (const std::exception& e) {
            throw std::runtime_error(fileName + ": " + e.what());
        }
    }
    return grid;
}

// A map drawn in Tiled (docs/content/tiled.md), read with the tile numbers of the tile set it names.
std::vector<uint8_t> TiledMap(const BuildContext& context, const fs::path& path) {
    const writers::tiled::TileNumbersFn tileNumbers = [&](const std::string& name, std::set<int>& numbers) {
        for (const auto& [tileName, number] : context.Tiles(name)) numbers.insert(number);
        return !numbers.empty();
    };
    writers::LevelMap map;
    std::string error;
    if (!writers::tiled::ImportMapWithTileSet(art::ReadTextFile(path), path.string(), tileNumbers, map, error))
        throw std::runtime_error(error);
    return writers::WriteLevelMap(map);
}

void BuildLevels(BuildContext& context) {
    const fs::path levels = context.Content() / "levels";
    std::set<std::string> maps;
    for (const fs::path& path : art::FilesWithExtension(levels, ".level")) {
        const LevelSource source = ParseLevelSource(art::ReadTextFile(path), path.string());
        const writers::MapGrid ground = Grid(context, source, source.ground, true, path.string());
        const writers::MapGrid decorations = Grid(context, source, source.decorations, false, path.string());
        const writers::MapGrid over = Grid(context, source, source.over, false, path.string());
        context.AddEntry(kDataArchive, source.map + ".map", writers::WriteMap01(ground, decorations, over));
        maps.insert(source.map);
    }
    for (const fs::path& path : art::FilesWithExtension(levels, ".tmx")) {
        const std::string map = path.stem().string();
        if (!maps.insert(map).second)
            throw std::runtime_error(path.string() + ": the map " + map + " also comes from a .level source");
        context.AddEntry(kDataArchive, map + ".map", TiledMap(context, path));
    }
    for (const char* ext : {".lvl", ".readlevel", ".iteminfo"})
        for (const fs::path& path : art::FilesWithExtension(levels, ext))
            context.AddEntry(kDataArchive, path.filename().string(), Bytes(art::ReadTextFile(path)));
    for (const fs::path& path : art::FilesWithExtension(context.Content() / "talk", ".talk"))
        context.AddEntry(kDataArchive, path.filename().string(), Bytes(art::ReadTextFile(path)));

    // Film fields name a film; the hero plays "flics\" + name + ".flic.flc", so each film the levels use is
    // also stored under that name.
    for (const char* film : {"portal", "ostmaril", "intro"}) {
        const fs::path from = context.Out() / "flics" / (std::string(film) + ".flc");
        std::ifstream in(from, std::ios::binary);
        if (!in) continue;
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        context.WriteLoose(std::string("flics/") + film + ".flic.flc", bytes);
    }
}

} // namespace

KOVRANT_BUILD_STEP("levels", 60, BuildLevels);

} // namespace kov::pipeline
