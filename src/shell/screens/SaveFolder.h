// Where saved games live and which files the save and load screens list.
#pragma once

#include "shell/CommandLine.h"

#include <chrono>
#include <string>
#include <vector>

namespace kov {

class TGUI;

// --save-dir, else $XDG_DATA_HOME/kovrant/saves, else ~/.local/share/kovrant/saves.
std::string SaveFolder(const Options& options);
// The names (without folder) of the regular files of folder that match pattern ("*.SAV") and that we can
// read, sorted by name. A folder that does not exist lists nothing.
std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern);
// Removes what interrupted saves left in folder: the temporary files of the atomic write whose target
// name matches pattern, as regular files unchanged for at least olderThan (a save being written is never
// that old). Every other file stays. Each removal is logged; answers how many went.
int RemoveStaleTemporaries(const std::string& folder, const std::string& pattern,
                           std::chrono::seconds olderThan);
// The screen's MASK text ("*.*" without one), and the extension saved games get: the mask from its last
// dot on, or nothing when the mask has no dot.
std::string MaskOf(const TGUI& screen);
std::string MaskExtension(const std::string& mask);
// A name the player may save under, trimmed of blanks at both ends: "" when it is empty, holds a path
// separator, "..", or a control character, or is longer than maxLength.
std::string SaveName(const std::string& typed, size_t maxLength = 64);

} // namespace kov
