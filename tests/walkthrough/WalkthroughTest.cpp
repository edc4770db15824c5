// The demo quest played from the start like a player: through the title and the main menu into a new
// game, then leg by leg along the quest's road, with the recorded input of tests/walkthrough/legs/.
//
// Each leg is one input script (docs/input-scripts.md) whose times count from the leg's start, with a line
// "# ends N" giving its length in ms. The legs are replayed one after another in a single headless run;
// when a leg ends the hero must stand in its level and place with every milestone so far reached, and
// still so 3 s later (the next leg starts after those 3 s).
//
// Re-recording a leg (say leg 5, after its level changed):
//   tests/walkthrough/legs.sh join 5 > /tmp/before.txt      # legs 1-4; the last line says when leg 5 starts
//   build/kovrant --play --input /tmp/before.txt --record /tmp/rec.txt
//       (the replay walks legs 1-4 in the window; once it has run past that start time, play leg 5 with
//       the keyboard, then quit)
//   tests/walkthrough/legs.sh cut START /tmp/rec.txt > tests/walkthrough/legs/05-....txt
//   then add "# ends N" (a little after the last event) and a comment saying what the leg does.
// The window's replay runs on the real clock: it follows the headless one only while the game keeps its
// pace. Under Xvfb, OpenGL drawn in software does not: there, run it with SDL_RENDER_DRIVER=software and
// --scale 1 (with --run-ms N --screenshot end.png to look at the place a leg ends).
// Legs after it usually still fit, since each starts from the place the table below requires. A new leg
// is a new file (the names keep the order) and a new row of kLegs. legs.sh numbers the files in name
// order (03a-the-shop.txt is the fourth). A fight is timed to its monsters, whose moves draw on the
// game's one random generator (seed 1234 here) from New Game on: a leg inserted before a fight changes
// them, and the fight's leg is then recorded again (the shop's leg did so to the slime of leg 05).
#include "actors/Player.h"
#include "gui/TextDisplays.h"
#include "items/ItemServices.h"
#include "shell/MainLoop.h"
#include "shell/screens/Screens.h"
#include "support/GameHarness.h"
#include "world/Script.h"
#include "world/TileMap.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace kov {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kHoldMs = 3000; // between a leg's end and the next leg's start

// What the player has seen so far: every mode the game passed through between steps, and every text a
// display showed (displays are modal, so they are watched from their own frames).
struct Journal {
    std::set<std::string> modes;
    std::vector<std::pair<TextDisplayKind, std::string>> displays;
    int32_t goldAtLegStart = 0; // the hero's gold when the current leg began

    bool Shown(TextDisplayKind kind, const std::string& text) const {
        return std::find(displays.begin(), displays.end(), std::make_pair(kind, text)) != displays.end();
    }
};

// ---- milestones: facts of the game state that, once reached, stay true for the rest of the quest

using Milestone = ::testing::AssertionResult (*)(Game&, const Journal&);

bool Holds(Game& game, const char* condition) {
    return game.World && script::ConditionHolds(condition, game.World->variables);
}

bool Carries(Game& game, int32_t itemNumber) {
    const tPlayer* hero = FindHero(game);
    if (!hero) return false;
    for (const tItemInformation& item : hero->stats.PlayerResourceList)
        if (item.ID == itemNumber && item.Quantity > 0) return true;
    return false;
}

