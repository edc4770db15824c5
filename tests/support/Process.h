// Runs a program the way a person or a script does and captures what it prints: the game and the tool built
// with the tests, or any shell command.
#pragma once

#include <filesystem>
#include <string>

namespace kov::test {

struct RunResult {
    int exitCode = -1;  // -1 when the command could not be started or did not exit normally
    std::string output; // standard output and standard error, interleaved as written
};

// A shell command line (quote arguments that may hold blanks).
RunResult RunCommand(const std::string& command);
// The game binary of this build with these arguments.
RunResult RunGame(const std::string& arguments);
// kovrant-tool of this build with these arguments.
RunResult RunTool(const std::string& arguments);

// Points $XDG_DATA_HOME of this test process (and so of every game it starts or runs in it) at a folder of
// its own under the temporary folder: no test ever saves a game into the real ~/.local/share.
void KeepSavesOutOfHome();

// A whole text file; empty when it cannot be read.
std::string ReadText(const std::filesystem::path& path);

} // namespace kov::test
