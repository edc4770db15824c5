// The game's item content: built by the items step into a fresh folder and loaded back by the game's readers.
#include "io/Stuff.h"
#include "items/ItemCatalogue.h"
#include "items/PlayerStatus.h"
#include "pipeline/ItemArt.h"
#include "pipeline/ItemsContent.h"
#include "pipeline/Pipeline.h"
#include "platform/Files.h"
#include "render/Images.h"
#include "support/Process.h"
#include "writers/ItemWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <unistd.h>

namespace kov {
namespace {

namespace fs = std::filesystem;

class BuiltItems : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id in the folder name keeps two runs of this binary on one machine from
        // sharing output, and remove_all first clears anything left by an earlier run that had the
        // same id.
        dir_ = new fs::path(fs::temp_directory_path() / ("kov-item-content-" + std::to_string(::getpid())));
        fs::remove_all(*dir_);
        fs::create_directories(*dir_);
        // The context is given the content source folder to read from and the fresh folder to
        // write to; the tests later load the built lists from that folder.
        context_ = new pipeline::BuildContext(KOVRANT_CONTENT_DIR, *dir_);
        // Only the step named "items" runs, so every test in this suite can rely only on what that
        // one step writes to disk or collects into the context's archives.
        for (const pipeline::BuildStep& step : pipeline::BuildSteps())
            if (std::string(step.name) == "items") step.run(*context_);
    }
    // The output folder is removed while dir_ is still alive; dir_ is deleted last because
    // remove_all needs it.
    static void TearDownTestSuite() {
        fs::remove_all(*dir_);
        delete context_;
        delete dir_;
    }
    // Looks an entry up in one of the archives the build context collected and returns nullptr
    // when either the archive or the entry is missing, which is why callers assert on the result
    // first. The pointer refers into the context's own map and is only good until
    // TearDownTestSuite deletes the context.
    static const std::vector<uint8_t>* Entry(const std::string& archive, const std::string& name) {
        const auto& archives = context_->Archives();
        auto a = archives.find(archive);
        if (a == archives.end()) return nullptr;
        auto e = a->second.find(name);
        return e == a->second.end() ? nullptr : &e->second;
    }
    // Both statics are heap objects shared by every test in the suite; they are null until
    // SetUpTestSuite runs.
    static fs::path* dir_;
    static pipeline::BuildContext* context_;
};
fs::path* BuiltItems::dir_ = nullptr;
pipeline::BuildContext* BuiltItems::context_ = nullptr;

TEST_F(BuiltItems, EveryListLoadsAndTheCatalogueHasWhatTheGameNeeds) {
    tItemmList all;
    // The list path uses a backslash, the form the game's readers take; LoadList returns how many
    // records it read.
    const int loaded = all.LoadList(dir_->string(), "Items\\allresources.res");
    ASSERT_GT(loaded, 0);
    // Count must equal the number LoadList reported, so a record that was counted but not kept
    // shows up here.
    EXPECT_EQ(all.Count(), loaded);
    std::map<int32_t, int> kinds;
    std::set<int32_t> ids;
    for (const tItemInformation& item : all) {
        SCOPED_TRACE(item.ResourceName);
        // The per-kind counts feed the minimums checked after the loop; set::insert returns false
        // in second for a number already seen, which flags a repeated ID.
        ++kinds[item.Kind];
        EXPECT_TRUE(ids.insert(item.ID).second) << "number used twice";
        // Every icon and map sprite the records name is there and reads back.
        TSprite icon;
        // Icons are loose files under art16, resolved inside the output folder, and each must be
        // exactly kItemIconSize wide.
        EXPECT_TRUE(
            LoadVspImage(files::Resolve(dir_->string(), "art16\\" + item.IconFile + ".VSP"), icon, false));
        EXPECT_EQ(icon.Width, pipeline::kItemIconSize);
        // Map sprites are not loose files: they are entries of the graphics archive named after
        // MapSpriteFile plus ".vsp".
        const std::vector<uint8_t>* sprite = Entry(pipeline::kGraphicsArchive, item.MapSpriteFile + ".vsp");
        ASSERT_NE(sprite, nullptr);
        std::vector<TSprite> frames;
        ByteReader reader(sprite->data(), sprite->size());
        reader.Skip(4); // the sprite set's magic
        // ReadVspFrames returns the number of frames it read, which must match the FrameCount
        // stored in the item record.
        EXPECT_EQ(ReadVspFrames(reader, item.MapSpriteFile, frames, false), item.FrameCount);
        if (item.Kind == KindAmmunition) {
            // For ammunition ValueD holds the number of the item it refills, and that number must
            // be in the combined list.
            EXPECT_TRUE(all.FindItem(uint16_t(item.ValueD))) << "refills nothing";
        }
    }
    EXPECT_GE(kinds[KindSword], 3);
    EXPECT_GE(kinds[KindArmour], 2);
    EXPECT_GE(kinds[KindShield], 2);
    EXPECT_GE(kinds[KindHelmet], 2);
    // Shooting and throwing tools are counted together, so two of either kind or one of each
    // passes.
    EXPECT_GE(kinds[KindShootingTool] + kinds[KindThrowingTool], 2);
    EXPECT_GE(kinds[KindAmmunition], 1); // ammunition
    EXPECT_GE(kinds[KindHealing], 1);    // healing and keys
    EXPECT_GE(kinds[KindMagicItem], 1);
    EXPECT_GE(kinds[KindBook], 1); // the book
    EXPECT_GE(kinds[KindMap], 1);  // the map
    tItemInformation candle;
    EXPECT_TRUE(all.FindResource("candle", candle));

    // Each partial list must load at least one record, and every record in it must also be found
    // by ID in the combined list.
    for (const char* list : {"Items\\townitems.res", "Items\\castleitems.res", "Items\\fielditems.res"}) {
        SCOPED_TRACE(list);
        tItemmList part;
        EXPECT_GT(part.LoadList(dir_->string(), list), 0);
        for (const tItemInformation& item : part) EXPECT_TRUE(all.FindItem(uint16_t(item.ID)));
    }
}

