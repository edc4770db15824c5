// Every level of the quest through kovrant-tool export-tiled and import-tiled: the same map files, byte for
// byte, in Tiled's default CSV layers and in zlib-compressed ones.
#include "io/Stuff.h"
#include "pipeline/Pipeline.h"
#include "platform/Png.h"
#include "tools/tool/ToolTestSupport.h"
#include "writers/Xml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace kov {
namespace {

using namespace tooltest;

// The quest's level names: every content/levels/*.lvl but the start-up script.
std::vector<std::string> QuestLevels() {
    // directory_iterator gives no fixed order, so sorting makes every run visit the levels, and
    // report failures, in the same order.
    std::vector<std::string> levels;
    for (const auto& entry : fs::directory_iterator(fs::path(KOVRANT_CONTENT_DIR) / "levels"))
        if (entry.path().extension() == ".lvl" && entry.path().stem() != "init")
            levels.push_back(entry.path().stem().string());
    std::sort(levels.begin(), levels.end());
    return levels;
}

std::vector<uint8_t> ArchiveEntry(const std::string& name) {
    // Opens the built level archive afresh on each call. An archive that cannot be opened and a
    // missing entry both give an empty vector.
    auto archive = tStuff::Create((fs::path(KOVRANT_DATA_DIR) / "maps_n_levels_n_junk.stuff").string());
    std::span<const uint8_t> bytes;
    if (!archive || !archive->Entry(name, bytes)) return {};
    // bytes views the archive's storage, so the entry is copied into the vector before the archive
    // is destroyed at return.
    return {bytes.begin(), bytes.end()};
}

std::vector<uint8_t> FileBytes(const std::string& path) {
    const std::string text = ReadText(path);
    return {text.begin(), text.end()};
}

TEST(QuestInTiled, EveryLevelComesBackByteForByte) {
    const std::vector<std::string> levels = QuestLevels();
    // Stops the loops below from passing trivially on a short or empty level list.
    ASSERT_GE(levels.size(), 9u);
    std::set<std::string> tileSets;
    for (const char* encoding : {"csv", "zlib"}) {
        for (const std::string& level : levels) {
            // Each level and encoding gets a fresh folder, so the counts below see only this
            // export's files.
            TempDir dir;
            const auto exported = RunTool(dir, {"export-tiled", level, dir / "tiled", "--data", KOVRANT_DATA_DIR,
                                                "--encoding", encoding});
            ASSERT_EQ(exported.exitCode, 0) << level << ": " << exported.err;
            // The map is named after the map the level's header names; one tileset beside it.
            std::vector<fs::path> maps, sets;
            for (const auto& entry : fs::directory_iterator(dir.Path() / "tiled")) {
                if (entry.path().extension() == ".tmx") maps.push_back(entry.path());
                if (entry.path().extension() == ".tsx") sets.push_back(entry.path());
            }
            ASSERT_EQ(maps.size(), 1u) << level;
            ASSERT_EQ(sets.size(), 1u) << level;
            // Collects the names of every tile set met across all levels and both encodings.
            tileSets.insert(sets[0].stem().string());
            EXPECT_TRUE(fs::exists(dir.Path() / "tiled" / (sets[0].stem().string() + ".png"))) << level;

            const auto imported = RunTool(dir, {"import-tiled", maps[0].string(), dir / "back.map"});
            ASSERT_EQ(imported.exitCode, 0) << level << ": " << imported.err;
            // The original is looked up under the exported map's name, which need not match the
            // level's name.
            const std::vector<uint8_t> original = ArchiveEntry(maps[0].stem().string() + ".map");
            ASSERT_FALSE(original.empty()) << level;
            EXPECT_EQ(FileBytes(dir / "back.map"), original) << level << " with " << encoding << " layers";
        }
    }
    // This is the exact set of tile sets the quest uses, however many levels share each one.
    EXPECT_EQ(tileSets, (std::set<std::string>{"castle", "cave", "country", "forest", "town"}));
}

TEST(QuestInTiled, TheTilesetShowsTheTileSetsDoorsAndAnimations) {
    TempDir dir;
    // No --encoding is given, so the export uses the tool's default.
    const auto exported = RunTool(dir, {"export-tiled", "town", dir / "tiled", "--data", KOVRANT_DATA_DIR});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    std::string error;
    const auto tileset = writers::xml::Parse(ReadText(dir / "tiled/town.tsx"), error);
    ASSERT_TRUE(tileset) << error;
    int doors = 0, animated = 0, solid = 0;
    // A tile counts at most once as animated, but it may add several to doors or solid if it
    // repeats those properties.
    for (const writers::xml::Node* tile : tileset->Children("tile")) {
        const writers::xml::Node* list = tile->Child("properties");
        ASSERT_TRUE(list);
        for (const writers::xml::Node* p : list->Children("property")) {
            doors += p->Attribute("name") == "door";
            solid += p->Attribute("name") == "shape" && p->Attribute("value") == "0";
        }
        animated += tile->Child("animation") != nullptr;
    }
    EXPECT_GT(doors, 0) << "the town's bushes and doors open";
    EXPECT_GT(animated, 0) << "the pond's water moves";
    EXPECT_GT(solid, 0) << "walls are solid";
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(png::ReadRgba(dir / "tiled/town.png", width, height, pixels));
    // The tileset's image attributes must match the PNG's real size in pixels.
    EXPECT_EQ(std::to_string(width), tileset->Child("image")->Attribute("width"));
    EXPECT_EQ(std::to_string(height), tileset->Child("image")->Attribute("height"));
}

// A level kept as a Tiled map in content/levels builds into the same map file as its text source did; a map
// name that both kinds of source give, or a tile set the game lacks, stops the build naming the file. The
// levels step runs here on its own, with the town's tile numbers as the tile set step registers them.
TEST(QuestInTiled, MapsDrawnInTiledBuildIntoTheData) {
    TempDir dir;
    const auto exported = RunTool(dir, {"export-tiled", "house1", dir / "tiled", "--data", KOVRANT_DATA_DIR});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const fs::path levels = dir.Path() / "content" / "levels";
    fs::create_directories(levels);
    fs::create_directories(dir.Path() / "content" / "talk");
    // house1's Tiled map is the only levels source here, and content/talk exists but is empty.
    fs::copy_file(dir.Path() / "tiled" / "house1.tmx", levels / "house1.tmx");

    std::string error;
    const auto tileset = writers::xml::Parse(ReadText(dir / "tiled/town.tsx"), error);
    ASSERT_TRUE(tileset) << error;
    // Each build gets its own output folder and context and runs only the levels step. The
    // returned context keeps the built archives readable.
    const auto build = [&](const std::string& out) {
        auto context = std::make_unique<pipeline::BuildContext>(dir.Path() / "content", dir.Path() / out);
        for (const writers::xml::Node* tile : tileset->Children("tile")) {
            // Tile ids in the tileset start at 0, while tile numbers here start at 1: id 0 is
            // defined as tile1 with number 1.
            const int number = std::stoi(tile->Attribute("id")) + 1;
            context->DefineTile("town", "tile" + std::to_string(number), number);
        }
        for (const pipeline::BuildStep& step : pipeline::BuildSteps())
            if (std::string(step.name) == "levels") step.run(*context);
        return context;
    };

    const auto context = build("out1");
    // at throws when the build made no data archive, which ends the test with that exception.
    const auto& archive = context->Archives().at(pipeline::kDataArchive);
    ASSERT_TRUE(archive.count("house1.map"));
    EXPECT_EQ(archive.at("house1.map"), ArchiveEntry("house1.map"));

    // Returns the message of the exception the build throws. A build that succeeds is recorded as
    // a failure and yields an empty string, so the finds that follow fail as well.
    const auto failure = [&](const char* what) {
        try {
            build("out2");
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        ADD_FAILURE() << what << ": the build went on";
        return std::string();
    };
    // A one-cell text source naming the same map, house1, placed next to house1.tmx.
    std::ofstream(levels / "house1.level") << "set town\nmap house1\nsize 1 1\nlegend\n. tile1\nground\n.\n";
    const std::string twice = failure("two sources of one map");
    EXPECT_NE(twice.find("house1.tmx"), std::string::npos) << twice;
    EXPECT_NE(twice.find(".level"), std::string::npos) << twice;
    // Removed so that the next case fails on the tile set alone.
    fs::remove(levels / "house1.level");

    std::string text = ReadText((levels / "house1.tmx").string());
    const std::string property = "name=\"tileset\" value=\"town\"";
    ASSERT_NE(text.find(property), std::string::npos);
    // Only town's tiles were defined for the build, so pointing the property at moon names a set
    // the build lacks.
    text.replace(text.find(property), property.size(), "name=\"tileset\" value=\"moon\"");
    std::ofstream(levels / "house1.tmx") << text;
    const std::string moon = failure("a tile set the game lacks");
    EXPECT_NE(moon.find("house1.tmx"), std::string::npos) << moon;
    EXPECT_NE(moon.find("\"moon\""), std::string::npos) << moon;
}

TEST(QuestInTiled, ToolFailuresNameTheFile) {
    TempDir dir;
    const auto noLevel = RunTool(dir, {"export-tiled", "atlantis", dir / "out", "--data", KOVRANT_DATA_DIR});
    // Exit code 1 for an unknown level name.
    EXPECT_EQ(noLevel.exitCode, 1);
    EXPECT_NE(noLevel.err.find("atlantis"), std::string::npos) << noLevel.err;

    std::ofstream(dir / "broken.tmx") << "<map orientation=\"orthogonal\" width=\"2\" height=\"1\" tilewidth=\"32\" "
                                          "tileheight=\"32\"><tileset firstgid=\"1\" source=\"none.tsx\"/></map>";
    const auto broken = RunTool(dir, {"import-tiled", dir / "broken.tmx", dir / "out.map"});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.err.find("broken.tmx"), std::string::npos) << broken.err;
    EXPECT_NE(broken.err.find("none.tsx"), std::string::npos) << broken.err;
    EXPECT_FALSE(fs::exists(dir / "out.map")) << "nothing is written for a refused map";

    const auto missing = RunTool(dir, {"import-tiled", dir / "nothing.tmx", dir / "out.map"});
    EXPECT_EQ(missing.exitCode, 1);
    // A missing input file must be named in the error too.
    EXPECT_NE(missing.err.find("nothing.tmx"), std::string::npos) << missing.err;
}

} // namespace
} // namespace kov
