// Small helpers for the tool tests: a temporary folder per test and running kovrant-tool.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace kov::tooltest {

namespace fs = std::filesystem;

// A fresh folder named after the running test, removed afterwards.
class TempDir {
public:
    // The folder name joins suite, test and process id so that separate runs do not collide. A '/'
    // from a parameterised test name would otherwise create subfolders.
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("kovrant-tool-") + info->test_suite_name() + "-" + info->name() + "-" +
                           std::to_string(::getpid());
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = fs::temp_directory_path() / name;
        // Removes anything left at that path by an earlier run before creating the folder.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }
    // Joins a name under the folder and returns a string, ready to pass as a tool argument.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes. A missing file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ToolRun {
    // Stays -1 unless the tool exited normally.
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    // Wraps the text in single quotes for a POSIX shell. Each quote inside becomes '\'' to close,
    // add an escaped quote and reopen, so it's turns into 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs kovrant-tool with the arguments (each quoted for the shell), capturing both output streams.
inline ToolRun RunTool(const TempDir& dir, const std::vector<std::string>& args) {
    std::string command = Quote(KOVRANT_TOOL_BIN);
    for (const auto& a : args) command += " " + Quote(a);
    // Both streams go to files inside the test's folder, and each run overwrites them.
    const std::string out = dir / ".stdout", err = dir / ".stderr";
    command += " >" + Quote(out) + " 2>" + Quote(err);
    const int status = std::system(command.c_str());
    ToolRun run;
    // A tool killed by a signal also gives -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadText(out);
    run.err = ReadText(err);
    return run;
}

} // namespace kov::tooltest
