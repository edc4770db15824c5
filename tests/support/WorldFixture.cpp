/*
 * Builds a small data folder from test code and runs a headless game over it. WorldData keeps
 * level-archive entries and sounds in memory and writes them only in Write, while tile sets and
 * music go straight to disk. TestGame then starts a Game on that folder and records every log line
 * through a sink that it removes when it ends.
 */
#include "support/WorldFixture.h"

#include "platform/Log.h"
#include "shell/Startup.h"
#include "writers/StuffWriter.h"
#include "writers/WavWriter.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace kov::test {
namespace {

// An existing folder with the same name is reused as it is, not wiped.
std::string NewTempDir(const char* what) {
    static std::atomic<int> counter{0};
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("kovrant-" + std::string(what) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
    return dir.string();
}

} // namespace

uint16_t TileColour(int tile) {
    // tile % 15 + 1 runs from 1 to 15. Tile 1 gives 0x8410 + 2 * 0x0841 = 0x9492, tile 14 gives
    // 0xFFDF, and tiles 0 and 15 share 0x8C51.
    return uint16_t(0x8410 + 0x0841 * (tile % 15 + 1));
}

writers::TileSource SolidTile(int number) {
    writers::TileSource tile;
    tile.number = number;
    tile.image = writers::Image16(32, 32, TileColour(number));
    return tile;
}

writers::MapGrid Grid(int width, int height, uint16_t t) {
    return {width, height, std::vector<uint16_t>(size_t(width) * size_t(height), t)};
}

WorldData::WorldData() : dir_(NewTempDir("world")) {}

WorldData::~WorldData() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void WorldData::Entry(const std::string& name, const std::string& text) {
    // A second entry with the same name replaces the first.
    entries_[name] = std::vector<uint8_t>(text.begin(), text.end());
}

void WorldData::Entry(const std::string& name, const std::vector<uint8_t>& bytes) {
    entries_[name] = bytes;
}

void WorldData::TileSet(const std::string& name, const std::vector<writers::TileSource>& tiles) {
    writers::WriteFileBytes(dir_ + "/" + name + ".Tiles", writers::WriteTileSet(tiles));
}

void WorldData::Music(const std::string& name) {
    std::filesystem::create_directories(dir_ + "/music");
    writers::WriteFileBytes(dir_ + "/music/" + name + ".mid", {'M', 'T', 'h', 'd'});
}

void WorldData::Sound(const std::string& name) {
    const std::vector<float> samples(64, 0.25f);
    // Sixty-four samples of 0.25 at 22050 are kept in memory until Write puts them into
    // sounds.stuff.
    sounds_[name] = writers::WriteWavMono16(samples, 22050);
}

void WorldData::Write() {
    auto write = [&](const std::map<std::string, std::vector<uint8_t>>& entries, const char* archive) {
        std::vector<writers::StuffFile> files;
        // The maps iterate in name order, so each archive receives its files sorted by name.
        for (const auto& [name, bytes] : entries) files.push_back({name, bytes});
        writers::WriteFileBytes(dir_ + "/" + archive, writers::WriteStuff(files));
    };
    write(entries_, "maps_n_levels_n_junk.stuff");
    // Both archives are rewritten on every call, and sounds.stuff is written even when there are
    // no sounds.
    write(sounds_, "sounds.stuff");
}

TestGame::TestGame(const std::string& dataDir, Options options, const std::string& inputScript)
    : log_(std::make_shared<std::vector<std::string>>()) {
    // The sink holds its own share of log_, so the vector stays alive for as long as the sink
    // does.
    SetLogSink([log = log_](const std::string& line) { log->push_back(line); });
    platform::BackendOptions backend;
    if (!inputScript.empty()) {
        scriptPath_ = dataDir + "/input-script.txt";
        std::ofstream(scriptPath_) << inputScript;
        backend.inputScript = scriptPath_;
    }
    platform_ = platform::CreateHeadlessPlatform(backend);
    if (!platform_) throw std::runtime_error("headless platform could not start");
    options.headless = true;
    options.showDialog = false;
    options.dataDir = dataDir;
    if (!options.seed) options.seed = 99;
    game_ = std::make_unique<Game>(*platform_, options, dataDir);
    ChooseSeed(*game_);
    FormCreate(*game_);
    if (!InitGame(*game_)) throw std::runtime_error("the game did not initialise");
}

TestGame::~TestGame() {
    // The game is destroyed while the sink is still recording, so lines written during shutdown
    // still reach LogLines. The sink is cleared only after that.
    game_.reset();
    SetLogSink({});
}

bool TestGame::Logged(const std::string& part) const {
    for (const auto& line : *log_)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

} // namespace kov::test
