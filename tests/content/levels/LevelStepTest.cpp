// The levels build step over a small content folder made here: the map it writes reads back with the
// right tile numbers in each layer, scripts and talk files are stored as they are, and a tile name the set
// does not have stops the build naming the file.
#include "pipeline/Pipeline.h"
#include "world/TileMap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace kov {
namespace {

namespace fs = std::filesystem;

class LevelStep : public ::testing::Test {
protected:
    // root_ is declared before context_, so it is already set when context_ is built from its
    // content and out folders; the process id in the folder name keeps concurrent test runs apart.
    LevelStep()
        : root_(fs::temp_directory_path() / ("kovrant-levelstep-" + std::to_string(::getpid()))),
          context_(root_ / "content", root_ / "out") {
        fs::create_directories(root_ / "content" / "levels");
        fs::create_directories(root_ / "content" / "talk");
        fs::create_directories(root_ / "out");
        // The tile set "tiny" maps names to tile numbers (grass 1, water 7, crown 42); each level
        // legend entry is resolved against these.
        context_.DefineTile("tiny", "grass", 1);
        context_.DefineTile("tiny", "water", 7);
        context_.DefineTile("tiny", "crown", 42);
    }
    // Removes the whole temporary tree after each test, so every test starts from empty folders.
    ~LevelStep() override { fs::remove_all(root_); }

    // Writes in binary so the "\n" separators reach the step unchanged; only the levels and talk
    // folders exist, so relative must start with one of them.
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(root_ / "content" / relative, std::ios::binary) << text;
    }
    // Picks the step by its name from the full list and runs only that one.
    static void RunStep(pipeline::BuildContext& context) {
        for (const pipeline::BuildStep& step : pipeline::BuildSteps())
            if (std::string(step.name) == "levels") return step.run(context);
        FAIL() << "no levels step";
    }
    // Reads a stored entry back as text; "<missing>" lets a comparison fail with a readable value,
    // and at() throws if the step made no data archive at all.
    std::string Entry(const std::string& name) {
        const auto& archive = context_.Archives().at(pipeline::kDataArchive);
        const auto it = archive.find(name);
        return it == archive.end() ? "<missing>" : std::string(it->second.begin(), it->second.end());
    }

    fs::path root_;
    pipeline::BuildContext context_;
};

TEST_F(LevelStep, WritesTheMapAndStoresScriptsAndTalk) {
    Write("levels/pond.level", "set tiny\nmap pondmap\nsize 3 2\nlegend\n. grass\n~ water\nO crown\n"
                               "ground\n.~.\n~~.\nover\nO..\n..O\n");
    // The .lvl header, the .readlevel script and the talk file are expected back byte for byte.
    Write("levels/pond.lvl", "map = pondmap\ntileset = tiny\n");
    Write("levels/gift.readlevel", "givecash(5)\n");
    Write("talk/pond.talk", "Hello.^Again.\nSecond\n");
    RunStep(context_);
    const std::string map = Entry("pondmap.map");
    ASSERT_NE(map, "<missing>");
    const std::vector<uint8_t> bytes(map.begin(), map.end());
    std::vector<Decoration> decorations;
    const TMapp read(32, 32, bytes, "pondmap.map", &decorations);
    EXPECT_EQ(read.mapWidth, 3);
    EXPECT_EQ(read.mapHeight, 2);
    EXPECT_EQ(read.layer1, (std::vector<uint16_t>{1, 7, 1, 7, 7, 1}));
    EXPECT_EQ(read.layer3, (std::vector<uint16_t>{42, 0, 0, 0, 0, 42}));
    // The level declares no decorations, so the reader must report none.
    EXPECT_TRUE(decorations.empty());
    EXPECT_EQ(Entry("pond.lvl"), "map = pondmap\ntileset = tiny\n");
    EXPECT_EQ(Entry("gift.readlevel"), "givecash(5)\n");
    EXPECT_EQ(Entry("pond.talk"), "Hello.^Again.\nSecond\n");
}

TEST_F(LevelStep, AnUnknownTileNameStopsTheBuildNamingTheFile) {
    // "lava" is in the legend but not in the tiny set, so resolving the second ground cell must
    // fail.
    Write("levels/bad.level", "set tiny\nmap bad\nsize 2 1\nlegend\n. grass\nx lava\nground\n.x\n");
    // The step must throw std::runtime_error whose message names both the source file and the
    // unknown tile; any other exception type escapes and fails the test.
    try {
        RunStep(context_);
        ADD_FAILURE() << "built a map with an unknown tile";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("bad.level"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("lava"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace kov
