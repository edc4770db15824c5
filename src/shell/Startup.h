// From process start to the first game mode, and the data folder checks before it.
#pragma once

#include "shell/Game.h"

#include <string>
#include <vector>

namespace kov {

// Where an installed game keeps its data, relative to the installation prefix.
inline constexpr const char* kInstalledDataDir = "share/kovrant/data";

// The data folder: --data, else $KOVRANT_DATA, else the "data" folder beside the executable, else (an
// installed game) kInstalledDataDir under the executable's parent folder.
std::string FindDataDir(const Options& options, const std::string& executableDir);
// Names every file the game cannot start without that is missing from dataDir (empty when all are there).
std::vector<std::string> MissingDataFiles(const std::string& dataDir);

// Picks the run's random seed (--seed, else the replayed script's, else the clock), seeds the generator
// and notes it for a recording. Runs before anything reads input.
void ChooseSeed(Game& game);
// The main window's creation: the item archive and the ambient sound names.
void FormCreate(Game& game);
// Reads "game.cfg" of the data archive into StartX, StartY and StartLevel.
bool ReadConfig(Game& game);
// One-time initialisation: archives, configuration, display, shared images, sound, fonts; sets the first
// game mode. False (after a log line) when the display cannot be opened.
bool InitGame(Game& game);

// Parses the four configuration lines.
struct GameConfig {
    int32_t startX = 0;
    int32_t startY = 0;
    std::string startLevel;
};
GameConfig ParseGameConfig(std::string_view text);

} // namespace kov
