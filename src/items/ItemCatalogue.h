// Item records and item lists: the catalogue of the current level and the hero's inventory.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Surface.h"

namespace kov {

// Item kinds (the Kind field) and the equipment slot each one fills.
enum ItemKind : int32_t {
    KindArmour = 20,
    KindBook = 21,    // read: its text in the dialogue display
    KindHealing = 22, // drunk or eaten: hit points back
    KindMagicItem = 23,
    KindShield = 24,
    KindQuestItem = 25,
    KindShootingTool = 26,
    KindThrowingTool = 27,
    KindSword = 28,
    KindMap = 29,        // opens the map display
    KindAmmunition = 30, // refills the tool it names
    KindItemTool = 31,
    KindUnlisted = 32,
    KindHelmet = 33,
};

struct PointI {
    int32_t x = 0;
    int32_t y = 0;
};

// One item: read from its item file, copied into lists by value.
struct tItemInformation {
    std::string SpriteFileA;
    std::string SpriteFileB;
    std::string FileNameA;
    std::string DisplayName;
    std::string TextA;
    std::string TextB;
    std::string IconFile;
    std::string MapSpriteFile;
    std::string SpriteFileC;
    std::string TextC;
    std::string ResourceName;
    std::string SpriteFileD;
    std::string FileNameB;
    std::string InfoFile;
    std::array<PointI, 4> HeldOffset{};
    std::array<PointI, 4> StrikePoint{};
    std::array<PointI, 4> DirOffset{};
    int32_t RunValueA = 0;
    int32_t RunValueB = 0;
    int32_t MapX = 0;
    int32_t MapY = 0;
    int32_t ValueA = 0;
    int32_t ValueB = 0;
    int32_t ValueC = 0;
    int32_t Kind = 0;
    int32_t ValueD = 0;
    int32_t ValueE = 0;
    int32_t FrameCount = 0;
    int32_t StrengthBonus = 0;
    int32_t BuyPrice = 0;
    int32_t SellPrice = 0;
    int32_t Quantity = 0;
    int32_t Ammo = 0;
    int32_t DefenseBonus = 0;
    int32_t ID = 0;
    uint8_t ByteA = 0;
    std::array<uint8_t, 24> FrameSequence{};
    uint16_t WordA = 0;
    uint16_t WordB = 0;
    std::array<TSprite, 8> Images{};
    std::array<PointI, 24> FrameOffset{};
    bool FlagA = false;
    bool FlagD = false;
    bool FlagE = false;
    bool NoTrade = false;
    bool FlagB = false;
    bool FlagC = false;
    bool HasSpriteFileC = false;
};

// Signature at the start of every item file.
inline constexpr char kItemFileMagic[] = "itemfile";
inline constexpr uint8_t kItemFileVersion = 16;

// Parses one item file held in memory. False (and one log line naming fileName) when the signature is
// wrong; fields whose tag does not match stay zero. A truncated file keeps what was read before the end.
bool ReadItemFile(const uint8_t* data, size_t size, const std::string& fileName, tItemInformation& out);

// "C:\\a\\b.vsp" -> "b"; "b" stays "b".
std::string ItemBaseName(const std::string& path);
// "C:\\a\\b.vsp" -> "b.vsp".
std::string ItemFileName(const std::string& path);

// A list of item records, most recently added first. Records are owned by value.
class tItemmList {
public:
    // Item files the last LoadList found but could not read (the player is told about them).
    std::vector<std::string> DamagedFiles;

    // Node access: the record at index (0 = head), or nullptr.
    tItemInformation* GetNode(int index);
    const tItemInformation* GetNode(int index) const;
    int Count() const { return int(items_.size()); }

    void AddItemm(tItemInformation& record, int32_t count);
    bool FindResource(const std::string& key, tItemInformation& out) const;
    void FindResourceById(uint16_t id, tItemInformation& out) const;
    tItemInformation* FindItemNumber(uint16_t id);
    const tItemInformation* FindItemNumber(uint16_t id) const;
    bool FindItem(uint16_t id) const { return FindItemNumber(id) != nullptr; }
    // Returns whether the item is still in the list afterwards (true also when it never was).
    bool RemoveItem(uint16_t id, int8_t delta, bool removeAll);
    void AddAmmo(uint16_t id, int8_t delta);
    void ChangeAmmo(uint16_t id, int8_t value);
    void ChangeNode(const tItemInformation& record);

    // Reads the list file (a name under the data folder dataDir) and loads "Items\\" + each line.
    // Answers how many item files loaded; a missing list or item file is logged and skipped.
    int LoadList(const std::string& dataDir, const std::string& listFile);
    // Loads one item file under dataDir and adds its record with count 0; false when missing or unreadable.
    bool LoadItem(const std::string& dataDir, const std::string& itemFile);
    void ResetList() { items_.clear(); }

    // The "giveitem(name,quantity)" lines a saved game replays, head first. Sets DisplayName to the key name.
    std::vector<std::string> SaveLines();
    // Appends those lines to a saved game as string records.
    void Save_to_File(std::vector<uint8_t>& saveFile);

    std::vector<tItemInformation>::iterator begin() { return items_.begin(); }
    std::vector<tItemInformation>::iterator end() { return items_.end(); }
    std::vector<tItemInformation>::const_iterator begin() const { return items_.begin(); }
    std::vector<tItemInformation>::const_iterator end() const { return items_.end(); }

private:
    int IndexOfKey(const std::string& key) const;
    int IndexOfId(uint16_t id) const;

    std::vector<tItemInformation> items_; // index 0 is the head
};

} // namespace kov
