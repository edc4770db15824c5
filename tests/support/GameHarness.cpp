/*
 * Starts the real game headless for a test. The platform's input is wrapped in HeldKeysInput so
 * that keys set from test code add to the scripted ones. The Game is forced headless without a
 * dialog and taken through ChooseSeed, FormCreate and InitGame. RunFor and RunUntilMode then drive
 * IdleStep, measuring time from the tick taken at start.
 */
#include "support/GameHarness.h"

#include "support/ConfigHome.h"
#include "support/Process.h"

#include "actors/Player.h"
#include "items/ItemCatalogue.h"
#include "items/ItemServices.h"
#include "shell/MainLoop.h"
#include "shell/Startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace kov::test {

GameHarness::GameHarness(const std::string& script, Options options) {
    KeepSavesOutOfHome();
    EnsureTestConfigHome(); // the player's own controls are neither read nor written
    platform::BackendOptions backend;
    if (!script.empty()) {
        // The pid and this object's address make the script file's name unique among harnesses
        // alive at the same time.
        scriptPath_ = (std::filesystem::temp_directory_path() /
                       ("kovrant-script-" + std::to_string(::getpid()) + "-" + std::to_string(uintptr_t(this)) + ".txt"))
                          .string();
        std::ofstream(scriptPath_) << script;
        backend.inputScript = scriptPath_;
    }
    platform_ = platform::CreateHeadlessPlatform(backend);
    if (!platform_) throw std::runtime_error("headless platform could not start");
    auto keys = std::make_unique<HeldKeysInput>(std::move(platform_->input), *platform_->clock);
    // keys_ points into the input that the platform now owns, so it stays valid only as long as
    // platform_.
    keys_ = keys.get();
    platform_->input = std::move(keys);
    options.headless = true;
    options.showDialog = false;
    // A zero seed becomes 1234, which makes runs repeatable unless a test sets its own seed.
    if (!options.seed) options.seed = 1234;
    const std::string dataDir = options.dataDir.empty() ? std::string(KOVRANT_DATA_DIR) : options.dataDir;
    game_ = std::make_unique<Game>(*platform_, options, dataDir);
    start_ = platform_->clock->TickCount();
    ChooseSeed(*game_);
    FormCreate(*game_);
    if (!InitGame(*game_)) throw std::runtime_error("the game did not initialise");
}

GameHarness::~GameHarness() {
    // The game is destroyed first, while the platform it was built over still exists. The script
    // file is removed only after that.
    game_.reset();
    if (!scriptPath_.empty()) std::filesystem::remove(scriptPath_);
}

bool HeldKeysInput::IsKeyDown(int virtualKey) {
    // A key counts as down while the tick is below its slot: Press(k, 100) at tick 500 keeps it
    // down through tick 599. Codes outside 0 to 255 are only passed to the script's input.
    const bool held = virtualKey >= 0 && virtualKey < int(until_.size()) &&
                      clock_.TickCount() < until_[size_t(virtualKey)];
    return held || inner_->IsKeyDown(virtualKey);
}

void HeldKeysInput::Hold(int virtualKey, bool down) {
    if (virtualKey >= 0 && virtualKey < int(until_.size())) until_[size_t(virtualKey)] = down ? UINT32_MAX : 0;
}

void HeldKeysInput::Press(int virtualKey, uint32_t ms) {
    if (virtualKey >= 0 && virtualKey < int(until_.size())) until_[size_t(virtualKey)] = clock_.TickCount() + ms;
}

uint32_t GameHarness::Elapsed() const { return platform_->clock->TickCount() - start_; }

void GameHarness::RunFor(uint32_t ms) {
    const uint32_t until = Elapsed() + ms;
    // Stops early as soon as IdleStep returns false.
    while (Elapsed() < until && IdleStep(*game_)) {
    }
}

bool GameHarness::RunUntilMode(const std::string& mode, uint32_t ms) {
    const uint32_t until = Elapsed() + ms;
    // The mode is checked before any step is run, so a mode that has already been reached returns
    // true at once.
    while (Mode() != mode && Elapsed() < until && IdleStep(*game_)) {
    }
    return Mode() == mode;
}

uint16_t GameHarness::Pixel(int x, int y) const { return game_->BackSprite.Surface->At(x, y); }

std::unique_ptr<GameHarness> StartInLevel(const std::string& input, const char* level, int32_t x, int32_t y) {
    Options options;
    options.level = level;
    options.atX = x;
    options.atY = y;
    auto harness = std::make_unique<GameHarness>(input, options);
    Game& game = harness->game();
    if (!harness->RunUntilMode("PlayMode", 2000)) throw std::runtime_error("no play mode");
    // Waits up to 100 runs of 10 ms, one virtual second, for both the level and its hero to exist
    // after play mode begins.
    for (int i = 0; i < 100 && !(game.World->current && FindHero(game)); ++i) harness->RunFor(10);
    if (!game.World->current || !FindHero(game)) throw std::runtime_error("no level or no hero");
    ItemCatalogueOf(game)->LoadList(game.dataDir, "Items\\allresources.res");
    return harness;
}

} // namespace kov::test
