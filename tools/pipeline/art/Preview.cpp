/*
 * Writes optional PNG copies of generated images. PreviewPath returns an empty path unless
 * KOVRANT_ART_PREVIEW names a folder, and it creates that folder when needed. Each Preview
 * overload then writes one file named after the picture.
 */
#include "pipeline/art/Preview.h"

#include "platform/Png.h"

#include <cstdlib>
#include <filesystem>

namespace kov::art {
namespace {

std::string PreviewPath(const std::string& name) {
    const char* folder = std::getenv("KOVRANT_ART_PREVIEW");
    if (!folder || !*folder) return {};
    std::filesystem::create_directories(folder);
    return (std::filesystem::path(folder) / (name + ".png")).string();
}

} // namespace

void Preview(const std::string& name, const writers::Image8& image) {
    std::string path = PreviewPath(name);
    if (path.empty()) return;
    std::vector<uint32_t> pixels(image.pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Each pixel is a palette index, and its colour is the three bytes at index*3, packed as
        // opaque ARGB; index 2, for example, reads palette bytes 6, 7 and 8.
        size_t p = size_t(image.pixels[i]) * 3;
        pixels[i] = 0xff000000u | uint32_t(image.palette[p]) << 16 | uint32_t(image.palette[p + 1]) << 8 |
                    image.palette[p + 2];
    }
    png::WriteRgba(path, image.width, image.height, pixels.data(), image.width);
}

void Preview(const std::string& name, const writers::Image16& image) {
    std::string path = PreviewPath(name);
    if (!path.empty()) png::Write565(path, image.width, image.height, image.pixels.data(), image.width);
}

} // namespace kov::art
