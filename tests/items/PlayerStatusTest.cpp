// The hero's progress: equipping, buying and selling, levels from the level table, restoring a save.
#include "items/PlayerStatus.h"
#include "platform/Log.h"
#include "writers/SaveWriter.h"

#include <gtest/gtest.h>

namespace kov {
namespace {

tItemInformation Item(const std::string& key, int32_t id, int32_t kind, int32_t strength = 0,
                      int32_t defence = 0) {
    tItemInformation item;
    item.ResourceName = key;
    item.DisplayName = "The " + key;
    item.ID = id;
    item.Kind = kind;
    item.StrengthBonus = strength;
    item.DefenseBonus = defence;
    // Prices follow the number: an item with ID 2 costs 20 and sells for 6, the gold the trade
    // test expects.
    item.BuyPrice = 10 * id;
    item.SellPrice = 3 * id;
    return item;
}

// One item of every kind, numbered after its kind.
PlayerStats Outfitted() {
    PlayerStats stats;
    stats.strength = 5;
    stats.attackStrength = 5;
    // Kinds 20 to 33 each get an item whose ID equals its kind, with strength bonus kind minus 19
    // and defence bonus kind minus 10: kind 28 gives +9 strength and +18 defence. The extra armour
    // with ID 40 adds only +3 defence.
    for (int32_t kind = 20; kind <= 33; ++kind) {
        tItemInformation item = Item("k" + std::to_string(kind), kind, kind, kind - 19, kind - 10);
        stats.PlayerResourceList.AddItemm(item, 1);
    }
    tItemInformation second = Item("armour2", 40, KindArmour, 0, 3);
    stats.PlayerResourceList.AddItemm(second, 1);
    return stats;
}

TEST(EquipItem, EveryKindFillsItsSlotAndEquippingTwiceEmptiesIt) {
    struct Case {
        int32_t kind;
        EquipSlot slot;
    };
    // Kinds 21, 25 and 32 fill no slot; several kinds share the item or tool slot.
    const Case cases[] = {
        {20, SlotArmour}, {21, SlotNone}, {22, SlotItem}, {23, SlotItem},   {24, SlotShield},
        {25, SlotNone},   {26, SlotTool}, {27, SlotTool}, {28, SlotSword},  {29, SlotItem},
        {30, SlotItem},   {31, SlotTool}, {32, SlotNone}, {33, SlotHelmet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        PlayerStats stats = Outfitted();
        const EquipChange on = EquipItem(stats, uint16_t(c.kind));
        EXPECT_EQ(on.slot, c.slot);
        if (c.slot == SlotNone) {
            // An item that fills no slot leaves every slot number at zero.
            EXPECT_EQ(stats.equipment.numbers, (std::array<uint16_t, SlotCount>{}));
            continue;
        }
        EXPECT_TRUE(on.equipped);
        EXPECT_EQ(stats.equipment.numbers[size_t(c.slot)], c.kind);
        EXPECT_EQ(stats.equipment.names[size_t(c.slot)], "The k" + std::to_string(c.kind));
        const bool defends = c.slot == SlotArmour || c.slot == SlotShield || c.slot == SlotHelmet;
        // Defence counts only for armour, shield and helmet, and only swords raise attack: kind 28
        // gives 5 + 9 = 14.
        EXPECT_EQ(stats.armourDefence, defends ? c.kind - 10 : 0);
        EXPECT_EQ(stats.attackStrength, c.slot == SlotSword ? 5 + c.kind - 19 : 5);
        // Equipping the same item again takes it off and restores defence and attack.
        const EquipChange off = EquipItem(stats, uint16_t(c.kind));
        EXPECT_EQ(off.slot, c.slot);
        EXPECT_FALSE(off.equipped);
        EXPECT_EQ(stats.equipment.numbers[size_t(c.slot)], 0);
        EXPECT_EQ(stats.equipment.names[size_t(c.slot)], "");
        EXPECT_EQ(stats.armourDefence, 0);
        EXPECT_EQ(stats.attackStrength, 5);
    }
}

TEST(EquipItem, BonusesAddUpAndSwapWithinASlot) {
    PlayerStats stats = Outfitted();
    EquipItem(stats, KindArmour); // +10
    EquipItem(stats, KindShield); // +14
    EquipItem(stats, KindHelmet); // +23
    // 10 + 14 + 23 = 47.
    EXPECT_EQ(stats.armourDefence, 47);
    EquipItem(stats, 40); // the other armour replaces the first: +3 instead of +10
    EXPECT_EQ(stats.equipment.Armour(), 40);
    // 47 - 10 + 3 = 40.
    EXPECT_EQ(stats.armourDefence, 40);
    // An item that is not in the inventory changes nothing.
    EXPECT_EQ(EquipItem(stats, 99).slot, SlotNone);
    EXPECT_EQ(stats.armourDefence, 40);
}

TEST(EquipItem, DefenceNeverStaysNegative) {
    PlayerStats stats = Outfitted();
    EquipItem(stats, KindArmour);
    stats.armourDefence = 2; // lowered elsewhere (a restore sets it to 0 before equipping)
    // Taking the armour off subtracts 10 from 2, which would give -8; the result is held at 0.
    EquipItem(stats, KindArmour);
    EXPECT_EQ(stats.armourDefence, 0);
}

TEST(Trade, BuyGetAndDelete) {
    tItemmList catalogue;
    tItemInformation sword = Item("sword1", 1, KindSword), potion = Item("potion", 2, KindHealing);
    catalogue.AddItemm(sword, 0);
    catalogue.AddItemm(potion, 0);
    struct BuyCase {
        int gold;
        uint16_t id;
        int price;
        bool bought;
        int goldAfter;
    };
    // The price passed in is what gets charged, not a catalogue price: 50 gold buys at 50 and
    // leaves 0, 49 is too little, ID 7 is not in the catalogue, and a price of 0 with no gold
    // succeeds.
    const BuyCase buys[] = {
        {50, 1, 50, true, 0},
        {49, 1, 50, false, 49},
        {50, 7, 10, false, 50},
        {0, 2, 0, true, 0},
    };
    for (const BuyCase& c : buys) {
        SCOPED_TRACE(c.id);
        PlayerStats stats;
        stats.gold = uint16_t(c.gold);
        EXPECT_EQ(BuyItem(stats, catalogue, c.id, c.price), c.bought);
        EXPECT_EQ(stats.gold, c.goldAfter);
        EXPECT_EQ(stats.PlayerResourceList.Count(), c.bought ? 1 : 0);
        if (c.bought) {
            EXPECT_EQ(stats.PlayerResourceList.GetNode(0)->ID, c.id);
            EXPECT_EQ(stats.PlayerResourceList.GetNode(0)->Quantity, 1);
        }
    }
    PlayerStats stats;
    // The key matches regardless of case; an unknown key adds nothing.
    GetItem(stats, catalogue, "POTION", 3);
    GetItem(stats, catalogue, "nothing", 3);
    ASSERT_EQ(stats.PlayerResourceList.Count(), 1);
    EXPECT_EQ(stats.PlayerResourceList.GetNode(0)->Quantity, 3);
    // With the fourth argument true, one potion is sold for SellPrice 3 * 2 = 6 gold and the
    // quantity drops from 3 to 2.
    DeleteItem(stats, 2, 1, true, false);
    EXPECT_EQ(stats.gold, 6);
    EXPECT_EQ(stats.PlayerResourceList.GetNode(0)->Quantity, 2);
    // With the fifth argument true the whole entry goes, although only one was asked for, and no
    // gold is paid.
    DeleteItem(stats, 2, 1, false, true);
    EXPECT_EQ(stats.gold, 6);
    EXPECT_EQ(stats.PlayerResourceList.Count(), 0);
}

// A small level table: sections 1 to 3; level 2 has a message, level 3 says "default".
const char* kTable =
    "lvl: 1\n"
    "defence: 1\nstrength: 2\nhp: 30\nmp: 4\nspare: 5\nnext: 100\ntalk: default\nentry: 0\n"
    "lvl: 2\r\n"
    "defence: 3\r\nstrength: 4\r\nhp: 40\r\nmp: 6\r\nspare: 7\r\nnext: 250\r\ntalk: levels\r\nentry: 2\r\n"
    "lvl: 3\n"
    "  defence: 5  \nstrength: x9\nhp: 50\nmp: 8\nspare: 9\nnext: 1234567890123456789\ntalk: default\nentry: "
    "0\n";

std::string Talk(const std::string& file, int32_t entry) {
    // Only the pair ("levels", 2) gives any text, so only the level 2 section can show a message.
    return file == "levels" && entry == 2 ? "You feel stronger!" : "";
}

TEST(GainLevel, ReadsTheSectionOfTheNextLevel) {
    struct Case {
        int32_t from;
        int32_t defence, strength, maxHp, maxMagic, spare, next;
        bool message;
    };
    // From level N the section "lvl: N+1" is read; the level 2 section uses CRLF line ends and
    // level 3 pads the defence value with spaces, and both parse the same as plain lines.
    const Case cases[] = {
        {0, 1, 2, 30, 4, 5, 100, false},
        {1, 3, 4, 40, 6, 7, 250, true},
        {2, 5, 0, 50, 8, 9, 0, false}, // "x9" and an oversized number read as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        PlayerStats stats;
        stats.level = c.from;
        stats.hitPoints = 1;
        ASSERT_TRUE(GainLevelFromText(stats, kTable, Talk));
        EXPECT_EQ(stats.level, c.from + 1);
        EXPECT_EQ(stats.defence, c.defence);
        EXPECT_EQ(stats.strength, c.strength);
        EXPECT_EQ(stats.maxHitPoints, c.maxHp);
        // Gaining a level sets hit points to the new maximum, up from 1.
        EXPECT_EQ(stats.hitPoints, c.maxHp);
        EXPECT_EQ(stats.maxMagic, c.maxMagic);
        EXPECT_EQ(stats.spareStat, c.spare);
        EXPECT_EQ(stats.nextLevelExperience, c.next);
        EXPECT_EQ(stats.showMessage, c.message);
        EXPECT_EQ(stats.messageText, c.message ? "You feel stronger!" : "");
    }
}

TEST(GainLevel, AMissingSectionKeepsTheNumbersAndSaysSo) {
    std::vector<std::string> log;
    SetLogSink([&log](const std::string& line) { log.push_back(line); });
    PlayerStats stats;
    stats.level = 3;
    stats.maxHitPoints = stats.hitPoints = 50;
    // There is no "lvl: 4" section: the call returns false and logs one line, yet the level still
    // rises to 4 while hit points stay at 50.
    EXPECT_FALSE(GainLevelFromText(stats, kTable, Talk));
    SetLogSink({});
    EXPECT_EQ(stats.level, 4);
    EXPECT_EQ(stats.hitPoints, 50);
    EXPECT_EQ(log.size(), 1u);
}

TEST(GainLevel, TheLastLevelIsThirteen) {
    struct Case {
        int32_t level, experience, next;
        bool due;
    };
    // A level is due only when experience exceeds the target (101 over 100 is due, 100 is not) and
    // the level is below 13; at 13 no amount of experience makes one due.
    const Case cases[] = {
        {12, 101, 100, true},
        {12, 100, 100, false},
        {13, 5000, 100, false},
        {1, 0, 100, false},
    };
    for (const Case& c : cases) {
        PlayerStats stats;
        stats.level = c.level;
        stats.experience = c.experience;
        stats.nextLevelExperience = c.next;
        EXPECT_EQ(LevelUpDue(stats), c.due) << c.level << " " << c.experience;
    }
}

TEST(SavedGame, RestoresTheLevelsNumbersThenTheSavedValues) {
    writers::SavedGameSource source;
    source.x = 320;
    source.y = -64;
    // Three entries are nonzero, and the restore reports three changes, the third being the
    // shooting tool in the tool slot.
    source.equipped = {KindArmour, KindSword, 0, 0, KindShootingTool};
    source.toolAmmo = 17;
    source.experience = 180;
    source.gold = 65535;
    source.hitPoints = 12;
    source.level = 2;
    source.variables = {"door1 = 1"};
    source.inventory = {"giveitem(k20,1)"};
    source.equipLines = {"equipitem(The k28,28)"};
    const std::vector<uint8_t> bytes = writers::WriteSavedGame(source);
    const std::vector<std::string> lines = SavedGameLines(bytes.data(), bytes.size());
    // This source writes 20 lines.
    ASSERT_EQ(lines.size(), 20u);
    SavedPlayer saved;
    ASSERT_TRUE(ParseSavedPlayer(lines, saved));
    EXPECT_EQ(saved.startX, 320);
    EXPECT_EQ(saved.startY, -64);
    EXPECT_EQ(saved.gold, 65535);

    // The stats start with a helmet equipped and a defence of 99; the restore must discard both.
    PlayerStats stats = Outfitted();
    stats.armourDefence = 99;
    stats.equipment.numbers[SlotHelmet] = KindHelmet;
    // The restore gains levels from the table up to the saved level 2 (max hit points 40), then
    // overwrites hit points, experience and gold with the saved values, and then re-equips.
    const std::vector<EquipChange> changes = RestoreSavedPlayer(stats, saved, kTable, Talk);
    EXPECT_EQ(stats.level, 2);
    EXPECT_EQ(stats.maxHitPoints, 40);
    EXPECT_EQ(stats.hitPoints, 12);
    EXPECT_EQ(stats.experience, 180);
    EXPECT_EQ(stats.gold, 65535);
    EXPECT_EQ(stats.equipment.Helmet(), 0); // the old equipment is gone
    EXPECT_EQ(stats.equipment.Armour(), KindArmour);
    // Only the armour k20 defends, +10, since the helmet was dropped and defence was reset.
    EXPECT_EQ(stats.armourDefence, 10);
    // Level 2 strength 4 plus the sword's +9.
    EXPECT_EQ(stats.attackStrength, 4 + 9);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[2].slot, SlotTool);
    // The saved tool ammunition is stored on the inventory entry of the equipped shooting tool.
    EXPECT_EQ(stats.PlayerResourceList.FindItemNumber(KindShootingTool)->Ammo, 17);
}

TEST(SavedGame, ShortOrBrokenStreamsAreRefused) {
    writers::SavedGameSource source;
    std::vector<uint8_t> bytes = writers::WriteSavedGame(source);
    SavedPlayer saved;
    // Streams cut to 0 bytes, 5 bytes and one byte short are all refused, while the full stream
    // parses.
    for (size_t cut : {size_t(0), size_t(5), bytes.size() - 1}) {
        const std::vector<std::string> lines = SavedGameLines(bytes.data(), cut);
        EXPECT_FALSE(ParseSavedPlayer(lines, saved)) << cut;
    }
    EXPECT_TRUE(ParseSavedPlayer(SavedGameLines(bytes.data(), bytes.size()), saved));
}

} // namespace
} // namespace kov
