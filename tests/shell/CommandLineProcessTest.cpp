// The game started with options that cannot be honoured: one line saying why, and the exit status.
#include "support/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace kov {
namespace {

namespace fs = std::filesystem;

// Every run is headless, silent and uses the build's data folder, so only the arguments of each
// case differ between runs.
test::RunResult RunQuietGame(const std::string& arguments) {
    return test::RunGame("--headless --no-music --no-sound --data " KOVRANT_DATA_DIR " " + arguments);
}

class CommandLineProcess : public ::testing::Test {
protected:
    // The folder is cleared first so that files from an earlier process with the same id cannot
    // change the results. It then gets "folder", a directory, and "plain.txt", a file, which give
    // paths where a file stands in for a folder or a folder stands in for a file. "missing" is
    // never created.
    CommandLineProcess() : dir_(fs::temp_directory_path() / ("kovrant-cmdline-" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "folder");
        std::ofstream(dir_ / "plain.txt") << "not a folder\n";
    }
    ~CommandLineProcess() override { fs::remove_all(dir_); }
    std::string P(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

struct RefusedCase {
    std::string arguments;
    int exitCode;
    std::string mentions; // a part of the one line
};

// Unusable output or save paths exit with 1, while an unknown level or an --at position outside
// the level exits with 2. Each refusal prints exactly one newline and starts with "kovrant: ".
// --run-ms bounds the run in case a case is not refused.
TEST_F(CommandLineProcess, RefusedRunsSayWhyInOneLine) {
    const std::vector<RefusedCase> cases = {
        {"--dump-state " + P("missing/state.json"), 1, "--dump-state"},
        {"--dump-state " + P("folder"), 1, "is a folder"},
        {"--screenshot " + P("missing/shot.png"), 1, "--screenshot"},
        {"--screenshot " + P("plain.txt/shot.png"), 1, "--screenshot"},
        {"--record " + P("missing/input.txt"), 1, "--record"},
        {"--record " + P("folder"), 1, "is a folder"},
        {"--save-dir " + P("plain.txt"), 1, "is a file"},
        {"--save-dir " + P("plain.txt/saves"), 1, "cannot be created"},
        {"--save-dir /proc/kovrant-saves", 1, "--save-dir"},
        {"--level nosuchlevel", 2, "nosuchlevel"},
        {"--level town --at 100000 300", 2, "outside"},
        {"--level town --at 300 100000", 2, "outside"},
        {"--level town --at -40 300", 2, "outside"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto [code, output] = RunQuietGame(c.arguments + " --run-ms 3000");
        EXPECT_EQ(code, c.exitCode) << output;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
        EXPECT_NE(output.find(c.mentions), std::string::npos) << output;
        EXPECT_EQ(output.rfind("kovrant: ", 0), 0u) << output;
    }
    // None of the refused runs created the missing parent folder on the way.
    EXPECT_FALSE(fs::exists(P("missing")));
}

// With valid paths, the three output files must exist and be non-empty, and the save folder is
// created even though its parent "new" did not exist.
TEST_F(CommandLineProcess, WritablePathsAreWrittenAndASaveFolderIsCreated) {
    const auto [code, output] = RunQuietGame("--level town --at 300 300 --run-ms 500 --dump-state " +
                                             P("state.json") + " --screenshot " + P("shot.png") +
                                             " --record " + P("input.txt") + " --save-dir " + P("new/saves"));
    EXPECT_EQ(code, 0) << output;
    for (const char* name : {"state.json", "shot.png", "input.txt"}) {
        EXPECT_TRUE(fs::exists(P(name))) << name;
        EXPECT_GT(fs::file_size(P(name)), 0u) << name;
    }
    EXPECT_TRUE(fs::is_directory(P("new/saves")));
}

} // namespace
} // namespace kov
