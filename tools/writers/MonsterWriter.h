// Monster description files (the binary record under "Monsters\") and monster list files (".mst").
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kov::writers {

// Draw offset per facing, in the order down, right, up, left.
using MonsterOffsets = std::array<std::array<int16_t, 2>, 4>;

// One behaviour block. An empty sheet name means the monster has no such behaviour.
struct MonsterBlock {
    std::string sheet;               // sprite-sheet name (an extension is removed when loading)
    std::vector<std::string> sounds; // at most 20
    uint16_t ticksPerFrame = 4;
    MonsterOffsets offsets{};
};

// Block order inside the description.
enum MonsterBlockIndex : int {
    kBlockWander = 0, // wander and chase
    kBlockAttack = 1, // jump attack
    kBlockHit = 2,
    kBlockDie = 3,
    kBlockRunAway = 4,
    kBlockPattern = 5,
    kBlockWait = 6,
};

// Behaviour selectors of the trailer.
enum MonsterSelector : int32_t {
    kSelectWander = 0,
    kSelectAttack = 1,
    kSelectHit = 2,
    kSelectRunAway = 3,
    kSelectPattern = 4,
    kSelectWait = 5,
};

struct MonsterSource {
    uint16_t hitPoints = 10;
    uint16_t aggression = 0;
    uint16_t attackPower = 1;
    uint16_t experience = 1;
    uint16_t speed = 1;
    uint16_t jumpReach = 4;
    uint16_t hitsBeforeFleeing = 3;
    uint16_t sightRange = 100;
    uint16_t attackRange = 30;
    uint16_t fleeRange = 100;
    uint16_t width = 32;
    uint16_t height = 32;
    std::array<int16_t, 4> hitBox{0, 0, 32, 32};      // left, top, right, bottom, relative to the position
    std::array<MonsterBlock, 7> blocks;               // indexed by MonsterBlockIndex
    std::vector<std::array<int16_t, 2>> patternSteps; // at most 20 (dx, dy)
    std::vector<std::string> trailerNames;            // read and not used by the game
    uint8_t patternBackward = 0;
    int32_t defaultSelector = kSelectWander;
    int32_t firstSelector = kSelectWander;
};

// The binary description: "MST" 1, the 16-bit values, seven blocks (the pattern block with its steps),
// then the trailer. Lists longer than the format allows are written as given (for tests of the reader).
std::vector<uint8_t> WriteMonster(const MonsterSource& monster);

// A monster list file: one description name per line.
std::string WriteMonsterList(const std::vector<std::string>& names);

} // namespace kov::writers
