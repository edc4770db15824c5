// The saved-game file: string records, one line of text each, with no header, count or checksum.
//
//   1, 2     the hero's x and y
//   3 to 7   the fixed texts "0", "1", "0", "1", "1" (the mark of this format)
//   8 to 12  the item numbers of the first five equipment slots (armour, sword, shield, helmet, tool), 0 empty
//   13       the equipped tool's ammunition, "0" without a tool or ammunition
//   14 to 17 experience, gold, hit points, level
//   then     the game variables, "name = value", one a record
//   then     the inventory, "giveitem(name,count)", one a record
//   last     "equipitem(name,number)" for each equipped slot: sword, armour, shield, helmet, tool, item
//
// Loading checks a whole file before anything of the running game changes: a file that is cut short,
// holds other records, comes from another version or tells impossible numbers is refused with the reason.
#pragma once

#include "items/PlayerStatus.h"
#include "items/PlayerStats.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kov {

class tvarlist;

inline constexpr uint16_t kMaxGold = 65535;
// No saved game of this game comes near this size; a bigger file is not read at all.
inline constexpr size_t kMaxSavedGameBytes = 1u << 20;
// Records 3 to 7.
inline constexpr std::array<const char*, 5> kSavedGameMark{"0", "1", "0", "1", "1"};

// Gold after adding amount (negative to pay), kept between 0 and the 16-bit cap instead of wrapping.
uint16_t AddGoldCapped(uint16_t gold, int64_t amount);

// The lines of a saved game for the hero at (x, y) with these statistics, the tool ammunition to keep and
// the game variables. The inventory's Save_to_File sets each item's DisplayName to its key name.
std::vector<std::string> SavedGameText(int32_t x, int32_t y, PlayerStats& stats, int32_t toolAmmo,
                                       const tvarlist& variables);
// The lines as string records. False when a line is longer than a record holds (nothing is cut).
bool SavedGameRecords(const std::vector<std::string>& lines, std::vector<uint8_t>& out);

// A checked saved game: the hero's values, the lines the level script interpreter replays (variables
// and giveitem lines, nothing else), the item numbers of the equipitem lines, and the level to go to.
struct SavedGame {
    SavedPlayer player;
    std::vector<std::string> lines;
    std::vector<std::string> scriptLines;
    std::vector<uint16_t> equipLineNumbers;
    std::string levelName; // "levelname" among the variables, else "map"; empty when neither is there
};

// Checks a whole file. Answers "" and fills out, or the reason it is no saved game this game can load
// ("is cut short", "holds something other than lines of text", "was written by another version of the
// game", "says the hero has 0 hit points"...).
std::string CheckSavedGame(std::span<const uint8_t> bytes, SavedGame& out);

} // namespace kov
