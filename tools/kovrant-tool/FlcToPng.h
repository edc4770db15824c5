// Films: every frame of an FLC animation written as a numbered PNG into a folder.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kov::tool {

// FLC and FLI films (Animator's cels are FLC files too) are known by the magic word at offset 4.
bool IsFilm(std::span<const uint8_t> bytes);

// Answers the process exit code (0 on success); errors go to stderr as one line naming the input (label).
int FlcToPng(std::vector<uint8_t> bytes, const std::string& label, const std::string& outDir);

} // namespace kov::tool
