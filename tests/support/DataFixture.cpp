/*
 * Builds a per-test data folder as a recursive copy of the built data, then writes test-made level
 * archives and tile sets into it. The folder is removed with the object.
 */
#include "support/DataFixture.h"

#include "writers/Images.h"
#include "writers/MapWriter.h"

#include <unistd.h>

namespace kov::test {

namespace fs = std::filesystem;

DataFixture::DataFixture(const std::string& tag)
    : dir_(fs::temp_directory_path() / ("kovrant-" + tag + "-" + std::to_string(::getpid()))) {
    // A folder left by an earlier run with the same tag and pid is removed first. Both calls throw
    // on failure, unlike the destructor, which ignores errors.
    fs::remove_all(dir_);
    fs::copy(KOVRANT_DATA_DIR, dir_, fs::copy_options::recursive);
}

DataFixture::~DataFixture() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

void DataFixture::WriteLevelArchive(const std::vector<writers::StuffFile>& entries) const {
    writers::WriteFileBytes((dir_ / "maps_n_levels_n_junk.stuff").string(), writers::WriteStuff(entries));
}

void DataFixture::WriteTileSet(const std::string& fileName, const std::vector<writers::TileSource>& tiles) const {
    writers::WriteFileBytes((dir_ / fileName).string(), writers::WriteTileSet(tiles));
}

writers::TileSource DataFixture::Tile(int number, uint16_t colour) {
    writers::TileSource tile;
    tile.number = number;
    tile.image = writers::Image16(32, 32, colour);
    return tile;
}

std::vector<uint8_t> DataFixture::OpenMap(int width, int height) {
    const size_t cells = size_t(width) * size_t(height);
    // Every cell of the ground layer holds tile 1, and both other layers are all 0.
    writers::MapGrid ground{width, height, std::vector<uint16_t>(cells, 1)};
    writers::MapGrid empty{width, height, std::vector<uint16_t>(cells, 0)};
    return writers::WriteMap01(ground, empty, empty);
}

} // namespace kov::test
