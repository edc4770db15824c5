/*
 * Checks command-line paths before the game starts, answering an empty string on success and
 * otherwise one message that begins with the option and the path. CheckOutputPaths runs the file
 * checks in a fixed order and stops at the first problem, then checks the save folder;
 * CheckStartLevel opens the data archive and looks up the level's entry.
 */
#include "shell/RunChecks.h"

#include "io/Stuff.h"
#include "platform/Files.h"
#include "shell/Game.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace kov {

namespace fs = std::filesystem;

std::string CheckWritableFile(const std::string& option, const std::string& path) {
    // An empty path means the option was not given, so there is nothing to check.
    if (path.empty()) return {};
    const std::string head = option + " " + path + ": ";
    std::error_code error;
    if (fs::is_directory(path, error)) return head + "is a folder, not a file";
    if (fs::exists(path, error)) {
        if (::access(path.c_str(), W_OK) != 0) return head + "cannot be written (" + std::strerror(errno) + ")";
        return {};
    }
    // A file that does not exist yet needs a writable folder. A bare name such as out.png has an
    // empty parent, which stands for the current folder.
    fs::path parent = fs::path(path).parent_path();
    if (parent.empty()) parent = ".";
    if (!fs::is_directory(parent, error)) return head + "cannot be written (no folder " + parent.string() + ")";
    if (::access(parent.c_str(), W_OK) != 0)
        return head + "cannot be written in " + parent.string() + " (" + std::strerror(errno) + ")";
    return {};
}

std::string CheckSaveDir(const std::string& dir) {
    if (dir.empty()) return {};
    const std::string head = "--save-dir " + dir + ": ";
    std::error_code error;
    if (fs::exists(dir, error) && !fs::is_directory(dir, error)) return head + "is a file, not a folder";
    if (!fs::is_directory(dir, error)) {
        fs::create_directories(dir, error);
        if (error) return head + "cannot be created (" + error.message() + ")";
    }
    // Search permission (X_OK) is needed as well as write permission, since files cannot be
    // created in a folder that cannot be searched.
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return head + "cannot be written (" + std::strerror(errno) + ")";
    return {};
}

std::string CheckOutputPaths(const Options& options) {
    // The pairs hold references to the options' strings, so no path is copied for the loop.
    for (const auto& [option, path] : {std::pair<const char*, const std::string&>{"--record", options.recordFile},
                                       {"--screenshot", options.screenshot},
                                       {"--dump-state", options.dumpState}})
        if (std::string problem = CheckWritableFile(option, path); !problem.empty()) return problem;
    return CheckSaveDir(options.saveDir);
}

std::string CheckStartLevel(const std::string& dataDir, const std::string& level) {
    if (level.empty()) return {};
    const std::string path = files::Resolve(dataDir, kDataArchiveName);
    std::unique_ptr<tStuff> archive = path.empty() ? nullptr : tStuff::Create(path);
    if (!archive) return std::string("--level ") + level + ": " + kDataArchiveName + " cannot be read";
    std::span<const uint8_t> header;
    // Only whether level.lvl exists is checked; the bytes placed in header are not examined.
    if (!archive->Entry(level + ".lvl", header))
        return "--level " + level + ": no such level (" + kDataArchiveName + " has no " + level + ".lvl)";
    return {};
}

} // namespace kov
