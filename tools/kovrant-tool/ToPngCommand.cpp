// kovrant-tool topng FILE[:ENTRY] OUT.png [--frame N]: a VSP frame or a PCX picture as PNG, read through
// the game's own readers, from a loose file or an archive entry.
#include "kovrant-tool/Command.h"
#include "kovrant-tool/FlcToPng.h"
#include "kovrant-tool/ToolInput.h"
#include "platform/Png.h"
#include "render/Images.h"

#include <cstring>

namespace kov::tool {
namespace {

enum class PictureKind { Vsp, Pcx, Unknown };

// The entry's extension decides first, in any letter case. Failing that, the content decides:
// VspMagic in the first four bytes means VSP, and at least 128 bytes with a first byte of 0x0A
// means PCX.
PictureKind KindOf(const std::string& entry, std::span<const uint8_t> data) {
    const std::string ext = LowerExtension(entry);
    if (ext == ".vsp") return PictureKind::Vsp;
    if (ext == ".pcx") return PictureKind::Pcx;
    if (data.size() >= 4 && std::memcmp(data.data(), VspMagic, 4) == 0) return PictureKind::Vsp;
    if (data.size() >= 128 && data[0] == 0x0A) return PictureKind::Pcx;
    return PictureKind::Unknown;
}

// With keyed set, colour 0 gets alpha 0, so see-through pixels stay see-through in the PNG. VSP
// frames are written keyed, PCX pictures opaque.
int WriteSprite(const TSprite& sprite, const std::string& out, bool keyed) {
    const Surface& surface = *sprite.Surface;
    std::vector<uint32_t> pixels(size_t(surface.width) * size_t(surface.height));
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x) {
            const uint16_t word = surface.At(x, y);
            const Rgb24 c = Convert565To24(word);
            const uint32_t alpha = keyed && word == 0 ? 0 : 0xFF000000u;
            pixels[size_t(y) * size_t(surface.width) + size_t(x)] =
                alpha | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
        }
    if (!png::WriteRgba(out, surface.width, surface.height, pixels.data(), surface.width))
        return Fail("cannot write " + out);
    return 0;
}

// The whole text must be consumed and the value must lie in 0 to 65535. For example "3x" fails
// because only one of two characters is used. std::stoi's invalid_argument and out_of_range are
// both logic_error.
bool ParseFrame(const std::string& text, int& frame) {
    try {
        size_t used = 0;
        frame = std::stoi(text, &used);
        return used == text.size() && frame >= 0 && frame < 65536;
    } catch (const std::logic_error&) {
        return false;
    }
}

int ToPng(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    int frame = 0;
    // "--frame N" may come anywhere, and its value is checked before being skipped over.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--frame") {
            if (i + 1 >= args.size() || !ParseFrame(args[i + 1], frame))
                return Fail("--frame wants a frame number");
            ++i;
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2)
        return Fail("usage: topng FILE[:ENTRY] OUT.png [--frame N] | FILM[:ENTRY] OUT_DIR/");
    const std::string& out = positional[1];

    ToolInput input;
    std::string error;
    if (!OpenInput(positional[0], input, error)) return Fail(error);
    // Current() is read after OpenInput's last Find on the entry.
    const auto data = input.archive->Current();
    // A film, whatever its name: every frame becomes a PNG of its own.
    if (IsFilm(data) && !(data.size() >= 4 && std::memcmp(data.data(), VspMagic, 4) == 0)) {
        LogCapture log;
        const int status = FlcToPng({data.begin(), data.end()}, input.label, out);
        if (status != 0) return status;
        log.Replay();
        return 0;
    }
    LogCapture log;
    switch (KindOf(input.entry, data)) {
    case PictureKind::Vsp: {
        // The array has slots for frames 0 up to the requested one, and LoadVsp returns the file's
        // frame count.
        std::vector<TSprite> frames(size_t(frame) + 1);
        const int count = LoadVsp(*input.archive, frames.data(), frame, true, input.entry);
        if (count == 0) return Fail(log.Reason(input.label, "no VSP frames"));
        // For example count 3 with --frame 5 reports "has 3 frames, no frame 5".
        if (count <= frame)
            return Fail(input.label + ": has " + std::to_string(count) + " frame" + (count == 1 ? "" : "s") +
                        ", no frame " + std::to_string(frame));
        if (frames[size_t(frame)].Empty())
            return Fail(input.label + ": frame " + std::to_string(frame) + " is empty");
        log.Replay();
        return WriteSprite(frames[size_t(frame)], out, true);
    }
    case PictureKind::Pcx: {
        TSprite picture;
        if (!LoadPCX(*input.archive, picture, input.entry, true, nullptr) || picture.Empty())
            return Fail(log.Reason(input.label, "not a PCX picture the game can show"));
        log.Replay();
        return WriteSprite(picture, out, false);
    }
    case PictureKind::Unknown:
        break;
    }
    // Reached only for PictureKind::Unknown; every other case returns inside the switch.
    return Fail(input.label + ": not a VSP or PCX picture, nor an FLC/FLI film");
}

KOVRANT_TOOL_COMMAND("topng", "FILE[:ENTRY] OUT.png [--frame N]",
                     "a VSP frame or PCX picture as PNG (a FLC/FLI film: every frame into OUT as a folder)", ToPng);

} // namespace
} // namespace kov::tool
