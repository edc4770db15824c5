// Films: every frame of an FLC animation written as a numbered PNG into a folder.
#pragma once

#include <string>

namespace kov::tool {

// Answers the process exit code (0 on success); errors go to stderr as one line naming the file.
int FlcToPng(const std::string& file, const std::string& outDir);

} // namespace kov::tool
