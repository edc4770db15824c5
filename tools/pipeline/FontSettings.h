// Reads the font settings file (content/fonts/fonts.txt): one "[name]" block per font with
// "key = value" lines: file, size, top, bottom (red green blue), outline (red green blue, or "none").
// Lines starting with "#" and the rest of a line after " #" are comments.
#pragma once

#include "pipeline/FontRenderer.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kov::pipeline {

// Relative font files are taken from the settings file's folder. Throws std::runtime_error naming the
// settings file and line on a malformed setting.
std::vector<FontStyle> ReadFontSettings(const std::filesystem::path& settingsFile);

} // namespace kov::pipeline
