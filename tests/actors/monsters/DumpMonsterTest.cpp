// kovrant-tool dump-monster: a written description reads back as text; a damaged one is refused.
#include "support/Process.h"
#include "writers/MonsterWriter.h"
#include "writers/StuffWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace kov {
namespace {

// Writes one description with a few distinctive values, then stores it twice: whole, and cut to
// half its bytes. The tool is run on each file. The whole one must exit 0 and print every listed
// "name = value" line. The cut one must exit non-zero with its file name in the output.
TEST(DumpMonster, PrintsTheFieldsOfAWrittenDescriptionAndRefusesADamagedOne) {
    // The process id in the directory name keeps test processes running at the same time from
    // sharing files.
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("kovrant-dump-monster-" + std::to_string(getpid())))
            .string();
    std::filesystem::create_directories(dir);
    writers::MonsterSource m;
    m.hitPoints = 37;
    m.sightRange = 144;
    m.blocks[writers::kBlockWander].sheet = "bat.vsp";
    m.blocks[writers::kBlockWander].sounds = {"flap.wav"};
    m.patternSteps = {{5, -6}};
    m.defaultSelector = writers::kSelectPattern;
    std::vector<uint8_t> bytes = writers::WriteMonster(m);
    ASSERT_TRUE(writers::WriteFileBytes(dir + "/bat.monster", bytes));
    // Halving leaves a prefix of the same bytes, so the second file differs from the first only in
    // where it ends.
    bytes.resize(bytes.size() / 2);
    ASSERT_TRUE(writers::WriteFileBytes(dir + "/cut.monster", bytes));

    const auto dump = test::RunTool("dump-monster " + dir + "/bat.monster");
    ASSERT_EQ(dump.exitCode, 0) << dump.output;
    // The sheet is printed without its ".vsp" extension, and the pattern selector is printed as
    // the number 4.
    for (const char* line : {"hitPoints = 37\n", "sightRange = 144\n", "wander.sheet = bat\n",
                             "wander.sounds = flap.wav\n", "pattern.steps = 5,-6\n", "default = 4\n"})
        EXPECT_NE(dump.output.find(line), std::string::npos) << line << " in\n" << dump.output;
    const auto refused = test::RunTool("dump-monster " + dir + "/cut.monster");
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE(refused.output.find("cut.monster"), std::string::npos) << refused.output;
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace kov
