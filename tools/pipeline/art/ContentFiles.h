// Reading the title art's source files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kov::art {

// The whole file as text; throws std::runtime_error naming the file when it cannot be read.
std::string ReadTextFile(const std::filesystem::path& path);
// Files of a folder with the given extension, sorted by name (an absent folder gives none).
std::vector<std::filesystem::path> FilesWithExtension(const std::filesystem::path& folder,
                                                      const std::string& ext);

} // namespace kov::art