// The level scripts name item lists and items by key: each must be part of the built content.
TEST_F(BuiltItems, EveryListAndItemTheLevelsNameExists) {
    // Level scripts are read from the content sources, not from the build output, and the test is
    // skipped when that folder is absent.
    const fs::path levels = fs::path(KOVRANT_CONTENT_DIR) / "levels";
    if (!fs::exists(levels)) GTEST_SKIP() << "no level sources";
    tItemmList all;
    all.LoadList(dir_->string(), "Items\\allresources.res");
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(levels)) {
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            const size_t list = line.find("itemlist = ");
            // A line counts as a list name only if it has no ';' anywhere in it.
            if (list != std::string::npos && line.find(';') == std::string::npos) {
                // The name is the rest of the line after the 11 characters of "itemlist = ", with
                // trailing CR and spaces trimmed: "itemlist = town \r" gives "town", checked as
                // Items\town.res.
                std::string name = line.substr(list + 11);
                while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
                // An empty resolved path is taken to mean the list file was not built.
                EXPECT_FALSE(files::Resolve(dir_->string(), "Items\\" + name + ".res").empty())
                    << entry.path().filename() << ": " << name;
                ++checked;
            }
            const size_t give = line.find("giveitem(");
            if (give != std::string::npos) {
                // The key is the text between the 9 characters of "giveitem(" and the next comma,
                // so "giveitem(sword1,2)" yields "sword1".
                const std::string key = line.substr(give + 9, line.find(',', give) - give - 9);
                tItemInformation item;
                EXPECT_TRUE(all.FindResource(key, item)) << entry.path().filename() << ": " << key;
                ++checked;
            }
        }
    }
    // Requires at least one name to have been checked, so a scan that matched nothing cannot pass.
    EXPECT_GT(checked, 0);
}

TEST_F(BuiltItems, GoldDropsHaveTheirSpriteSets) {
    // Each of the three gold drop sets must be in the graphics archive and hold more than one
    // frame.
    for (const char* name : {"$01.vsp", "$02.vsp", "$03.vsp"}) {
        const std::vector<uint8_t>* set = Entry(pipeline::kGraphicsArchive, name);
        ASSERT_NE(set, nullptr) << name;
        std::vector<TSprite> frames;
        ByteReader reader(set->data(), set->size());
        reader.Skip(4);
        EXPECT_GT(ReadVspFrames(reader, name, frames, false), 1) << name;
    }
}

TEST_F(BuiltItems, TheLevelTableClimbsToThirteenAndStops) {
    const std::vector<uint8_t>* bytes = Entry(pipeline::kDataArchive, kPlayerInfoFile);
    ASSERT_NE(bytes, nullptr);
    // The level table and the level-up messages both come from the data archive; the messages file
    // must exist even though the lambda below never reads it.
    const std::vector<uint8_t>* talk = Entry(pipeline::kDataArchive, "levelup.talk");
    ASSERT_NE(talk, nullptr);
    const std::string table(bytes->begin(), bytes->end());
    int messages = 0;
    PlayerStats stats;
    PlayerStats before;
    // Starts from default stats and gains one level per pass up to kLastLevel; the lambda answers
    // each message lookup and checks that it names the levelup file.
    for (int level = 1; level <= kLastLevel; ++level) {
        SCOPED_TRACE(level);
        // showMessage is cleared before each call, so the sum counts only the levels whose own
        // section set it.
        stats.showMessage = false;
        ASSERT_TRUE(GainLevelFromText(stats, table, [&](const std::string& file, int32_t entry) {
            EXPECT_EQ(file, "levelup");
            return "entry " + std::to_string(entry);
        }));
        EXPECT_EQ(stats.level, level);
        messages += stats.showMessage;
        // From level 2 on, max hit points and the experience needed must strictly grow, and
        // strength must not fall.
        if (level > 1) {
            EXPECT_GT(stats.maxHitPoints, before.maxHitPoints);
            EXPECT_GE(stats.strength, before.strength);
            EXPECT_GT(stats.nextLevelExperience, before.nextLevelExperience);
        }
        // Gaining a level refills hit points to the new maximum.
        EXPECT_EQ(stats.hitPoints, stats.maxHitPoints);
        // before is rebuilt with just the three fields compared on the next pass.
        before = PlayerStats{};
        before.maxHitPoints = stats.maxHitPoints;
        before.strength = stats.strength;
        before.nextLevelExperience = stats.nextLevelExperience;
    }
    EXPECT_GE(messages, 3);
    // At the last level, even a huge experience makes no further level due.
    stats.experience = 1000000;
    EXPECT_FALSE(LevelUpDue(stats));
}

