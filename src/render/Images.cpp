#include "render/Images.h"

#include "platform/Log.h"
#include "render/Sprites.h"
#include "resources/Stuff.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kov {
namespace {

bool ReadMagic(ByteReader& reader) {
    uint8_t magic[4];
    return reader.Read(magic, 4) && std::memcmp(magic, VspMagic, 4) == 0;
}

// Whole loose file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

void ConvertTo555(TSprite& frame) {
    if (!frame.Surface) return;
    Surface& s = *frame.Surface;
    for (int y = 0; y < s.height; ++y) Convert565To555(s.Row(y), size_t(s.width));
}

int16_t PcxI16(std::span<const uint8_t> d, size_t at) {
    return int16_t(d[at] | d[at + 1] << 8);
}

constexpr size_t PcxHeaderSize = 128;
constexpr size_t PcxPaletteSize = 768;

} // namespace

VspFrameResult ReadVspFrame(ByteReader& reader, TSprite& frame, bool systemMemory,
                            const std::string& sourceName, int32_t fileOffset) {
    frame = TSprite{};
    if (reader.AtEnd()) return VspFrameResult::End;
    int32_t width = 0, height = 0;
    if (!reader.I32(width) || !reader.I32(height)) return VspFrameResult::Damaged;
    if (width < 0 || height < 0 || width > MaxVspSide || height > MaxVspSide) return VspFrameResult::Damaged;
    const size_t rowBytes = size_t(width) * 2;
    if (rowBytes * size_t(height) > reader.Remaining()) return VspFrameResult::Damaged;

    const size_t firstPixel = reader.Position();
    CreateSprite(frame, width, height, systemMemory);
    if (frame.Surface) {
        frame.Kind = KindLocked;
        frame.SourceFile = sourceName;
        frame.SourcePos = int32_t(int64_t(fileOffset) + int64_t(firstPixel));
        // Rows go straight into the surface rows; the file's words are little-endian like ours.
        Surface& s = *frame.Surface;
        for (int y = 0; y < height; ++y) reader.Read(s.Row(y), rowBytes);
    } else {
        // A surface that could not be made stays blank; the pixels are stepped over.
        reader.Skip(rowBytes * size_t(height));
    }
    return VspFrameResult::Read;
}

int LoadVsp(tStuff& archive, TSprite* frames, int last, bool systemMemory, std::string_view entryName) {
    if (!frames) return 0;
    for (int i = 0; i <= last; ++i) frames[i] = TSprite{};
    std::span<const uint8_t> entry;
    if (!archive.Entry(entryName, entry)) return 0;
    ByteReader reader(entry);
    if (!ReadMagic(reader)) {
        Logf("%s: %.*s is not a VSP sprite set", archive.FileName().c_str(), int(entryName.size()),
             entryName.data());
        return 0;
    }
    const int32_t entryOffset = archive.CurrentOffset();
    int count = 0;
    while (count <= last && !reader.AtEnd()) {
        if (ReadVspFrame(reader, frames[count], systemMemory, archive.FileName(), entryOffset) ==
            VspFrameResult::Damaged) {
            Logf("%s: %.*s: frame %d is damaged or cut short; the set stops after %d frames",
                 archive.FileName().c_str(), int(entryName.size()), entryName.data(), count, count);
            break;
        }
        ++count;
    }
    return count;
}

