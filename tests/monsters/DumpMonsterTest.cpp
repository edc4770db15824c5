// kovrant-tool dump-monster: a written description reads back as text; a damaged one is refused.
#include "writers/MonsterWriter.h"
#include "writers/StuffWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace kov {
namespace {

// Runs the tool; answers its exit code and fills out with what it printed.
int RunTool(const std::string& args, std::string& out) {
    // 2>&1 sends the tool's error messages into the same pipe, so out holds both streams.
    const std::string command = std::string(KOVRANT_TOOL_BIN) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = pclose(pipe);
    // An abnormal end of the tool gives -1, the same as a failed popen.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DumpMonster, PrintsTheFieldsOfAWrittenDescriptionAndRefusesADamagedOne) {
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
    // The second file keeps only the first half of the same bytes.
    bytes.resize(bytes.size() / 2);
    ASSERT_TRUE(writers::WriteFileBytes(dir + "/cut.monster", bytes));

    std::string out;
    ASSERT_EQ(RunTool("dump-monster " + dir + "/bat.monster", out), 0) << out;
    // The sheet is printed without its .vsp ending; each line is searched for anywhere in the
    // output.
    for (const char* line : {"hitPoints = 37\n", "sightRange = 144\n", "wander.sheet = bat\n",
                             "wander.sounds = flap.wav\n", "pattern.steps = 5,-6\n", "default = 4\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << " in\n" << out;
    out.clear();
    EXPECT_NE(RunTool("dump-monster " + dir + "/cut.monster", out), 0);
    // The refusal has to name the damaged file.
    EXPECT_NE(out.find("cut.monster"), std::string::npos) << out;
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace kov
