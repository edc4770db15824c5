/*
 * Recognises FLI and FLC films by a magic word and writes every frame as a numbered PNG. FlcToPng
 * decodes the bytes with tflc8to16 and creates the output folder. When the film has a size and
 * frames, it decodes each frame in turn into the film's surface and saves that surface after every
 * decode. A film with no frames or no size only prints a note and still returns 0.
 */
#include "kovrant-tool/FlcToPng.h"

#include "kovrant-tool/Command.h"
#include "platform/Png.h"
#include "render/Flc.h"

#include <cstdio>
#include <filesystem>

namespace kov::tool {

bool IsFilm(std::span<const uint8_t> bytes) {
    if (bytes.size() < 6) return false;
    // The magic is a little-endian 16-bit word made from bytes 4 and 5.
    const unsigned magic = bytes[4] | unsigned(bytes[5]) << 8;
    return magic == 0xAF11 || magic == 0xAF12; // FLI, FLC
}

int FlcToPng(std::vector<uint8_t> bytes, const std::string& label, const std::string& outDir) {
    const std::string& file = label;
    auto flc = tflc8to16::FromBytes(std::move(bytes), label, true);
    if (!flc) return Fail("not a readable FLC/FLI animation: " + file);
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    if (error) return Fail("cannot create " + outDir + ": " + error.message());
    const Surface& frame = *flc->Frame().Surface;
    // Checking before the loop means no empty folder of zero-sized PNGs gets written.
    if (frame.width == 0 || frame.height == 0 || flc->FrameCount() == 0) {
        std::printf("%s: no frames to write (%dx%d, %d frames)\n", file.c_str(), frame.width, frame.height,
                    flc->FrameCount());
        return 0;
    }
    // Frames are numbered from 1 and padded to three digits, so frame 7 becomes frame007.png; the
    // surface reference taken above is read after every DecodeNext.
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
