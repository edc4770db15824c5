// The game binary as a person or a script runs it.
#include "support/Process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using kov::test::ReadText;
using kov::test::RunGame;

// Each test gets its own folder under the system temp directory. SetUp creates it and TearDown
// deletes it with everything the game wrote there.
class GameProcess : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name holds the process id and the test's name, so tests running in parallel
        // never share files. An example is "kovrant-process-1234-BadCommandLineAndHelp".
        dir_ = fs::temp_directory_path() / ("kovrant-process-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(GameProcess, HeadlessRunWritesStateDumpAndScreenshot) {
    // Each line of the input script is a time in milliseconds of game time followed by a key
    // action.
    std::ofstream(dir_ / "input.txt") << "# skip the title, then one step down\n300 press ESC\n600 press DOWN\n";
    // KOVRANT_DATA_DIR must be a string literal, because it is joined to the neighbouring literals
    // at compile time.
    const auto run = RunGame("--headless --play --data " KOVRANT_DATA_DIR " --run-ms 1500 --input " +
                         (dir_ / "input.txt").string() + " --dump-state " + (dir_ / "state.json").string() +
                         " --screenshot " + (dir_ / "shot.png").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string state = ReadText(dir_ / "state.json");
    // The checks are plain substring searches, so they depend on the dump writing keys and values
    // with no spaces around the colon.
    EXPECT_NE(state.find("\"mode\":\"MainMenu\""), std::string::npos) << state;
    // Escape at 300 ms leaves the title for the main menu, and Down at 600 ms moves the cursor
    // from item 0 to item 1.
    EXPECT_NE(state.find("\"menuItem\":1"), std::string::npos) << state;
    EXPECT_NE(state.find("\"frames\":"), std::string::npos);
    EXPECT_GT(fs::file_size(dir_ / "shot.png"), 1000u);
}

// The two dumps are compared byte for byte, so every field in them, frame counts included, must
// match between runs.
TEST_F(GameProcess, SameSeedAndInputGiveTheSameRun) {
    std::ofstream(dir_ / "input.txt") << "2000 press ESC\n2500 press DOWN\n";
    auto runOnce = [&](const std::string& name) {
        const auto run = RunGame("--headless --play --seed 7 --run-ms 3000 --input " + (dir_ / "input.txt").string() +
                             " --dump-state " + (dir_ / name).string());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return ReadText(dir_ / name);
    };
    // Each run writes to its own file name, so the second comparison cannot read the first run's
    // dump by mistake.
    EXPECT_EQ(runOnce("a.json"), runOnce("b.json"));
}

TEST_F(GameProcess, RecordedSessionReplaysToTheSameState) {
    std::ofstream(dir_ / "input.txt") << "400 press ESC\n900 press DOWN\n1200 press DOWN\n";
    // The --record output is fed back as the next run's --input. The second run has no --seed of
    // its own, so the recording must carry the seed line checked below.
    const auto first = RunGame("--headless --play --run-ms 2000 --input " + (dir_ / "input.txt").string() +
                           " --record " + (dir_ / "replay.txt").string() + " --dump-state " +
                           (dir_ / "first.json").string());
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const auto second = RunGame("--headless --play --run-ms 2000 --input " + (dir_ / "replay.txt").string() +
                            " --dump-state " + (dir_ / "second.json").string());
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(ReadText(dir_ / "replay.txt").find("# seed"), std::string::npos);
    EXPECT_EQ(ReadText(dir_ / "first.json"), ReadText(dir_ / "second.json"));
}

// Missing data exits with 1. The message has to name the folder that was given and hint at
// building the data.
TEST_F(GameProcess, MissingDataIsReportedClearly) {
    const auto run = RunGame("--headless --play --data " + (dir_ / "nothing-here").string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("nothing-here"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Build the data"), std::string::npos) << run.output;

    // The folder exists and holds one file, so the error must come from the next file the game
    // looks for and name it.
    fs::create_directories(dir_ / "partial");
    std::ofstream(dir_ / "partial" / "graphics.stuff") << "x";
    const auto partial = RunGame("--headless --play --data " + (dir_ / "partial").string());
    EXPECT_EQ(partial.exitCode, 1);
    EXPECT_NE(partial.output.find("title.stuff"), std::string::npos) << partial.output;
}

TEST_F(GameProcess, BadCommandLineAndHelp) {
    // An unknown option exits with 2, which keeps it apart from the data error's 1.
    EXPECT_EQ(RunGame("--frobnicate").exitCode, 2);
    const auto help = RunGame("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
    EXPECT_NE(RunGame("--version").output.find("kovrant"), std::string::npos);
}

// Without --play the start-up dialog comes first. The prefix "Title" accepts any mode name that
// starts with it. Quitting exits with 0 but never reaches the state dump.
TEST_F(GameProcess, StartUpDialogPlayAndQuit) {
    // Enter on the dialog starts the game; Escape quits before anything else happens.
    std::ofstream(dir_ / "play.txt") << "100 press ENTER\n";
    const auto play = RunGame("--headless --run-ms 1000 --input " + (dir_ / "play.txt").string() + " --dump-state " +
                          (dir_ / "play.json").string());
    ASSERT_EQ(play.exitCode, 0) << play.output;
    EXPECT_NE(ReadText(dir_ / "play.json").find("\"mode\":\"Title"), std::string::npos);

    std::ofstream(dir_ / "quit.txt") << "100 press ESC\n";
    const auto quit = RunGame("--headless --run-ms 1000 --input " + (dir_ / "quit.txt").string() + " --dump-state " +
                          (dir_ / "quit.json").string());
    EXPECT_EQ(quit.exitCode, 0) << quit.output;
    EXPECT_FALSE(fs::exists(dir_ / "quit.json"));
}

} // namespace
