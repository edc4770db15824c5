// The readable item sources of content/items and their checks, shared by the build step and its tests.
#pragma once

#include "items/ItemCatalogue.h"

#include <string>

namespace kov::pipeline {

inline constexpr int kItemIconSize = 32; // inventory and shop buttons
inline constexpr int kItemMapSize = 24;  // an item lying on the map
inline constexpr int kGoldSize = 16;     // gold dropped by monsters
inline constexpr int kWeaponSpriteSize = 24; // a weapon's own sprite in the hero's hand
inline constexpr int kShotSpriteSize = 16;   // a shot in flight
inline constexpr int kLevelCount = 13;

struct ItemSource {
    tItemInformation item;
    std::string shape;
    std::string mainColour;
    std::string trimColour;
};

// Parses one .item source: "Field = value" lines and one "@art shape #main #trim" line. Fills in what the
// source may leave out (key name from the file name, icon and map sprite names, four map frames). Throws
// std::runtime_error naming fileName when the source is wrong.
ItemSource ReadItemSource(const std::string& text, const std::string& fileName);

// "" when the level table has a well-formed section for every level 1..13 (a "lvl: N" line, six labelled
// numbers, a talk-file line and an entry number), otherwise what is wrong.
std::string CheckLevelTable(const std::string& text);

} // namespace kov::pipeline