::testing::AssertionResult TheElderGaveLeave(Game& game, const Journal& journal) {
    if (!Holds(game, "metelder = true"))
        return ::testing::AssertionFailure() << "the elder has not answered (metelder is not true)";
    // What he says to a new face, whole, in the reader.
    const std::string words = ReadTalkEntry(game, "town", 4);
    if (words.empty()) return ::testing::AssertionFailure() << "no town.talk entry 4 in the data";
    if (!journal.Shown(TextDisplayKind::Scroll, words))
        return ::testing::AssertionFailure() << "the elder's words never reached the reader: " << words;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult AMonsterFellToTheSword(Game& game, const Journal&) {
    const tPlayer* hero = FindHero(game);
    if (!hero) return ::testing::AssertionFailure() << "no hero";
    if (hero->stats.experience <= 0)
        return ::testing::AssertionFailure() << "no experience: no monster has fallen to his sword";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ThePortalFilmPlayed(Game&, const Journal& journal) {
    if (!journal.modes.contains("FlicMode"))
        return ::testing::AssertionFailure() << "the game never passed through the film mode";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TheSwordIsFound(Game& game, const Journal&) {
    constexpr int32_t kShortSword = 101;
    if (!Holds(game, "gotsword = true")) return ::testing::AssertionFailure() << "the tin was not opened";
    if (!Carries(game, kShortSword)) return ::testing::AssertionFailure() << "the short sword is not carried";
    return ::testing::AssertionSuccess();
}

int32_t CarriedCount(Game& game, int32_t itemNumber) {
    const tPlayer* hero = FindHero(game);
    const tItemInformation* item = hero ? hero->stats.PlayerResourceList.FindItemNumber(uint16_t(itemNumber)) : nullptr;
    return item ? int32_t(item->Quantity) : 0;
}

constexpr int32_t kRedPotion = 152;

::testing::AssertionResult TheShopkeeperWasMet(Game& game, const Journal& journal) {
    if (!Holds(game, "metshopkeeper = true"))
        return ::testing::AssertionFailure() << "the shopkeeper never greeted him (metshopkeeper is not true)";
    if (!journal.modes.contains("ShopTick"))
        return ::testing::AssertionFailure() << "the shop screen never ran";
    return ::testing::AssertionSuccess();
}

// Only on the shop's leg: the potion may be drunk and gold found later.
::testing::AssertionResult ARedPotionWasBought(Game& game, const Journal& journal) {
    const tItemmList* catalogue = ItemCatalogueOf(game);
    const tItemInformation* potion = catalogue ? catalogue->FindItemNumber(kRedPotion) : nullptr;
    if (!potion) return ::testing::AssertionFailure() << "no Red Potion in the item catalogue";
    const tPlayer* hero = FindHero(game);
    if (!hero) return ::testing::AssertionFailure() << "no hero";
    if (CarriedCount(game, kRedPotion) != 1)
        return ::testing::AssertionFailure() << CarriedCount(game, kRedPotion) << " Red Potions in the bag, not 1";
    if (int32_t(hero->stats.gold) != journal.goldAtLegStart - potion->BuyPrice)
        return ::testing::AssertionFailure() << "gold " << hero->stats.gold << " after " << journal.goldAtLegStart
                                             << " less the potion's " << potion->BuyPrice;
    return ::testing::AssertionSuccess();
}

// The crate's potions join the one from the shop, whatever was drunk before.
::testing::AssertionResult TheCratesPotionsAreTaken(Game& game, const Journal&) {
    constexpr int32_t kCratePotions = 3;
    if (!Holds(game, "cratefound = true")) return ::testing::AssertionFailure() << "the crate was not opened";
    if (CarriedCount(game, kRedPotion) < kCratePotions)
        return ::testing::AssertionFailure() << CarriedCount(game, kRedPotion) << " Red Potions in the bag";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TheSwordIsInHand(Game& game, const Journal& journal) {
    constexpr int32_t kShortSword = 101;
    const tPlayer* hero = FindHero(game);
    if (!hero || hero->stats.equipment.Sword() != kShortSword)
        return ::testing::AssertionFailure() << "the short sword is not equipped";
    if (!journal.modes.contains("InventoryTick"))
        return ::testing::AssertionFailure() << "equipped without the inventory ever opening";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TheKeyIsCarried(Game& game, const Journal&) {
    constexpr int32_t kRustyKey = 7;
    if (!Holds(game, "gotgift = true"))
        return ::testing::AssertionFailure() << "the hermit's gift was not taken";
    if (!Carries(game, kRustyKey)) return ::testing::AssertionFailure() << "the rusty key is not carried";
    return ::testing::AssertionSuccess();
}

// The tile of the current map at a cell, or -1.
int32_t TileAt(Game& game, int32_t column, int32_t row) {
    if (!game.World || !game.World->current) return -1;
    return game.World->current->GetTile(column, row);
}

::testing::AssertionResult TheFirePotsAreReady(Game& game, const Journal&) {
    constexpr int32_t kFirePots = 143;
    const tPlayer* hero = FindHero(game);
    if (!hero || hero->stats.equipment.Tool() != kFirePots)
        return ::testing::AssertionFailure() << "the fire pots are not the hero's tool";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TheCrackedWallIsBroken(Game& game, const Journal&) {
    constexpr int32_t kCrackColumn = 14, kCrackRow = 9; // cave.level
    const int32_t tile = TileAt(game, kCrackColumn, kCrackRow);
    if (tile < 0 || tile >= kTileTableSize) return ::testing::AssertionFailure() << "no cave map";
    if (game.Tiles.tiles[size_t(tile)].BreakFlag)
        return ::testing::AssertionFailure() << "the cracked wall still stands (tile " << tile << ")";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TheIronDoorIsOpen(Game& game, const Journal&) {
    constexpr int32_t kDoorColumn = 4, kDoorRow = 10; // cave.level
    for (int32_t row : {kDoorRow, kDoorRow - 1}) {
        const int32_t tile = TileAt(game, kDoorColumn, row);
        if (tile < 0 || tile >= kTileTableSize) return ::testing::AssertionFailure() << "no cave map";
        // A closed door opens into another tile; an open one opens no further.
        if (game.Tiles.tiles[size_t(tile)].UseTiles[0] != 0)
            return ::testing::AssertionFailure()
                   << "the iron door is shut (tile " << tile << " in row " << row << ")";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TheGameWasSavedAndLoaded(Game& game, const Journal& journal) {
    if (game.screens->saves.Saves() < 1) return ::testing::AssertionFailure() << "no game was saved";
    if (game.screens->loads.Loads() < 1) return ::testing::AssertionFailure() << "no saved game was loaded";
    if (!journal.modes.count("SaveTick") || !journal.modes.count("LoadTick"))
        return ::testing::AssertionFailure() << "the save and load screens never ran";
    return ::testing::AssertionSuccess();
}

struct Leg {
    const char* file;
    const char* level;                // the map he stands in when the leg ends
    int32_t left, top, right, bottom; // the rectangle his position lies in
    std::vector<Milestone> lasting;   // reached on this leg and true from then on
    std::vector<Milestone> here;      // true at this leg's end (the state of this level's map)
};

const std::vector<Leg> kLegs = {
    {"01-new-game.txt", "town", 556, 460, 564, 468, {}, {}},
    {"02-the-elder.txt", "town", 320, 290, 344, 318, {TheElderGaveLeave}, {}},
    {"03-the-sword.txt", "town", 160, 270, 192, 300, {TheSwordIsFound}, {}},
    // To the shop and back to the elder's door: a Red Potion bought with the tin's coins.
    {"03a-the-shop.txt", "town", 160, 270, 192, 300, {TheShopkeeperWasMet}, {ARedPotionWasBought}},
    {"04-north-field.txt", "northfield", 556, 670, 588, 700, {}, {}},
    {"05-the-forest-road.txt", "forest", 464, 620, 496, 680, {TheSwordIsInHand, AMonsterFellToTheSword}, {}},
    // Saved, a few steps west, loaded: back where it was saved, and the quest goes on from the loaded game.
    {"05a-a-saved-game.txt", "forest", 464, 620, 496, 680, {TheGameWasSavedAndLoaded}, {}},
    {"06-the-hollow.txt", "cave", 224, 400, 256, 432, {}, {}},
    // Behind the cracked wall: only a broken wall lets him stand here.
    {"07-the-cracked-wall.txt", "cave", 490, 190, 540, 240, {TheKeyIsCarried, TheFirePotsAreReady},
     {TheCrackedWallIsBroken}},
    // In the portal chamber: only the open door lets him stand here.
    {"08-the-iron-door.txt", "cave", 128, 150, 160, 200, {}, {TheIronDoorIsOpen}},
    {"09-the-portal.txt", "forest", 448, 134, 488, 166, {ThePortalFilmPlayed}, {}},
    {"10-to-the-castle.txt", "castlegate", 352, 720, 384, 800, {}, {}},
    // Over the courtyard to the crate by the west wall and back to the carpet.
    {"10a-the-crate.txt", "castlegate", 352, 720, 384, 800, {}, {TheCratesPotionsAreTaken}},
    // Through the gate: the throne hall, short of the throne.
    {"11-the-gate.txt", "castlegate", 336, 200, 400, 330, {}, {}},
};

fs::path LegsDir() {
    return fs::path(KOVRANT_CONTENT_DIR).parent_path() / "tests" / "walkthrough" / "legs";
}

struct LegScript {
    uint32_t ends = 0;
    std::string events; // times as in the file
};

// Reads a leg; an empty result (ends 0) when the file or its "# ends N" line is missing.
LegScript ReadLeg(const fs::path& path) {
    LegScript leg;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first, second;
        words >> first >> second;
        if (first == "#" && second == "ends")
            words >> leg.ends;
        else if (!first.empty() && std::isdigit(static_cast<unsigned char>(first[0])))
            leg.events += line + "\n";
    }
    return leg;
}

// The leg's events with their times moved by start ms.
std::string Shifted(const std::string& events, uint32_t start) {
    std::istringstream in(events);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        const size_t space = line.find(' ');
        out += std::to_string(std::stoul(line.substr(0, space)) + start) + line.substr(space) + "\n";
    }
    return out;
}

class Walkthrough : public ::testing::Test {
protected:
    // Checks the hero's level and place and every milestone reached so far; when checking fails the
    // message names the leg and the moment.
    // Runs ms of game time, noting in the journal the modes between steps.
    static void Play(test::GameHarness& harness, uint32_t ms, Journal& journal) {
        const uint32_t until = harness.Elapsed() + ms;
        while (harness.Elapsed() < until && IdleStep(harness.game())) journal.modes.insert(harness.Mode());
    }

    static void ExpectAt(test::GameHarness& harness, const Leg& leg, const std::vector<Milestone>& milestones,
                         const Journal& journal, const char* when) {
        SCOPED_TRACE(std::string(leg.file) + ", " + when);
        Game& game = harness.game();
        ASSERT_EQ(harness.Mode(), "PlayMode");
        ASSERT_NE(game.World, nullptr);
        ASSERT_NE(game.World->current, nullptr);
        EXPECT_EQ(game.World->current->info.map, leg.level);
        const tPlayer* hero = FindHero(game);
        ASSERT_NE(hero, nullptr);
        EXPECT_TRUE(hero->x >= leg.left && hero->x <= leg.right && hero->y >= leg.top &&
                    hero->y <= leg.bottom)
            << "the hero stands at " << hero->x << "," << hero->y << ", not in " << leg.left << "," << leg.top
            << " - " << leg.right << "," << leg.bottom;
        EXPECT_GT(hero->stats.hitPoints, 0);
        for (Milestone milestone : milestones) EXPECT_TRUE(milestone(game, journal));
    }
};

TEST_F(Walkthrough, EveryLegFileIsInTheTableInOrder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(LegsDir()))
        if (entry.path().extension() == ".txt") files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    std::vector<std::string> table;
    for (const Leg& leg : kLegs) table.push_back(leg.file);
    EXPECT_EQ(files, table);
}

TEST_F(Walkthrough, TheQuestFromNewGameLegByLeg) {
    std::string script = "# seed 1234\n";
    std::vector<uint32_t> ends;
    uint32_t start = 0;
    for (const Leg& leg : kLegs) {
        const LegScript read = ReadLeg(LegsDir() / leg.file);
        ASSERT_GT(read.ends, 0u) << leg.file << ": missing, or without its \"# ends N\" line";
        script += Shifted(read.events, start);
        ends.push_back(start + read.ends);
        start += read.ends + kHoldMs;
    }
    test::GameHarness harness(script);
    ASSERT_NE(harness.game().Displays, nullptr);
    Journal journal;
    harness.game().Displays->OnFrame = [&journal](const TextDisplays& display) {
        const auto shown = std::make_pair(display.Kind(), display.Text());
        if (journal.displays.empty() || journal.displays.back() != shown) journal.displays.push_back(shown);
    };
    std::vector<Milestone> milestones;
    for (size_t i = 0; i < kLegs.size(); ++i) {
        const Leg& leg = kLegs[i];
        const tPlayer* hero = FindHero(harness.game());
        journal.goldAtLegStart = hero ? int32_t(hero->stats.gold) : 0;
        Play(harness, ends[i] - std::min(ends[i], harness.Elapsed()), journal);
        for (Milestone milestone : leg.lasting) milestones.push_back(milestone);
        std::vector<Milestone> checks = milestones;
        checks.insert(checks.end(), leg.here.begin(), leg.here.end());
        ExpectAt(harness, leg, checks, journal, "when the leg ends");
        if (HasFatalFailure() || HasFailure()) return; // the next legs start from here
        Play(harness, kHoldMs, journal);
        ExpectAt(harness, leg, checks, journal, "3 s later");
        if (HasFatalFailure() || HasFailure()) return;
    }
}

} // namespace
} // namespace kov
