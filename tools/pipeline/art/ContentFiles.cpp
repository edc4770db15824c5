/*
 * Reads the art pipeline's source files: a whole file as raw bytes, and the regular files of one
 * folder with a given extension, in sorted order.
 */
#include "pipeline/art/ContentFiles.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kov::art {

std::string ReadTextFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::filesystem::path> FilesWithExtension(const std::filesystem::path& folder,
                                                      const std::string& ext) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // The error_code overload makes a missing folder yield no entries instead of throwing, and the
    // sort keeps the listing independent of the file system's order.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == ext) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace kov::art
