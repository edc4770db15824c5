// Runs the real game headless inside a test: the built data folder, a scripted input, virtual time.
#pragma once

#include "platform/Platform.h"
#include "shell/Game.h"

#include <array>
#include <memory>
#include <string>

namespace kov::test {

// Keys a test holds down from its own code, seen by the game as held keys next to the script's. A key
// pressed for ms goes up by itself on the virtual clock, even inside a modal display's own loop.
class HeldKeysInput final : public platform::Input {
public:
    HeldKeysInput(std::unique_ptr<platform::Input> inner, platform::Clock& clock)
        : inner_(std::move(inner)), clock_(clock) {}
    bool IsKeyDown(int virtualKey) override;
    bool JoyGetPos(platform::JoyPosition& out) override { return inner_->JoyGetPos(out); }
    bool JoyGetDevCaps(platform::JoyCaps& out) override { return inner_->JoyGetDevCaps(out); }
    void Hold(int virtualKey, bool down);
    void Press(int virtualKey, uint32_t ms);
    void ReleaseAll() { until_.fill(0); }

private:
    std::unique_ptr<platform::Input> inner_;
    platform::Clock& clock_;
    std::array<uint32_t, 256> until_{}; // down while the clock is before this
};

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
    // Keys held from the test's code (a player reacting to what he sees), on top of the script.
    HeldKeysInput& keys() { return *keys_; }

private:
    std::string scriptPath_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<Game> game_;
    HeldKeysInput* keys_ = nullptr;
    uint32_t start_ = 0;
};

// A game started in a level at x, y (as --level and --at do), run until the level and its hero are there,
// with every item of the quest in the catalogue whatever the level's own list. Throws when that never
// comes, so a fixture's constructor fails its test with the reason.
std::unique_ptr<GameHarness> StartInLevel(const std::string& input, const char* level, int32_t x, int32_t y);

} // namespace kov::test