TEST(ItemSources, MistakesInASourceNameTheFile) {
    const std::string good =
        "ResourceName = thing\nKind = 28\nID = 5\nDisplayName = Thing\n@art sword #ffffff #000000\n";
    EXPECT_NO_THROW(pipeline::ReadItemSource(good, "thing.item"));
    // Except for the last, each text differs from the good source by dropping ResourceName and by
    // the one change labelled beside it; the last sets ResourceName to "other" while the file is
    // named thing.item.
    const char* const bad[] = {
        "Kind = 28\nID = 5\nDisplayName = Thing\n",                                           // no art
        "Kind = 19\nID = 5\nDisplayName = Thing\n@art sword #ffffff #000000\n",               // kind
        "Kind = 28\nID = 0\nDisplayName = Thing\n@art sword #ffffff #000000\n",               // number
        "Kind = 28\nID = 5\nDisplayName = Thing\n@art spoon #ffffff #000000\n",               // shape
        "Kind = 28\nID = 5\nDisplayName = Thing\n@art sword #fffff #000000\n",                // colour
        "Kind = 28\nID = 5\nDisplayName = Thing\nStrength = 4\n@art sword #ffffff #000000\n", // field
        "Kind = 28\nID = x5\nDisplayName = Thing\n@art sword #ffffff #000000\n",              // number text
        "ResourceName = other\nKind = 28\nID = 5\nDisplayName = T\n@art sword #ffffff #000000\n",
    };
    for (const char* text : bad) {
        try {
            pipeline::ReadItemSource(text, "thing.item");
            // Reaching this line means the text was accepted; an exception of another type would
            // escape the catch and fail the test.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("thing.item"), std::string::npos);
        }
    }
}

TEST(ItemArt, EveryShapePaintsSomethingInsideItsFrame) {
    for (const char* shape : {"sword", "axe", "armour", "shield", "helmet", "bow", "arrows", "bomb", "potion",
                              "orb", "book", "map", "key", "candle", "coin", "coins", "gem", "ring"}) {
        SCOPED_TRACE(shape);
        ASSERT_TRUE(pipeline::IsItemShape(shape));
        // ItemColour turns "#rrggbb" text into the colour value PaintItem takes; each shape is
        // painted 32 pixels in size.
        const writers::Image16 image =
            pipeline::PaintItem(shape, pipeline::ItemColour("#808080"), pipeline::ItemColour("#000000"), 32);
        size_t painted = 0;
        // A pixel value of 0 counts as unpainted, so each shape must cover more than a tenth of
        // its frame but never all of it.
        for (uint16_t px : image.pixels) painted += px != 0;
        EXPECT_GT(painted, image.pixels.size() / 10);
        EXPECT_LT(painted, image.pixels.size());
    }
    // A name outside the known shapes throws invalid_argument rather than painting nothing.
    EXPECT_THROW(pipeline::PaintItem("spoon", 1, 1, 16), std::invalid_argument);
}

TEST(DumpItemTool, PrintsTheFieldsOfAnItemFile) {
    // The test is skipped when the tool binary is absent; otherwise it writes a binary item file
    // and runs dump-item on it.
    if (!fs::exists(KOVRANT_TOOL_BIN)) GTEST_SKIP() << "kovrant-tool is not built";
    tItemInformation item;
    item.ResourceName = "lamp";
    item.Kind = KindHealing;
    item.ID = 77;
    item.DisplayName = "Oil Lamp";
    const fs::path file =
        fs::temp_directory_path() / ("kov-dump-item-" + std::to_string(::getpid()) + ".itm");
    files::WriteAtomic(file.string(), writers::WriteItemFile(item));
    // RunTool returns the tool's exit code and its captured output.
    const auto [code, out] = test::RunTool("dump-item " + file.string());
    EXPECT_EQ(code, 0) << out;
    // The file is removed before the fatal assertion below, so a parse failure does not leave it
    // behind.
    fs::remove(file);
    tItemInformation back;
    std::string error;
    // The output is the source form: it parses back to the same item.
    ASSERT_TRUE(writers::ItemFromText(out, back, error)) << error;
    // Comparing the text forms compares every field ItemToText writes, not just the four set
    // above.
    EXPECT_EQ(writers::ItemToText(back), writers::ItemToText(item));
}

} // namespace
} // namespace kov
