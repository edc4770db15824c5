/*
 * Sets the process's data and config homes before spawning anything, so every command started
 * through popen inherits them. It returns the command's merged output and its exit status.
 */
#include "support/Process.h"

#include "support/ConfigHome.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace kov::test {

void KeepSavesOutOfHome() {
    // The lambda runs once per process. The folder is created here but is never removed.
    static const bool done = [] {
        const std::filesystem::path home =
            std::filesystem::temp_directory_path() / ("kovrant-test-data-" + std::to_string(::getpid()));
        std::filesystem::create_directories(home);
        ::setenv("XDG_DATA_HOME", home.c_str(), 1);
        return true;
    }();
    (void)done;
}

RunResult RunCommand(const std::string& command) {
    KeepSavesOutOfHome();
    EnsureTestConfigHome(); // a game started here keeps its settings in a test folder
    RunResult run;
    // 2>&1 sends standard error into the same pipe that standard output is read from.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 512> buffer;
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    // A command ended by a signal gives -1, the same as one that could not be started.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

RunResult RunGame(const std::string& arguments) {
    return RunCommand(std::string(KOVRANT_GAME_BIN) + " " + arguments);
}

RunResult RunTool(const std::string& arguments) {
    return RunCommand(std::string(KOVRANT_TOOL_BIN) + " " + arguments);
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace kov::test
