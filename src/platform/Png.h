// PNG reading and writing (libpng): screenshots, the tool's picture conversions, test fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kov::png {

// Pixels are 0xAARRGGBB; pitch counts pixels per row. Writes go to a temporary file renamed into place.
bool WriteRgba(const std::string& path, int width, int height, const uint32_t* pixels, int pitch);
// 5-6-5 words; the word 0 is written as opaque black.
bool Write565(const std::string& path, int width, int height, const uint16_t* pixels, int pitch);
// Any PNG colour type and depth, expanded to 0xAARRGGBB. False (with a log line) on a missing or bad file.
bool ReadRgba(const std::string& path, int& width, int& height, std::vector<uint32_t>& pixels);

} // namespace kov::png
