// Saved games as the save screen writes them: string records, one line each, with the hero's values,
// the game variables, the inventory's giveitem lines and the equipitem lines.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kov::writers {

struct SavedGameSource {
    int32_t x = 0;
    int32_t y = 0;
    std::array<uint16_t, 5> equipped{}; // armour, sword, shield, helmet, tool
    int32_t toolAmmo = 0;
    int32_t experience = 0;
    uint16_t gold = 0;
    int32_t hitPoints = 0;
    int32_t level = 1;
    std::vector<std::string> variables;  // "name = value" lines
    std::vector<std::string> inventory;  // "giveitem(name,count)" lines
    std::vector<std::string> equipLines; // "equipitem(name,number)" lines
};

std::vector<uint8_t> WriteSavedGame(const SavedGameSource& save);

} // namespace kov::writers
