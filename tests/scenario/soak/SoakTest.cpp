// Soak: the real game, headless, played with random input - keys, held keys, the controller and the menu
// entries other than Quit - from several seeds, starting in every level, ten minutes of game time in all.
// It must come to the end of every run: no crash (the sanitizer build runs it too), no hang, and the hero's
// numbers stay sane.
#include "actors/Player.h"
#include "io/Stuff.h"
#include "shell/Game.h"
#include "support/GameHarness.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace kov {
namespace {

constexpr uint32_t kTotalGameMs = 10 * 60 * 1000;
constexpr uint32_t kSeeds[] = {11, 2027, 90210};

std::vector<std::string> Levels() {
    std::vector<std::string> levels;
    auto archive = tStuff::Create(std::string(KOVRANT_DATA_DIR "/") + kDataArchiveName);
    if (!archive) return levels;
    for (const StuffEntry& entry : archive->Directory()) {
        const std::string& name = entry.name;
        if (name.size() > 4 && name.substr(name.size() - 4) == ".lvl" && name != "init.lvl")
            levels.push_back(name.substr(0, name.size() - 4));
    }
    return levels;
}

// Random input for ms of play in the --input format.
std::string RandomInput(uint32_t seed, uint32_t ms) {
    std::mt19937 random(seed);
    auto pick = [&](auto& list) { return list[random() % std::size(list)]; };
    const char* presses[] = {"LEFT", "RIGHT", "UP", "DOWN", "SPACE", "CTRL", "ALT", "X", "M", "S", "I",
                             "SHIFT", "NUM1", "NUM3", "NUM7", "NUM9", "A", "Z", "TAB", "F11"};
    const char* holds[] = {"LEFT", "RIGHT", "UP", "DOWN", "X", "CTRL", "SPACE", "SHIFT", "NUM2", "NUM6"};
    std::vector<std::pair<uint32_t, std::string>> events;
    uint32_t holdsEnd = 0;
    uint32_t t = 50;
    while (t < ms) {
        const uint32_t roll = random() % 100;
        if (roll < 45) {
            events.push_back({t, std::string("press ") + pick(presses)});
        } else if (roll < 65) {
            const std::string key = pick(holds);
            const uint32_t end = t + 100 + random() % 2000;
            events.push_back({t, "down " + key});
            events.push_back({end, "up " + key});
            holdsEnd = std::max(holdsEnd, end);
        } else if (roll < 75) {
            const uint32_t end = t + 100 + random() % 1500;
            events.push_back({t, "joy " + std::to_string(1 + random() % 9)});
            events.push_back({end, "joy 5"});
            holdsEnd = std::max(holdsEnd, end);
        } else if (roll < 85) {
            // Button 3 also chooses in the menus, where the cursor may have wandered to Quit.
            const int buttons[] = {1, 2, 4};
            const std::string button = std::to_string(pick(buttons));
            const uint32_t end = t + 30 + random() % 400;
            events.push_back({t, "joybutton " + button + " down"});
            events.push_back({end, "joybutton " + button + " up"});
            holdsEnd = std::max(holdsEnd, end);
        } else if (roll < 90 && t > holdsEnd) {
            // The menu: the cursor goes to the top first, then down to one of the four entries above
            // Quit; that entry is chosen, or Escape goes back to the game.
            events.push_back({t, "press ESC"});
            t += 400;
            for (int i = 0; i < 5; ++i, t += 80) events.push_back({t, "press UP"});
            const uint32_t entry = random() % 4;
            for (uint32_t i = 0; i < entry; ++i, t += 80) events.push_back({t, "press DOWN"});
            if (random() % 2) {
                events.push_back({t, "press ENTER"});
                t += 600;
                if (entry == 3) events.push_back({t, "press ESC"}); // back from the options
            } else {
                events.push_back({t, "press ESC"});
            }
            holdsEnd = t + 100;
        }
        t += 20 + random() % 400;
    }
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text = "# random input, seed " + std::to_string(seed) + "\n";
    for (const auto& [time, line] : events) text += std::to_string(time) + " " + line + "\n";
    return text;
}

TEST(Soak, RandomInputInEveryLevelForTenMinutesOfGameTime) {
    const std::vector<std::string> levels = Levels();
    ASSERT_GE(levels.size(), 5u);
    const uint32_t runs = uint32_t(levels.size() * std::size(kSeeds));
    const uint32_t perRun = kTotalGameMs / runs;
    uint32_t played = 0;
    uint32_t moved = 0;
    for (const std::string& level : levels)
        for (const uint32_t seed : kSeeds) {
            SCOPED_TRACE(level + " seed " + std::to_string(seed));
            Options options;
            options.level = level;
            options.seed = seed;
            test::GameHarness harness(RandomInput(seed * 7919u + uint32_t(level.size()), perRun), options);
            harness.RunFor(100);
            const tPlayer* start = FindHero(harness.game());
            const int32_t startX = start ? start->x : 0, startY = start ? start->y : 0;
            harness.RunFor(perRun - 100);
            // The run goes the whole way: nothing chose Quit, nothing stopped the game.
            EXPECT_GE(harness.Elapsed(), perRun);
            played += harness.Elapsed();
            if (const tPlayer* hero = FindHero(harness.game())) {
                moved += hero->x != startX || hero->y != startY;
                EXPECT_GE(hero->stats.hitPoints, 0);
                EXPECT_LE(hero->stats.hitPoints, std::max(hero->stats.maxHitPoints, 999));
            }
        }
    EXPECT_GE(played, kTotalGameMs - runs);
    // The input reached the game: in most runs the hero ends somewhere else than he started.
    EXPECT_GT(moved, runs / 2);
}

} // namespace
} // namespace kov
