// The hero's progress: statistics, equipment, inventory and the status display's state. The hero
// (tPlayer) embeds one PlayerStats; the operations on it live in items/PlayerStatus.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/Surface.h"
#include "items/ItemCatalogue.h"

namespace kov {

// Slots of the equipment record, in its order.
enum EquipSlot : int {
    SlotArmour = 0,
    SlotSword,
    SlotShield,
    SlotHelmet,
    SlotTool,
    SlotItem,
    SlotCount,
    SlotNone = -1
};

// The equipped items: numbers (0 = empty), defence bonuses of the armour, shield and helmet, and names.
struct equipment_record {
    std::array<uint16_t, SlotCount> numbers{}; // armour, sword, shield, helmet, tool, item
    int32_t armourBonus = 0;
    int32_t shieldBonus = 0;
    int32_t helmetBonus = 0;
    std::array<std::string, SlotCount> names{};

    uint16_t Armour() const { return numbers[SlotArmour]; }
    uint16_t Sword() const { return numbers[SlotSword]; }
    uint16_t Shield() const { return numbers[SlotShield]; }
    uint16_t Helmet() const { return numbers[SlotHelmet]; }
    uint16_t Tool() const { return numbers[SlotTool]; }
    uint16_t Item() const { return numbers[SlotItem]; }
};

// The images of the status display ("box01", "gameover", "gold", "hpoints", "tool01", the tool's icon).
struct StatusImages {
    TSprite boxImage;
    TSprite gameOverImage;
    TSprite goldImage;
    TSprite hpointsImage;
    TSprite toolImage;
    TSprite toolIcon;
};

struct PlayerStats {
    int32_t experience = 0;
    int32_t defence = 0;
    int32_t strength = 0;
    int32_t maxMagic = 0;
    int32_t maxHitPoints = 0;
    int32_t nextLevelExperience = 0;
    int32_t attackStrength = 0;
    int32_t level = 0;
    int32_t spareStat = 0;
    int32_t hitPoints = 0;
    int32_t armourDefence = 0;
    uint16_t gold = 0;
    uint16_t magic = 0;

    equipment_record equipment;
    tItemmList PlayerResourceList; // the inventory

    // Status message shown in the box at the top of the screen.
    uint8_t messageTicks = 0;
    bool showMessage = false;
    std::string messageText;

    StatusImages images;
};

// Implemented by the hero so that item commands of level scripts (giveitem, loseitem, ifhaveitem) reach
// its inventory without knowing the hero's class.
class PlayerStatsOwner {
public:
    virtual ~PlayerStatsOwner() = default;
    virtual PlayerStats& Stats() = 0;
};

// What EquipItem changed, so the hero can rebuild the action that belongs to the slot
// (the sword's attack, the tool's action, the current item's action).
struct EquipChange {
    EquipSlot slot = SlotNone; // SlotNone: nothing changed (unknown item or a kind that cannot be equipped)
    bool equipped = false;     // false: the slot was emptied (the same item equipped twice)
    uint16_t itemNumber = 0;   // the item now in the slot (0 when emptied)
};

} // namespace kov
