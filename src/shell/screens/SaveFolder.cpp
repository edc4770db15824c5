/*
 * Finds the save folder and the files in it that the save and load screens use. SaveFolder takes
 * the option first, then XDG_DATA_HOME, then HOME, then a folder relative to the working
 * directory. ListFiles and RemoveStaleTemporaries both walk files::List and match names against
 * the screen's MASK with fnmatch. MaskExtension and SaveName turn that mask and a typed name into
 * the pieces SavedGameSlots::PathOf joins.
 */
#include "shell/screens/SaveFolder.h"

#include "gui/Gui.h"
#include "platform/Files.h"
#include "platform/Log.h"

#include <cstdlib>
#include <filesystem>
#include <fnmatch.h>
#include <unistd.h>

namespace kov {

std::string SaveFolder(const Options& options) {
    if (!options.saveDir.empty()) return options.saveDir;
    // An XDG_DATA_HOME that is empty or relative is ignored; only one starting with '/' is used.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') return std::string(data) + "/kovrant/saves";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/kovrant/saves";
    return "kovrant-saves";
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    for (std::string& name : files::List(folder)) {
        // With FNM_PERIOD a leading dot must be matched by a literal dot in the pattern, so
        // "*.SAV" skips a hidden ".x.SAV".
        if (::fnmatch(pattern.c_str(), name.c_str(), FNM_PERIOD) != 0) continue;
        // Files the game cannot read are left out of the list.
        if (::access((folder + "/" + name).c_str(), R_OK) != 0) continue;
        names.push_back(std::move(name));
    }
    return names;
}

int RemoveStaleTemporaries(const std::string& folder, const std::string& pattern,
                           std::chrono::seconds olderThan) {
    namespace fs = std::filesystem;
    const fs::file_time_type before = fs::file_time_type::clock::now() - olderThan;
    int removed = 0;
    for (const std::string& name : files::List(folder)) {
        // TemporaryTarget answers the name a temporary file stands for, or "" for other files. The
        // pattern is matched against that target, so only temporaries of games the screen lists
        // are candidates.
        const std::string target(files::TemporaryTarget(name));
        if (target.empty() || ::fnmatch(pattern.c_str(), target.c_str(), FNM_PERIOD) != 0) continue;
        const fs::path path = fs::path(folder) / name;
        std::error_code error;
        // symlink_status does not follow links, so a link is skipped even when it points to a
        // regular file. A failed status also counts as not regular.
        if (!fs::is_regular_file(fs::symlink_status(path, error))) continue; // a link is the player's
        const fs::file_time_type written = fs::last_write_time(path, error);
        // With olderThan 10 minutes and the clock at 12:00, before is 11:50, so a file written at
        // 11:55 stays. A time that cannot be read also keeps the file.
        if (error || written > before) continue;
        // A removal that fails is neither logged nor counted.
        if (!fs::remove(path, error)) continue;
        Log(path.string() + ": removed, the unfinished file of a save that was cut off");
        ++removed;
    }
    return removed;
}

std::string MaskOf(const TGUI& screen) {
    if (const auto* mask = dynamic_cast<const TString*>(screen.Find("MASK"))) return mask->value;
    // Without MASK, "*.*" with FNM_PERIOD lists names that hold a dot and do not start with one.
    return "*.*";
}

std::string MaskExtension(const std::string& mask) {
    const size_t dot = mask.rfind('.');
    if (dot == std::string::npos) return {};
    const std::string extension = mask.substr(dot);
    // "*.*" keeps the name as typed: a wildcard is no extension.
    return extension.find_first_of("*?[") == std::string::npos ? extension : std::string();
}

std::string SaveName(const std::string& typed, size_t maxLength) {
    const size_t first = typed.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    // "  My game  " becomes "My game"; the length limit applies to this trimmed name.
    const std::string name = typed.substr(first, typed.find_last_not_of(' ') - first + 1);
    if (name.size() > maxLength || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos || name.front() == '.')
        return {};
    // Refuses codes 0 to 31 and 127; bytes from 128 up, as in UTF-8 names, pass.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 32 || c == 127) return {};
    return name;
}

} // namespace kov
