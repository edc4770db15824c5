// Draws the game's emblem as desktop icons: icons/kovrant-SIZE.png in the data folder, one per size an
// installed game offers (the install copies them into the icon theme).
#include "pipeline/Pipeline.h"
#include "pipeline/art/Emblem.h"
#include "platform/Png.h"

#include <stdexcept>

namespace kov::pipeline {
namespace {

void BuildIcons(BuildContext& context) {
    const fs::path folder = context.Out() / "icons";
    fs::create_directories(folder);
    for (int size : art::kIconSizes) {
        const writers::ImageRgba icon = art::DrawEmblem(size);
        const fs::path path = folder / ("kovrant-" + std::to_string(size) + ".png");
        if (!png::WriteRgba(path.string(), icon.width, icon.height, icon.pixels.data(), icon.width))
            throw std::runtime_error(path.string() + ": cannot be written");
    }
}

} // namespace

KOVRANT_BUILD_STEP("icons", 95, BuildIcons);

} // namespace kov::pipeline
