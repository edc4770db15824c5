// A tiny data folder built in code (level archive with scripts and maps, loose tile sets, music) and a
// headless game over it, for the world's tests.
#pragma once

#include "platform/Platform.h"
#include "shell/Game.h"
#include "writers/Images.h"
#include "writers/MapWriter.h"
#include "writers/TileSetWriter.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kov::test {

// Pixel colours of the fixture tiles: tile n is filled with TileColour(n).
uint16_t TileColour(int tile);
// A 32 x 32 tile filled with its colour.
writers::TileSource SolidTile(int number);
// A width x height grid with every cell t.
writers::MapGrid Grid(int width, int height, uint16_t t);

class WorldData {
public:
    WorldData();
    ~WorldData();
    WorldData(const WorldData&) = delete;
    WorldData& operator=(const WorldData&) = delete;

    // Entries of the level archive (scripts, maps, game.cfg).
    void Entry(const std::string& name, const std::string& text);
    void Entry(const std::string& name, const std::vector<uint8_t>& bytes);
    // A loose tile-set file name + ".Tiles".
    void TileSet(const std::string& name, const std::vector<writers::TileSource>& tiles);
    // A short sound "name" in the sound archive.
    void Sound(const std::string& name);
    // A loose music file "music/" + name + ".mid" (any bytes: the headless player only opens it).
    void Music(const std::string& name);
    // Writes the archive; call after the entries and before starting a game.
    void Write();

    const std::string& Dir() const { return dir_; }

private:
    std::string dir_;
    std::map<std::string, std::vector<uint8_t>> entries_;
    std::map<std::string, std::vector<uint8_t>> sounds_;
};

// A headless game over a data folder, initialised as at start-up (title mode set, nothing run yet).
class TestGame {
public:
    explicit TestGame(const std::string& dataDir, Options options = {}, const std::string& inputScript = "");
    ~TestGame();

    Game& game() { return *game_; }
    platform::Platform& platform() { return *platform_; }
    uint64_t Frames() const { return platform_->display->FramesPresented(); }
    uint16_t Pixel(int x, int y) const { return game_->BackSprite.Surface->At(x, y); }
    // Log lines written while the game lives.
    const std::vector<std::string>& LogLines() const { return *log_; }
    bool Logged(const std::string& part) const;

private:
    std::shared_ptr<std::vector<std::string>> log_;
    std::string scriptPath_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<Game> game_;
};

} // namespace kov::test
