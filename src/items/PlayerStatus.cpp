/*
 * Operations on the hero's PlayerStats: buying, getting and selling items, equipping them, gaining
 * levels from a text level table, restoring a saved game and drawing the status display. Equipping
 * maps an item's Kind to one slot through kSlotRules, and DefenceBonusOf ties the armour, shield
 * and helmet bonuses to armourDefence so that they add and subtract as a sum; EquipItemRemoved
 * reverses the same bookkeeping. Level gains read the table with TableLines, which yields each
 * line's text after its first blank. Loading a saved game replays its script lines through the
 * level script interpreter to rebuild variables and inventory. It then restores the player record
 * and returns EquipChange entries so the hero can rebuild each slot's action.
 */
#include "items/PlayerStatus.h"

#include "items/SavedGame.h"

#include "core/IntUtils.h"
#include "io/RecordFile.h"
#include "io/Stuff.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "render/Blit.h"
#include "render/Images.h"
#include "render/TextDraw.h"
#include "world/ObjectEvents.h"
#include "world/PlayContext.h"
#include "world/Script.h"
#include "world/World.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>

namespace kov {

namespace {

// isspace gets unsigned char values, so bytes above 127 are not passed in as negative numbers.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Line reader over the level table text; past the end it yields empty lines, as text files do.
class TableLines {
public:
    explicit TableLines(std::string_view text) : text_(text) {}
    bool AtEnd() const { return text_.empty(); }
    // A last line with no newline is returned whole and empties the reader. A '\r' before '\n'
    // stays in the line until Trim removes it.
    std::string_view Next() {
        const size_t end = text_.find('\n');
        std::string_view line = text_.substr(0, end);
        text_ = end == std::string_view::npos ? std::string_view{} : text_.substr(end + 1);
        return line;
    }
    // Trimmed, everything up to and including the first blank removed, at most keep characters.
    std::string_view Field(size_t keep) {
        // For example "  def: 12 \r" is trimmed to "def: 12" and yields "12". A line with no blank
        // is kept whole.
        std::string_view line = Trim(Next());
        const size_t blank = line.find(' ');
        if (blank != std::string_view::npos) line.remove_prefix(blank + 1);
        return line.substr(0, std::min(keep, line.size()));
    }
    int32_t Value() { return ToInt(Field(15)); }

