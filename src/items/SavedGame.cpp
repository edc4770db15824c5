/*
 * Builds the lines of a saved game and checks files read back. SavedGameText writes the lines in
 * the layout SavedGame.h gives, and SavedGameRecords turns them into string records.
 * CheckSavedGame decodes the records, checks the format mark, the twelve number lines and their
 * ranges, and then sorts the remaining lines into replayable script lines and equipitem item
 * numbers. Decimal, Call and EquipLineNumber give the strict parsing used by the loading side.
 * AddGoldCapped keeps gold arithmetic inside the 16-bit purse.
 */
#include "items/SavedGame.h"

#include "io/RecordFile.h"
#include "script/VarList.h"
#include "world/World.h"

#include <algorithm>
#include <charconv>

namespace kov {
namespace {

// A decimal number as SaveGame writes it: an optional minus sign and digits, nothing else.
bool Decimal(const std::string& text, int64_t& out) {
    // The empty string is refused. The length cap allows a minus sign and eleven digits, far
    // inside int64. from_chars refuses a plus sign or leading spaces, and the end check refuses
    // trailing text, so "12a" fails.
    if (text.empty() || text.size() > 12) return false;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, error] = std::from_chars(first, last, out);
    return error == std::errc() && end == last;
}

bool StartsWith(const std::string& text, std::string_view head) {
    return text.size() >= head.size() && std::string_view(text).substr(0, head.size()) == head;
}

bool Call(const std::string& line, std::string_view name) {
    // name includes its opening parenthesis, so "giveitem()" passes: it is longer than "giveitem("
    // and ends in ')'.
    return StartsWith(line, name) && line.size() > name.size() && line.back() == ')';
}

// The item number of "equipitem(name,number)"; false when it is not such a line.
bool EquipLineNumber(const std::string& line, uint16_t& number) {
    if (!Call(line, "equipitem(")) return false;
    // The last comma is used, so a name containing commas still splits before the number.
    const size_t comma = line.rfind(',');
    if (comma == std::string::npos || comma < 10) return false;
    int64_t value = 0;
    // For "equipitem(Sword,12)" the comma is at 15 and the size is 19, so the text between them is
    // substr(16, 2) = "12". Zero and anything above 65535 are refused.
    if (!Decimal(line.substr(comma + 1, line.size() - comma - 2), value) || value < 1 || value > 65535)
        return false;
    number = uint16_t(value);
    return true;
}

} // namespace

uint16_t AddGoldCapped(uint16_t gold, int64_t amount) {
    // The sum is taken in int64 and clamped, so 65000 + 1000 gives 65535 and 100 - 300 gives 0
    // instead of wrapping.
    return uint16_t(std::clamp<int64_t>(int64_t(gold) + amount, 0, kMaxGold));
}

std::vector<std::string> SavedGameText(int32_t x, int32_t y, PlayerStats& stats, int32_t toolAmmo,
                                       const tvarlist& variables) {
    std::vector<std::string> lines;
    lines.push_back(std::to_string(x));
    lines.push_back(std::to_string(y));
    for (const char* fixed : kSavedGameMark) lines.emplace_back(fixed);
    for (size_t slot = 0; slot < 5; ++slot) lines.push_back(std::to_string(stats.equipment.numbers[slot]));
    // Zero or negative ammunition is written as 0, which the checker's range for that line
    // accepts.
    lines.push_back(std::to_string(toolAmmo >= 1 ? toolAmmo : 0));
    lines.push_back(std::to_string(stats.experience));
    lines.push_back(std::to_string(stats.gold));
    lines.push_back(std::to_string(stats.hitPoints));
    lines.push_back(std::to_string(stats.level));
    // The variables and the inventory as the game writes them into the record stream, read back as lines.
    std::vector<uint8_t> records;
    // Variables go before the inventory, matching the layout in SavedGame.h. Save_to_File is why
    // stats is taken non-const.
    variables.SaveAll(records);
    stats.PlayerResourceList.Save_to_File(records);
    // SavedGameLines stops at the first record that is not a string, so only the text lines of
    // these records are appended.
    for (std::string& line : SavedGameLines(records.data(), records.size())) lines.push_back(std::move(line));
    // Sword first, then armour, then the others in record order.
    for (const size_t slot : {size_t(SlotSword), size_t(SlotArmour), size_t(SlotShield), size_t(SlotHelmet),
                              size_t(SlotTool), size_t(SlotItem)}) {
        const uint16_t number = stats.equipment.numbers[slot];
        if (number != 0)
            lines.push_back("equipitem(" + stats.equipment.names[slot] + "," + std::to_string(number) + ")");
    }
    return lines;
}

