// kovrant-tool frompng IN.png OUT.vsp|OUT.pcx: PNG art into the game's formats.
#include "kovrant-tool/Command.h"
#include "kovrant-tool/ToolInput.h"
#include "platform/Png.h"
#include "writers/PcxWriter.h"
#include "writers/Quantize.h"
#include "writers/StuffWriter.h"
#include "writers/VspWriter.h"

#include <cstdio>

namespace kov::tool {
namespace {

// Alpha below 128 is transparent (the word 0); opaque black would read as transparent too, so it is
// kept visible as the darkest blue.
uint16_t To565(uint32_t argb) {
    // A pixel with alpha below 128 becomes the word 0.
    if ((argb >> 24) < 128) return 0;
    const uint16_t word = writers::Rgb565(int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF));
    // Any colour that packs to the word 0 becomes 1.
    return word ? word : uint16_t(1);
}

// The text must match exactly three fields: "32x48" sets w=32 and h=48, "32x48px" matches four
// fields and is refused, and "32" matches only one.
bool ParseFrameSize(const std::string& text, int& w, int& h) {
    char x = 0;
    char rest = 0;
    return std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) == 3 && (x == 'x' || x == 'X') && w > 0 &&
           h > 0;
}

// Options may appear anywhere among the two positional arguments.
int FromPng(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    int frameWidth = 0, frameHeight = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--frames") {
            if (i + 1 >= args.size() || !ParseFrameSize(args[i + 1], frameWidth, frameHeight))
                return Fail("--frames wants WIDTHxHEIGHT");
            // This skips the WIDTHxHEIGHT value that was just parsed.
            ++i;
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2) return Fail("usage: frompng IN.png OUT.vsp|OUT.pcx [--frames WxH]");
    const std::string& in = positional[0];
    const std::string& out = positional[1];
    // The output extension alone picks the format, case-insensitively through LowerExtension.
    const std::string ext = LowerExtension(out);
    if (ext != ".vsp" && ext != ".pcx") return Fail(out + ": the output must end in .vsp or .pcx");

    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    {
        // The capture lives only around the PNG read, so its reason feeds the failure message and
        // later logging is not collected.
        LogCapture log;
        if (!png::ReadRgba(in, width, height, pixels)) return Fail(log.Reason(in, "not a PNG picture"));
    }
    writers::ImageRgba image(width, height);
    image.pixels = std::move(pixels);

    std::vector<uint8_t> bytes;
    if (ext == ".vsp") {
        // A sheet cut into frames row by row, left to right; the whole picture is one frame by default.
        if (!frameWidth) frameWidth = width, frameHeight = height;
        // A 96 x 64 picture with --frames 32x32 gives six frames, while a 100 x 64 picture is
        // refused because 100 % 32 is 4.
        if (width % frameWidth || height % frameHeight)
            return Fail(in + ": " + std::to_string(width) + "x" + std::to_string(height) +
                        " is not a whole number of " + std::to_string(frameWidth) + "x" +
                        std::to_string(frameHeight) + " frames");
        std::vector<writers::Image16> frames;
        // Frames come out row by row: the top strip from left to right, then the next strip down.
        for (int fy = 0; fy < height; fy += frameHeight)
            for (int fx = 0; fx < width; fx += frameWidth) {
                writers::Image16 frame(frameWidth, frameHeight);
                for (int y = 0; y < frameHeight; ++y)
                    for (int x = 0; x < frameWidth; ++x) frame.At(x, y) = To565(image.At(fx + x, fy + y));
                frames.push_back(std::move(frame));
            }
        bytes = writers::WriteVsp(frames);
    } else {
        // For PCX output, any --frames option is refused outright.
        if (frameWidth) return Fail("--frames is for VSP sprite sets");
        bool transparent = false;
        // If any pixel has alpha below 128, the quantizer is asked for a transparent colour.
        for (uint32_t p : image.pixels) transparent = transparent || (p >> 24) < 128;
        // An odd width only prints a warning, and the picture is still written.
        if (width % 2)
            std::fprintf(stderr,
                         "kovrant-tool: warning: %s is %d pixels wide; the game reads odd-width PCX "
                         "pictures skewed, use an even width\n",
                         in.c_str(), width);
        // The picture is reduced to at most 256 colours before it is written as an 8-bit PCX.
        bytes = writers::WritePcx(writers::Quantize(image, 256, transparent));
    }
    if (!writers::WriteFileBytes(out, bytes)) return Fail("cannot write " + out);
    return 0;
}

KOVRANT_TOOL_COMMAND("frompng", "IN.png OUT.(vsp|pcx) [--frames WxH]",
                     "PNG art as a VSP sprite set or an 8-bit PCX picture", FromPng);

} // namespace
} // namespace kov::tool