    // The whole trimmed text must parse, so "12x", "" and out-of-range numbers give 0. A parsed
    // value is passed through ClampFileNumber.
    static int32_t ToInt(std::string_view s) {
        s = Trim(s);
        int32_t v = 0;
        auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        return ec == std::errc() && ptr == s.data() + s.size() ? ClampFileNumber(v) : 0;
    }

private:
    std::string_view text_;
};

struct SlotRule {
    int32_t kind;
    EquipSlot slot;
};
// Three tool kinds share SlotTool and four kinds share SlotItem. Book, quest item and unlisted
// kinds have no rule, so they cannot be equipped.
constexpr SlotRule kSlotRules[] = {
    {KindArmour, SlotArmour}, {KindShield, SlotShield},     {KindHelmet, SlotHelmet},
    {KindSword, SlotSword},   {KindShootingTool, SlotTool}, {KindThrowingTool, SlotTool},
    {KindItemTool, SlotTool}, {KindHealing, SlotItem},      {KindMagicItem, SlotItem},
    {KindMap, SlotItem},      {KindAmmunition, SlotItem},
};

// Only armour, shield and helmet carry a defence bonus; every other slot gets nullptr.
int32_t* DefenceBonusOf(PlayerStats& stats, EquipSlot slot) {
    switch (slot) {
    case SlotArmour:
        return &stats.equipment.armourBonus;
    case SlotShield:
        return &stats.equipment.shieldBonus;
    case SlotHelmet:
        return &stats.equipment.helmetBonus;
    default:
        return nullptr;
    }
}

} // namespace

EquipSlot SlotOfKind(int32_t kind) {
    for (const SlotRule& rule : kSlotRules)
        if (rule.kind == kind) return rule.slot;
    return SlotNone;
}

// Gold is checked before the catalogue. For example, with gold 100 and price 30, gold becomes 70
// and one copy of the catalogue record is added to the inventory.
bool BuyItem(PlayerStats& stats, const tItemmList& catalogue, uint16_t itemId, int32_t price) {
    if (price > int32_t(stats.gold)) return false;
    tItemInformation item;
    // Buying something the catalogue does not hold would take the gold for an empty record.
    if (!catalogue.FindItem(itemId)) return false;
    catalogue.FindResourceById(itemId, item);
    stats.gold = uint16_t(int32_t(stats.gold) - price);
    stats.PlayerResourceList.AddItemm(item, 1);
    return true;
}

// A name the catalogue does not hold changes nothing.
void GetItem(PlayerStats& stats, const tItemmList& catalogue, const std::string& name, int32_t amount) {
    tItemInformation item;
    if (catalogue.FindResource(name, item)) stats.PlayerResourceList.AddItemm(item, amount);
}

// A sale credits one SellPrice per call, whatever amount is removed. The item must still be in the
// inventory for any gold to be paid.
void DeleteItem(PlayerStats& stats, uint16_t itemNumber, int32_t amount, bool sell, bool removeAll) {
    if (sell) {
        if (const tItemInformation* item = stats.PlayerResourceList.FindItemNumber(itemNumber))
            // The purse holds 65535 at most: a sale never wraps it round to a handful of coins.
            stats.gold = uint16_t(std::clamp(int32_t(stats.gold) + item->SellPrice, 0, 65535));
    }
    // The amount is clamped to the int8 range and negated into a delta: 3 gives -3 and 200 gives
    // -127.
    stats.PlayerResourceList.RemoveItem(itemNumber, int8_t(-std::clamp(amount, -128, 127)), removeAll);
}

// The item is looked up in the inventory, not the catalogue, so an item not carried gives SlotNone
// and changes nothing. Equipping the item already in its slot empties the slot. For defence slots
// the old bonus is subtracted before the new one is added: swapping armour with bonus 5 for armour
// with bonus 8 raises armourDefence by 3. The sword instead recomputes attackStrength from
// strength, so bonuses never pile up.
EquipChange EquipItem(PlayerStats& stats, uint16_t itemNumber, bool flag) {
    (void)flag; // passed by the inventory screen; equipping does not depend on it
    EquipChange change;
    const tItemInformation* item = stats.PlayerResourceList.FindItemNumber(itemNumber);
    if (!item) return change;
    const EquipSlot slot = SlotOfKind(item->Kind);
    if (slot == SlotNone) return change;
    equipment_record& eq = stats.equipment;
    const bool emptying = eq.numbers[size_t(slot)] == itemNumber;
    change.slot = slot;
    change.equipped = !emptying;
    change.itemNumber = emptying ? 0 : itemNumber;
    eq.numbers[size_t(slot)] = change.itemNumber;
    eq.names[size_t(slot)] = emptying ? std::string() : item->DisplayName;
    if (int32_t* bonus = DefenceBonusOf(stats, slot)) {
        stats.armourDefence -= *bonus;
        *bonus = emptying ? 0 : item->DefenseBonus;
        stats.armourDefence += *bonus;
    } else if (slot == SlotSword) {
        stats.attackStrength = stats.strength + (emptying ? 0 : item->StrengthBonus);
    }
    // armourDefence is floored at 0.
    if (stats.armourDefence < 0) stats.armourDefence = 0;
    return change;
}

// Out-of-range slots, SlotNone included, are ignored. The slot is cleared whatever it held, and
// its bonus is taken back out of the sums.
void EquipItemRemoved(PlayerStats& stats, EquipSlot slot) {
    if (slot < 0 || slot >= SlotCount) return;
    stats.equipment.numbers[size_t(slot)] = 0;
    stats.equipment.names[size_t(slot)].clear();
    if (int32_t* bonus = DefenceBonusOf(stats, slot)) {
        stats.armourDefence -= *bonus;
        *bonus = 0;
    } else if (slot == SlotSword) {
        stats.attackStrength = stats.strength;
    }
    if (stats.armourDefence < 0) stats.armourDefence = 0;
}

bool LevelUpDue(const PlayerStats& stats) {
    // Experience must strictly exceed the threshold, so equal experience does not level, and no
    // level is gained past kLastLevel.
    return stats.experience > stats.nextLevelExperience && stats.level < kLastLevel;
}

// The level is raised first, and it stays raised even when the section is missing. The first line
// is read as a field. After that only lines starting exactly "lvl: " at column 0 are checked,
// until one matches the new level. The eight lines that follow are read in order: defence,
// strength, max hit points, max magic, spare stat, next-level experience, talk file (16 characters
// at most) and talk entry.
bool GainLevelFromText(PlayerStats& stats, std::string_view table, const TalkLookup& talk) {
    stats.level += 1;
    TableLines lines(table);
    int32_t value = lines.Value();
    while (value != stats.level) {
        if (lines.AtEnd()) {
            // Reading on would give zeros and leave the hero with no hit points.
            Logf("%s: no section for level %d", kPlayerInfoFile, int(stats.level));
            return false;
        }
        const std::string_view line = lines.Next();
        if (line.substr(0, 5) == "lvl: ") value = TableLines::ToInt(line.substr(5).substr(0, 15));
    }
    stats.defence = lines.Value();
    stats.strength = lines.Value();
    stats.maxHitPoints = lines.Value();
    stats.maxMagic = lines.Value();
    stats.spareStat = lines.Value();
    stats.nextLevelExperience = lines.Value();
    const std::string talkFile(lines.Field(16));
    const int32_t entry = lines.Value();
    // An empty name or "default" means no message, and so does text that is only whitespace.
    // messageTicks restarts at 0 so a new message is timed from its start.
    if (!talkFile.empty() && talkFile != "default" && talk) {
        const std::string text = talk(talkFile, entry);
        if (!Trim(text).empty()) {
            stats.messageText = text;
            stats.showMessage = true;
            stats.messageTicks = 0;
        }
    }
    // Hit points are refilled only when the section was found.
    stats.hitPoints = stats.maxHitPoints;
    return true;
}

bool GainLevel(PlayContext& play, PlayerStats& stats, const std::string& fileName) {
    std::span<const uint8_t> bytes;
    // Without the table the level still goes up by one, but no other statistic changes.
    if (!play.DataArchive || !play.DataArchive->Entry(fileName, bytes)) {
        Logf("%s: not in the data archive", fileName.c_str());
        stats.level += 1;
        return false;
    }
    const std::string_view table(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return GainLevelFromText(stats, table, [&play](const std::string& talkFile, int32_t entry) {
        return FetchTalkEntry(play, talkFile, entry);
    });
}

std::vector<std::string> SavedGameLines(const uint8_t* data, size_t size) {
    std::vector<std::string> lines;
    ByteReader in(data, size);
    // String records are read until the first tag of another kind or a string that fails to read;
    // the lines gathered so far are returned.
    while (ReadTag(in) == TagString) {
        std::string line;
        if (!ReadString(in, line)) break;
        lines.push_back(std::move(line));
    }
    return lines;
}

bool ParseSavedPlayer(const std::vector<std::string>& lines, SavedPlayer& out) {
    if (lines.size() < 17) return false;
    auto value = [&lines](size_t i) { return TableLines::ToInt(lines[i]); };
    out.startX = value(0);
    out.startY = value(1);
    for (size_t i = 0; i < out.equipped.size(); ++i) out.equipped[i] = uint16_t(value(7 + i));
    out.toolAmmo = value(12);
    out.experience = value(13);
    out.gold = value(14);
    out.hitPoints = value(15);
    out.level = value(16);
    return true;
}

std::vector<EquipChange> RestoreSavedPlayer(PlayerStats& stats, const SavedPlayer& saved,
                                            std::string_view table, const TalkLookup& talk) {
    stats.equipment = equipment_record{};
    // The level is set one below the saved level so that GainLevelFromText's increment lands on
    // the saved level and loads that section. The saved hit points, experience and gold then
    // override its refill.
    stats.level = saved.level - 1;
    GainLevelFromText(stats, table, talk);
    stats.hitPoints = saved.hitPoints;
    stats.experience = saved.experience;
    stats.gold = uint16_t(std::clamp<int32_t>(saved.gold, 0, kMaxGold));
    // Equipment, attack and defence are reset first so each EquipItem adds its bonus onto a clean
    // base. Equipped numbers must already be in the inventory, because EquipItem looks them up
    // there.
    stats.attackStrength = stats.strength;
    stats.armourDefence = 0;
    std::vector<EquipChange> changes;
    for (uint16_t number : saved.equipped)
        if (number != 0) changes.push_back(EquipItem(stats, number));
    if (stats.equipment.Tool() != 0) {
        if (tItemInformation* tool = stats.PlayerResourceList.FindItemNumber(stats.equipment.Tool()))
            tool->Ammo = saved.toolAmmo;
    }
    return changes;
}

bool ReadSavedGame(const std::string& path, SavedGame& out, std::string& why) {
    std::error_code error;
    // The file's size is checked before it is read, so an oversized file is never loaded. why gets
    // the reason, and CheckSavedGame's text decides success when it is empty.
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        why = "cannot be read (" + error.message() + ")";
        return false;
    }
    if (size > kMaxSavedGameBytes) {
        why = "is too large to be a saved game";
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!files::ReadAll(path, bytes)) {
        why = "cannot be read";
        return false;
    }
    why = CheckSavedGame(bytes, out);
    return why.empty();
}

// The steps run in order: clear equipment and inventory, load the whole catalogue, clear the
// variables, replay the other lines and then the giveitem lines, and finally restore the player.
// For example, with saved lines giveitem(a) then giveitem(b), b runs first and a ends up at the
// head again.
void ApplySavedGame(PlayContext& play, PlayerStats& stats, const SavedGame& game, std::vector<EquipChange>& changes) {
    stats.equipment = equipment_record{};
    stats.PlayerResourceList.ResetList();
    if (play.World) {
        tworld& world = *play.World;
        world.scriptFlag = 1;
        world.levelInfo.scriptFlag = 1;
        // The whole catalogue first, so every giveitem line finds its item wherever it was bought.
        RunLevelScriptText(play, "itemlist = \"allresources\"\n", "saved game", world.levelInfo, world.variables,
                           world.objects);
        // The saved variables replace the running game's: a flag set after the save must not survive.
        // Inserted in the order they were saved, they make the same tree, so the next save lists them alike.
        world.variables.Clear();
        // The bag is saved newest first and each giveitem puts its item first: its lines run from the last
        // up, so the bag comes back in the order it was saved.
        std::string text, bag;
        for (const std::string& line : game.scriptLines) {
            if (line.starts_with("giveitem("))
                bag.insert(0, line + "\n");
            else
                text += line + "\n";
        }
        text += bag;
        RunLevelScriptText(play, text, "saved game", world.levelInfo, world.variables, world.objects);
        world.scriptFlag = 0;
        world.levelInfo.scriptFlag = 0;
    }
    std::span<const uint8_t> table;
    // A missing table is only logged, and the player is then restored from empty text.
    if (!play.DataArchive || !play.DataArchive->Entry(kPlayerInfoFile, table))
        Logf("%s: not in the data archive", kPlayerInfoFile);
    changes = RestoreSavedPlayer(stats, game.player,
                                 std::string_view(reinterpret_cast<const char*>(table.data()), table.size()),
                                 [&play](const std::string& talkFile, int32_t entry) {
                                     return FetchTalkEntry(play, talkFile, entry);
                                 });
    // The sixth slot (the item in hand) is only in its equipitem line.
    for (const uint16_t number : game.equipLineNumbers) {
        const auto& held = stats.equipment.numbers;
        if (std::find(held.begin(), held.end(), number) != held.end()) continue;
        const tItemInformation* item = stats.PlayerResourceList.FindItemNumber(number);
        if (item && SlotOfKind(item->Kind) == SlotItem) changes.push_back(EquipItem(stats, number));
    }
}

bool LoadGame(PlayContext& play, PlayerStats& stats, const std::string& path, SavedPlayer& saved,
              std::vector<EquipChange>& changes) {
    SavedGame game;
    std::string why;
    // On a read failure the reason is logged and the stats are left as they were.
    if (!ReadSavedGame(path, game, why)) {
        Logf("%s: saved game %s", path.c_str(), why.c_str());
        return false;
    }
    ApplySavedGame(play, stats, game, changes);
    saved = game.player;
    return true;
}

// The box is drawn at (155,18), and an empty box sprite counts as 330 by 36. With that size the
// text wraps between x 163 and 469 and is clipped to x 158 to 482 and y 21 to 51.
void DrawStatusMessage(PlayContext& play, const std::string& text, const TSprite& box) {
    // The box's frame is three pixels deep, with a gem at its right end: the text wraps inside them.
    constexpr int kBoxX = 155, kBoxY = 18, kFrame = 3, kLeftMargin = 8, kTopMargin = 4, kRightMargin = 16;
    constexpr int kDefaultWidth = 330, kDefaultHeight = 36;
    TSprite& back = play.BackSprite;
    DrawSprite(back, kBoxX, kBoxY, box, false, BlitSourceKey);
    const int width = box.Empty() ? kDefaultWidth : box.Width;
    const int height = box.Empty() ? kDefaultHeight : box.Height;
    const ClipRect clip{kBoxX + kFrame, kBoxY + kFrame, kBoxX + width - kFrame, kBoxY + height - kFrame};
    DrawWrapped(text, kBoxX + kLeftMargin, kBoxY + kTopMargin, kBoxX + width - kRightMargin, clip.bottom,
                clip, play.DisplayFont, back);
}

// Everything is drawn at fixed screen positions. The tool panel appears only while a tool is
// equipped, and its ammo shows 0 when the tool is no longer in the inventory. The message box is
// drawn last, so it lies on top.
void DrawStatus(PlayContext& play, const PlayerStats& stats) {
    TSprite& back = play.BackSprite;
    const ClipRect clip{0, 0, back.Width, back.Height};
    char text[32];
    DrawSprite(back, 10, 10, stats.images.hpointsImage, false, BlitSourceKey);
    std::snprintf(text, sizeof text, "%d/%d", int(stats.hitPoints), int(stats.maxHitPoints));
    DrawString(text, 70, 8, clip, play.GameFont, back);
    std::snprintf(text, sizeof text, "%d/%d", int(stats.magic), int(stats.maxMagic));
    DrawString(text, 70, 31, clip, play.GameFont, back);
    DrawSprite(back, 500, 10, stats.images.goldImage, false, BlitSourceKey);
    std::snprintf(text, sizeof text, "%d", int(stats.gold));
    DrawString(text, 580, 10, clip, play.GameFont, back);
    if (stats.equipment.Tool() != 0) {
        DrawSprite(back, 10, 68, stats.images.toolImage, false, BlitSourceKey);
        DrawSprite(back, 11, 70, stats.images.toolIcon, false, BlitSourceKey);
        const tItemInformation* tool = stats.PlayerResourceList.FindItemNumber(stats.equipment.Tool());
        std::snprintf(text, sizeof text, "%d", tool ? int(tool->Ammo) : 0);
        DrawString(text, 70, 71, clip, play.GameFont, back);
    }
    if (stats.showMessage) DrawStatusMessage(play, stats.messageText, stats.images.boxImage);
}

// An empty IconFile returns an empty sprite without a log line. Otherwise "art16\\<IconFile>.VSP"
// is resolved under dataDir, and on failure the problem is logged and the sprite is returned as
// the loader left it.
TSprite LoadItemIcon(PlayContext& play, const tItemInformation& item) {
    TSprite icon;
    if (item.IconFile.empty()) return icon;
    const std::string path = files::Resolve(play.dataDir, "art16\\" + item.IconFile + ".VSP");
    if (path.empty() || !LoadVspImage(path, icon, false))
        Logf("art16\\%s.VSP: item icon not found", item.IconFile.c_str());
    return icon;
}

} // namespace kov
