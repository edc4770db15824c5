// The tile table and the ".Tiles" reader.
#include "core/ByteReader.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "render/Images.h"
#include "world/TileMap.h"

#include <algorithm>

namespace kov {
namespace {

constexpr int kMaxExtraFrames = 20;
constexpr int kMaxListWords = 21;

// A count byte's worth of words: the first `keep` go into list, the rest are read and dropped.
bool ReadWordList(ByteReader& reader, uint8_t count, int keep, std::array<uint16_t, 21>& list, int first) {
    for (int i = 0; i < count; ++i) {
        uint16_t word = 0;
        if (!reader.U16(word)) return false;
        if (i < keep) list[size_t(first + i)] = word;
    }
    return true;
}

// Steps over one frame record (header and pixels) without making a surface.
bool SkipVspFrame(ByteReader& reader) {
    int32_t width = 0, height = 0;
    if (!reader.I32(width) || !reader.I32(height)) return false;
    if (width < 0 || height < 0 || width > MaxVspSide || height > MaxVspSide) return false;
    return reader.Skip(size_t(width) * size_t(height) * 2);
}

enum class RecordResult { Kept, Discarded, Damaged };

// One record into rec; t is its tile number. Counts in the file beyond what the record can hold are
// read and dropped, and the stored counts say how many entries are really there.
RecordResult ReadRecord(ByteReader& reader, const std::string& name, int32_t& t, TileRecord& rec) {
    uint8_t frameCount = 0;
    if (!reader.I32(t) || !reader.U8(rec.Shape) || !reader.U8(rec.Level) || !reader.U8(frameCount))
        return RecordResult::Damaged;
    rec.FrameCount = uint8_t(std::min<int>(frameCount, kMaxExtraFrames));
    rec.Frames[0] = uint16_t(t);
    if (!ReadWordList(reader, frameCount, kMaxExtraFrames, rec.Frames, 1)) return RecordResult::Damaged;

    uint8_t unused = 0, openCount = 0, useCount = 0;
    if (!reader.U8(rec.Transparent) || !reader.U8(unused) || !reader.U8(rec.MarkFlag) ||
        !reader.U8(rec.DoorFlag) || !reader.U8(rec.BreakFlag) || !reader.U8(rec.ShotPassFlag) ||
        !reader.U8(rec.UseFlag) || !reader.U8(rec.Terrain) || !reader.U8(unused) || !reader.U8(openCount))
        return RecordResult::Damaged;
    rec.OpenCount = uint8_t(std::min<int>(openCount, kMaxListWords));
    if (!ReadWordList(reader, openCount, kMaxListWords, rec.OpenTiles, 0)) return RecordResult::Damaged;
    if (!reader.U8(useCount)) return RecordResult::Damaged;
    rec.UseCount = uint8_t(std::min<int>(useCount, kMaxListWords));
    if (!ReadWordList(reader, useCount, kMaxListWords, rec.UseTiles, 0)) return RecordResult::Damaged;

    if (t >= 1 && t <= kMaxTileImage) {
        // A record that ends exactly before its image is as damaged as one cut inside it.
        if (reader.AtEnd()) return RecordResult::Damaged;
        if (ReadVspFrame(reader, rec.image, true, name, 0) != VspFrameResult::Read)
            return RecordResult::Damaged;
        rec.Loaded = rec.image.Surface ? 1 : 0;
    } else if (!SkipVspFrame(reader)) {
        return RecordResult::Damaged;
    }
    // Numbers outside the table are read in full and then dropped, never written anywhere.
    return t >= 0 && t < kTileTableSize ? RecordResult::Kept : RecordResult::Discarded;
}

} // namespace

bool TileTable::Load(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!files::ReadAll(path, bytes)) {
        Logf("%s: tile set cannot be read", path.c_str());
        return false;
    }
    return LoadFromMemory(bytes, path);
}

bool TileTable::LoadFromMemory(std::span<const uint8_t> bytes, const std::string& name) {
    tilesCounted = 0;
    recordsCounted = 0;
    ByteReader reader(bytes);
    while (!reader.AtEnd()) {
        const size_t start = reader.Position();
        int32_t t = 0;
        TileRecord rec;
        const RecordResult result = ReadRecord(reader, name, t, rec);
        if (result == RecordResult::Damaged) {
            Logf("%s: tile set record at byte %zu is cut short or damaged; %d record(s) before it kept",
                 name.c_str(), start, int(recordsCounted));
            return false;
        }
        ++tilesCounted;
        ++recordsCounted;
        if (result == RecordResult::Kept) tiles[size_t(t)] = std::move(rec);
    }
    return true;
}

void TileTable::Free() {
    // Images are shared surfaces: dropping the records releases them.
    for (auto& rec : tiles) rec = TileRecord{};
    tilesCounted = 0;
    recordsCounted = 0;
}

uint16_t TileTable::AnimatedFrame(uint16_t t, int32_t frameCounter) const {
    if (t >= kTileTableSize) return t;
    const TileRecord& rec = tiles[t];
    if (rec.FrameCount == 0) return t;
    const int32_t span = std::min<int32_t>(rec.FrameCount, kMaxExtraFrames) + 1;
    int32_t index = (frameCounter / 8) % span;
    if (index < 0) index += span;
    return rec.Frames[size_t(index)];
}

} // namespace kov
