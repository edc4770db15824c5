// Everything the hero shows: his sprite sets (content/hero/sheets.txt) and the status display's images
// (the heart and magic icons, the gold coins and the spare "default" glints painted in code, and the
// pictures content/hero/*.recipe paints: the message box, the tool plaque and the game-over screen).
#pragma once

#include "writers/Images.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kov::pipeline {

struct HeroArtSet {
    std::string name; // archive entry without ".vsp"
    std::vector<writers::Image16> frames;
    int perRow = 1; // frames of one facing (for contact sheets)
};

struct HeroArt {
    std::vector<HeroArtSet> sets;
};

// Paints every set from the sources in folder (palette.txt, sheets.txt, *.recipe). Throws
// std::runtime_error naming the file on bad content.
HeroArt PaintHeroArt(const std::filesystem::path& folder);

} // namespace kov::pipeline
