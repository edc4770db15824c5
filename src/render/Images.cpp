/*
 * Reads VSP sprite sets: a four-byte magic, then frames that each hold an 8-byte width and height
 * header followed by width x height 16-bit pixels, copied straight into a new surface.
 * ReadVspFrame does every per-frame bounds check and is shared by two paths. The archive path,
 * LoadVsp, fills a caller's fixed array and records where each frame's pixels sit in the archive
 * file. The loose-file path reads the whole file, checks the magic, then ReadVspFrames appends
 * frames and can convert them to 5-5-5. The magic must be consumed first, because frame reading
 * starts at the reader's position.
 */
#include "render/Images.h"

#include "io/Stuff.h"
#include "platform/Log.h"
#include "render/Blit.h"
#include "render/Sprites.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kov {
namespace {

// False when the four bytes cannot be read or differ from VspMagic.
bool ReadMagic(ByteReader& reader) {
    uint8_t magic[4];
    return reader.Read(magic, 4) && std::memcmp(magic, VspMagic, 4) == 0;
}

// Whole loose file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Only badbit counts as failure, so reaching the end of the file is not an error.
    return !in.bad();
}

// Key runs are rebuilt after the conversion because the runs made by ReadVspFrame were built from
// the 565 values. A frame without a surface is left as it is.
void ConvertTo555(TSprite& frame) {
    if (!frame.Surface) return;
    Surface& s = *frame.Surface;
    for (int y = 0; y < s.height; ++y) Convert565To555(s.Row(y), size_t(s.width));
    MakeKeyRuns(s);
}

} // namespace

VspFrameResult ReadVspFrame(ByteReader& reader, TSprite& frame, bool systemMemory,
                            const std::string& sourceName, int32_t fileOffset) {
    // Zeroing first is what leaves End and Damaged with an empty record.
    frame = TSprite{};
    if (reader.AtEnd()) return VspFrameResult::End;
    int32_t width = 0, height = 0;
    if (!reader.I32(width) || !reader.I32(height)) return VspFrameResult::Damaged;
    // A side of 5000, for example, is refused here, before any surface is allocated.
    if (width < 0 || height < 0 || width > MaxVspSide || height > MaxVspSide) return VspFrameResult::Damaged;
    const size_t rowBytes = size_t(width) * 2;
    // For example, width 10 and height 3 need 60 bytes. Sides are at most 4096, so the product
    // cannot overflow.
    if (rowBytes * size_t(height) > reader.Remaining()) return VspFrameResult::Damaged;

    const size_t firstPixel = reader.Position();
    CreateSprite(frame, width, height, systemMemory);
    if (frame.Surface) {
        frame.Kind = KindLocked;
        frame.SourceFile = sourceName;
        // For example, an entry at archive offset 1000 whose first pixel is at byte 12 of the
        // entry (4 magic + 8 header) gives 1012.
        frame.SourcePos = int32_t(int64_t(fileOffset) + int64_t(firstPixel));
        // Rows go straight into the surface rows; the file's words are little-endian like ours.
        Surface& s = *frame.Surface;
        // The Read result is not checked because the size test above already guaranteed that every
        // row's bytes are present.
        for (int y = 0; y < height; ++y) reader.Read(s.Row(y), rowBytes);
        MakeKeyRuns(s); // made once here rather than on the first keyed copy during play
    } else {
        // A surface that could not be made stays blank; the pixels are stepped over.
        reader.Skip(rowBytes * size_t(height));
    }
    // Read is answered even when no surface was made, so such blank frames still count as frames
    // in the callers' totals.
    return VspFrameResult::Read;
}

// The frames are zeroed even when the entry is missing or has the wrong magic. A negative last
// reads nothing and answers 0.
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
    // Reading stops after last + 1 frames even if the entry holds more. A damaged frame is not
    // counted, and ReadVspFrame has already zeroed it.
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

// A negative maxFrames means no limit, and 0 reads nothing. frames is appended to, never cleared,
// and SourcePos is relative to the reader's buffer because fileOffset is 0.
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
    // A limit of 1 reads at most one frame, so any answer other than 1 covers a missing file, a
    // wrong magic, an empty file and a damaged first frame.
    if (LoadVspFile(path, frames, convert555, 1) != 1) return false;
    image = std::move(frames[0]);
    return true;
}

} // namespace kov
