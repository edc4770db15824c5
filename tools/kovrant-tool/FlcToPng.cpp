#include "kovrant-tool/FlcToPng.h"

#include "kovrant-tool/Command.h"
#include "platform/Png.h"
#include "render/Flc.h"

#include <cstdio>
#include <filesystem>

namespace kov::tool {

int FlcToPng(const std::string& file, const std::string& outDir) {
    auto flc = tflc8to16::Create(file, true);
    if (!flc) return Fail("not a readable FLC/FLI animation: " + file);
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    if (error) return Fail("cannot create " + outDir + ": " + error.message());
    const Surface& frame = *flc->Frame().Surface;
    if (frame.width == 0 || frame.height == 0 || flc->FrameCount() == 0) {
        std::printf("%s: no frames to write (%dx%d, %d frames)\n", file.c_str(), frame.width, frame.height,
                    flc->FrameCount());
        return 0;
    }
    for (int f = 1; f <= flc->FrameCount(); ++f) {
        flc->DecodeNext();
        char name[32];
        std::snprintf(name, sizeof name, "frame%03d.png", f);
        const std::string path = (std::filesystem::path(outDir) / name).string();
        if (!png::Write565(path, frame.width, frame.height, frame.pixels.data(), frame.pitch))
            return Fail("cannot write " + path);
    }
    std::printf("%s: %d frames of %dx%d written to %s\n", file.c_str(), flc->FrameCount(), frame.width,
                frame.height, outDir.c_str());
    return 0;
}

} // namespace kov::tool
