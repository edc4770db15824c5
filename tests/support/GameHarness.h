// Runs the real game headless inside a test: the built data folder, a scripted input, virtual time.
#pragma once

#include "platform/Platform.h"
#include "shell/Game.h"

#include <memory>
#include <string>

namespace kov::test {

class GameHarness {
public:
    // script: scripted input in the --input format (may be empty). The game starts as with --play, on
    // options.dataDir when it is set, else on the built data folder.
    explicit GameHarness(const std::string& script = "", Options options = {});
    ~GameHarness();

    Game& game() { return *game_; }
    platform::Platform& platform() { return *platform_; }
    // Runs game steps until the virtual clock has advanced by ms (or the game quits).
    void RunFor(uint32_t ms);
    // Runs until the mode has the given name or ms pass; answers whether it got there.
    bool RunUntilMode(const std::string& mode, uint32_t ms);
    std::string Mode() const { return game_->GameMode ? game_->GameMode.name : ""; }
    uint32_t Elapsed() const;
    // The presented frame's pixel at (x, y).
    uint16_t Pixel(int x, int y) const;

private:
    std::string scriptPath_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<Game> game_;
    uint32_t start_ = 0;
};

} // namespace kov::test