bool DecodePCX(std::span<const uint8_t> data, TSprite& sprite, const std::string& name, bool systemMemory,
               PaletteTable* palette) {
    if (data.size() < PcxHeaderSize + PcxPaletteSize) {
        Logf("%s: too short for a PCX picture (%zu bytes)", name.c_str(), data.size());
        return false;
    }
    const int bitsPerPixel = data[3], planes = data[65];
    if (bitsPerPixel != 8 || planes != 1) {
        Logf("%s: PCX with %d bit(s) per pixel in %d plane(s); only 8-bit, one-plane pictures are shown",
             name.c_str(), bitsPerPixel, planes);
        return false;
    }
    const int width = PcxI16(data, 8) - PcxI16(data, 4) + 1;
    const int height = PcxI16(data, 10) - PcxI16(data, 6) + 1;
    if (width <= 0 || height <= 0 || width > MaxVspSide || height > MaxVspSide) {
        Logf("%s: PCX picture size %d x %d makes no sense", name.c_str(), width, height);
        return false;
    }
    // Real files pad scan lines to bytes-per-line; a field smaller than the width (or missing) means
    // lines of exactly width bytes.
    const int bytesPerLine = data[66] | data[67] << 8;
    const size_t stride = size_t(std::max(bytesPerLine, width));

    const auto rgb = data.subspan(data.size() - PcxPaletteSize);
    uint16_t colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = RGBTo565(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);

    TSprite picture;
    CreateSprite(picture, width, height, systemMemory);
    if (!picture.Surface) {
        Logf("%s: no surface for a %d x %d picture", name.c_str(), width, height);
        return false;
    }
    Surface& s = *picture.Surface;
    const auto packed = data.subspan(PcxHeaderSize, data.size() - PcxHeaderSize - PcxPaletteSize);
    const size_t total = stride * size_t(height);
    size_t out = 0, in = 0, x = 0;
    int row = 0;
    uint16_t* line = s.Row(0);
    // Output runs on across scan lines; columns past the width (line padding) are dropped.
    auto put = [&](uint8_t index, size_t count) {
        count = std::min(count, total - out);
        out += count;
        const uint16_t colour = colours[index];
        for (; count > 0; --count) {
            if (x < size_t(width)) line[x] = colour;
            if (++x == stride) {
                x = 0;
                if (++row < height) line = s.Row(row);
            }
        }
    };
    while (out < total && in < packed.size()) {
        const uint8_t b = packed[in++];
        if (b <= 0xC0) {
            put(b, 1);
        } else {
            if (in >= packed.size()) break;
            put(packed[in++], size_t(b - 0xC0));
        }
    }
    if (out < total)
        Logf("%s: PCX picture data ends after %zu of %zu pixels; the rest stays black", name.c_str(), out,
             total);

    sprite = std::move(picture);
    if (palette) {
        for (int i = 0; i < 256; ++i) {
            (*palette)[size_t(i) * 4] = rgb[size_t(i) * 3];
            (*palette)[size_t(i) * 4 + 1] = rgb[size_t(i) * 3 + 1];
            (*palette)[size_t(i) * 4 + 2] = rgb[size_t(i) * 3 + 2];
            (*palette)[size_t(i) * 4 + 3] = 0;
        }
    }
    return true;
}

bool LoadPCX(tStuff& archive, TSprite& sprite, std::string_view entryName, bool systemMemory,
             PaletteTable* palette) {
    std::span<const uint8_t> entry;
    if (!archive.Entry(entryName, entry)) return false;
    return DecodePCX(entry, sprite, archive.FileName() + ": " + std::string(entryName), systemMemory,
                     palette);
}

int ReadVspFrames(ByteReader& reader, const std::string& name, std::vector<TSprite>& frames, bool convert555,
                  int maxFrames) {
    int count = 0;
    while (maxFrames < 0 || count < maxFrames) {
        TSprite frame;
        const VspFrameResult result = ReadVspFrame(reader, frame, true, name, 0);
        if (result == VspFrameResult::End) break;
        if (result == VspFrameResult::Damaged) {
            Logf("%s: VSP frame %d is damaged or cut short; reading stopped", name.c_str(), count);
            break;
        }
        if (convert555) ConvertTo555(frame);
        frames.push_back(std::move(frame));
        ++count;
    }
    return count;
}

int LoadVspFile(const std::string& path, std::vector<TSprite>& frames, bool convert555, int maxFrames) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) return 0;
    ByteReader reader(bytes.data(), bytes.size());
    if (!ReadMagic(reader)) {
        Logf("%s: not a VSP file", path.c_str());
        return 0;
    }
    return ReadVspFrames(reader, path, frames, convert555, maxFrames);
}

bool LoadVspImage(const std::string& path, TSprite& image, bool convert555) {
    std::vector<TSprite> frames;
    image = TSprite{};
    if (LoadVspFile(path, frames, convert555, 1) != 1) return false;
    image = std::move(frames[0]);
    return true;
}

} // namespace kov
