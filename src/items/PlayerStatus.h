// The hero's progress operations over PlayerStats: levels from "playerinfo.txt", buying, getting, selling
// and equipping items, the status display, and restoring the hero's numbers from a saved game.
#pragma once

#include "items/PlayerStats.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kov {

struct PlayContext;

inline constexpr const char* kPlayerInfoFile = "playerinfo.txt";
inline constexpr int32_t kLastLevel = 13;

// Pays price and adds one catalogue item with that number. False (nothing changes) when gold is short or
// the catalogue has no such item.
bool BuyItem(PlayerStats& stats, const tItemmList& catalogue, uint16_t itemId, int32_t price);
// Adds amount of the catalogue item named name; an unknown name is ignored.
void GetItem(PlayerStats& stats, const tItemmList& catalogue, const std::string& name, int32_t amount);
// Takes amount of the item away (all of it with removeAll); with sell, its sell price is paid first.
void DeleteItem(PlayerStats& stats, uint16_t itemNumber, int32_t amount, bool sell, bool removeAll);
// Puts the inventory item in the slot its kind names, or empties the slot when it is already there.
// The answer tells the hero which action to rebuild.
EquipChange EquipItem(PlayerStats& stats, uint16_t itemNumber, bool flag = false);
// Empties one slot of the equipment (its defence bonus or the sword's strength goes with it).
void EquipItemRemoved(PlayerStats& stats, EquipSlot slot);
// The equipment slot an item kind fills (SlotNone for kinds that cannot be equipped).
EquipSlot SlotOfKind(int32_t kind);

// Whether experience calls for the next level (never past the last level).
bool LevelUpDue(const PlayerStats& stats);
// Talk texts for level-up messages: entry of talkFile, or "" when there is none.
using TalkLookup = std::function<std::string(const std::string& talkFile, int32_t entry)>;
// Raises the level by one and reads that level's section of the level table text. False (with the level
// raised and the numbers unchanged) when the table has no section for it.
bool GainLevelFromText(PlayerStats& stats, std::string_view table, const TalkLookup& talk);
// The same with fileName from the game's data archive and talk files through the dialogue seam.
bool GainLevel(PlayContext& play, PlayerStats& stats, const std::string& fileName = kPlayerInfoFile);

// The hero part of a saved game: the values LoadGame restores.
struct SavedPlayer {
    int32_t startX = 0;
    int32_t startY = 0;
    std::array<uint16_t, 5> equipped{}; // item numbers in the saved order, 0 = none
    int32_t toolAmmo = 0;
    int32_t experience = 0;
    int32_t gold = 0;
    int32_t hitPoints = 0;
    int32_t level = 1;
};
// A saved game's string records, one line each, up to the end of the stream or the first other value.
std::vector<std::string> SavedGameLines(const uint8_t* data, size_t size);
// The hero's values from those lines (one value a line: start x, start y, five unused lines, five item
// numbers, the tool's ammunition, experience, gold, hit points, level). False when lines are missing.
bool ParseSavedPlayer(const std::vector<std::string>& lines, SavedPlayer& out);
// Restores the numbers from a saved game whose inventory the caller has already refilled (the saved
// game's giveitem lines): the equipment is emptied, the saved level's statistics are read from the level
// table, then the saved hit points, gold and experience are set, the saved items equipped in order and the
// tool given its saved ammunition. Answers the equip changes, so the hero can rebuild its actions.
std::vector<EquipChange> RestoreSavedPlayer(PlayerStats& stats, const SavedPlayer& saved,
                                            std::string_view table, const TalkLookup& talk);
// The whole restore for a running game: reads the saved game file at path, empties the equipment and
// inventory, runs the saved lines through the level script interpreter with the world's loading flag set
// (game variables, level information, giveitem lines) and restores the numbers as above. The caller then
// changes to the saved level and puts the hero at saved.startX/startY. False (nothing changed, one log
// line) when the file cannot be read or is no saved game (ReadSavedGame).
bool LoadGame(PlayContext& play, PlayerStats& stats, const std::string& path, SavedPlayer& saved,
              std::vector<EquipChange>& changes);

struct SavedGame;
// Reads and checks a whole saved game (items/SavedGame.h). False with the reason ("is cut short") when it
// is no saved game this game can load; nothing of the running game is touched either way.
bool ReadSavedGame(const std::string& path, SavedGame& out, std::string& why);
// Restores a checked saved game into the running game: the game variables are replaced by the saved
// ones, the inventory refilled from the whole catalogue, the numbers and the equipment (the item in hand
// from its equipitem line) restored. Answers the equip changes, so the hero can rebuild its actions.
void ApplySavedGame(PlayContext& play, PlayerStats& stats, const SavedGame& game, std::vector<EquipChange>& changes);

// Draws the status display onto the back buffer (images loaded by the hero; empty ones draw nothing).
void DrawStatus(PlayContext& play, const PlayerStats& stats);
// The status message box (signs, pickups, level-ups) with its text wrapped inside the box's frame.
void DrawStatusMessage(PlayContext& play, const std::string& text, const TSprite& box);
// The icon of an item, "art16\" + IconFile + ".VSP" under the data folder (empty when missing).
TSprite LoadItemIcon(PlayContext& play, const tItemInformation& item);

} // namespace kov
