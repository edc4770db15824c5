// A copy of the built data folder whose level archive is replaced by a few entries of a test's own, for
// tests that need a level of a known shape. Removed with the object.
#pragma once

#include "writers/StuffWriter.h"
#include "writers/TileSetWriter.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kov::test {

class DataFixture {
public:
    // tag: part of the folder's name, so that tests running at once use their own folders.
    explicit DataFixture(const std::string& tag);
    ~DataFixture();
    DataFixture(const DataFixture&) = delete;
    DataFixture& operator=(const DataFixture&) = delete;

    std::string Dir() const { return dir_.string(); }
    std::filesystem::path Path(const std::string& name) const { return dir_ / name; }
    // Replaces the level archive with these entries.
    void WriteLevelArchive(const std::vector<writers::StuffFile>& entries) const;
    // Writes a tile set file of the data folder.
    void WriteTileSet(const std::string& fileName, const std::vector<writers::TileSource>& tiles) const;

    static std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
    // An open tile of one colour.
    static writers::TileSource Tile(int number, uint16_t colour);
    // A map of width x height open cells of tile 1, with nothing on the other layers.
    static std::vector<uint8_t> OpenMap(int width, int height);

private:
    std::filesystem::path dir_;
};

} // namespace kov::test