bool SavedGameRecords(const std::vector<std::string>& lines, std::vector<uint8_t>& out) {
    out.clear();
    for (const std::string& line : lines)
        if (!WriteString(out, line)) return false;
    return true;
}

std::string CheckSavedGame(std::span<const uint8_t> bytes, SavedGame& out) {
    // out is reset first so nothing of an earlier check survives; a refused file can still leave
    // the lines read so far.
    out = SavedGame{};
    if (bytes.empty()) return "is empty";
    if (bytes.size() > kMaxSavedGameBytes) return "is too large to be a saved game";
    // Every record must be a whole line of text, up to the very end.
    ByteReader in(bytes.data(), bytes.size());
    for (;;) {
        const uint8_t tag = ReadTag(in);
        if (tag == TagEnd) break;
        // A TagError from ReadTag means the bytes ended inside a record. Any other non-string tag
        // means the stream is not text.
        if (tag != TagString) return tag == TagError ? "is cut short" : "holds something other than lines of text";
        std::string line;
        if (!ReadString(in, line)) return "is cut short";
        out.lines.push_back(std::move(line));
    }
    const std::vector<std::string>& lines = out.lines;
    // The seventeen fixed lines must all be present before any of them is read by index.
    if (lines.size() < 17) return "is cut short (" + std::to_string(lines.size()) + " of 17 lines)";
    for (size_t i = 0; i < kSavedGameMark.size(); ++i)
        if (lines[2 + i] != kSavedGameMark[i]) return "was written by another version of the game";

    std::array<int64_t, 17> numbers{};
    // Indices 2 to 6 are the mark and are compared as text; the other twelve must be plain
    // decimals. Messages use 1-based line numbers.
    for (size_t i : {0, 1, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})
        if (!Decimal(lines[i], numbers[i])) return "has something other than a number on line " + std::to_string(i + 1);
    auto outside = [&numbers](size_t i, int64_t low, int64_t high) {
        return numbers[i] < low || numbers[i] > high;
    };
    if (outside(0, 0, INT32_MAX) || outside(1, 0, INT32_MAX)) return "puts the hero outside the map";
    for (size_t i = 7; i < 12; ++i)
        if (outside(i, 0, 65535)) return "names an item number that cannot be";
    if (outside(12, 0, INT32_MAX)) return "gives the tool impossible ammunition";
    if (outside(13, 0, INT32_MAX)) return "gives the hero impossible experience";
    if (outside(14, 0, INT32_MAX)) return "gives the hero impossible gold";
    // Hit points must be at least 1, and the level runs from 1 to kLastLevel (13).
    if (outside(15, 1, INT32_MAX)) return "says the hero has no hit points";
    if (outside(16, 1, kLastLevel)) return "gives the hero a level that does not exist";

    SavedPlayer& player = out.player;
    player.startX = int32_t(numbers[0]);
    player.startY = int32_t(numbers[1]);
    for (size_t i = 0; i < player.equipped.size(); ++i) player.equipped[i] = uint16_t(numbers[7 + i]);
    player.toolAmmo = int32_t(numbers[12]);
    player.experience = int32_t(numbers[13]);
    // A file claiming 70000 gold is accepted and keeps 65535.
    player.gold = int32_t(std::min<int64_t>(numbers[14], kMaxGold)); // more gold than the purse holds is kept as the cap
    player.hitPoints = int32_t(numbers[15]);
    player.level = int32_t(numbers[16]);

    // The rest: variables, giveitem and equipitem lines. Nothing else is replayed: a saved game is data,
    // never a script that could open screens or make objects.
    const tvarlist none;
    std::string mapName;
    for (size_t i = 17; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        uint16_t number = 0;
        VarRecord record;
        // equipitem lines are tested first. Their numbers are kept apart from scriptLines, so they
        // are never replayed.
        if (EquipLineNumber(line, number)) {
            out.equipLineNumbers.push_back(number);
        } else if (Call(line, "giveitem(")) {
            out.scriptLines.push_back(line);
        } else if (tvarlist::ParseAssignment(line, record, none)) {
            out.scriptLines.push_back(line);
            if (record.kind == VarKind::String && record.name == kLevelNameVariable) out.levelName = record.text;
            if (record.kind == VarKind::String && record.name == "map") mapName = record.text;
        } else {
            // Any unrecognised line refuses the whole file, named by its 1-based number.
            return "has a line (" + std::to_string(i + 1) + ") that is no part of a saved game";
        }
    }
    // The "levelname" variable wins over "map", whichever line comes first.
    if (out.levelName.empty()) out.levelName = mapName;
    return {};
}

} // namespace kov
