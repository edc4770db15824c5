/*
 * Flattens a saved game into string records in one fixed order: position, five constant lines, the
 * five equipped numbers, the hero's counters, then the variable, inventory and equip lines exactly
 * as given.
 */
#include "writers/SaveWriter.h"

namespace kov::writers {

namespace {

void Line(std::vector<uint8_t>& out, const std::string& text) {
    out.push_back(4); // string record
    // The length is one byte, so a 300-character line keeps only its first 255 characters.
    const size_t n = text.size() > 255 ? 255 : text.size();
    out.push_back(uint8_t(n));
    out.insert(out.end(), text.begin(), text.begin() + std::ptrdiff_t(n));
}

} // namespace

std::vector<uint8_t> WriteSavedGame(const SavedGameSource& save) {
    std::vector<uint8_t> out;
    Line(out, std::to_string(save.x));
    Line(out, std::to_string(save.y));
    for (const char* fixed : {"0", "1", "0", "1", "1"}) Line(out, fixed);
    for (uint16_t number : save.equipped) Line(out, std::to_string(number));
    Line(out, std::to_string(save.toolAmmo));
    Line(out, std::to_string(save.experience));
    Line(out, std::to_string(save.gold));
    Line(out, std::to_string(save.hitPoints));
    Line(out, std::to_string(save.level));
    for (const std::string& line : save.variables) Line(out, line);
    for (const std::string& line : save.inventory) Line(out, line);
    for (const std::string& line : save.equipLines) Line(out, line);
    return out;
}

} // namespace kov::writers
