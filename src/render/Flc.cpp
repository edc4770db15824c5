/*
 * Decodes FLC/FLI animations into a 16-bit frame surface that persists from frame to frame, so
 * each frame's delta chunks build on the picture the last frame left. Open checks the header,
 * picks the source's offsets for the chosen mode and allocates the frame. DecodeOne handles
 * looping and then calls DecodeFrame, which finds the next frame block and passes each chunk's
 * body to a palette or pixel decoder. The pixel decoders write through Put, which maps an index
 * through colours_ and drops out-of-range pixels. NextFrame then stretches the frame onto the
 * target and presents it.
 */
#include "render/Flc.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "render/Blit.h"
#include "render/Colour.h"

#include <algorithm>

namespace kov {

namespace {

constexpr size_t kHeaderSize = 128;
constexpr size_t kFrameHeaderSize = 16;
constexpr size_t kChunkHeaderSize = 6;
// Caps how many non-frame blocks in a row DecodeFrame skips before it treats the data as ended.
constexpr int kMaxSkippedBlocks = 8;
constexpr uint32_t kMaxPixels = 4096u * 4096u; // far beyond any animation; keeps hostile headers in check

} // namespace

bool tflc::Open(std::vector<uint8_t> bytes, const std::string& name, bool inMemory) {
    bytes_ = std::move(bytes);
    ByteReader header(bytes_);
    header.U32(header_.size);
    header.U16(header_.magic);
    header.U16(header_.frames);
    header.U16(header_.width);
    header.U16(header_.height);
    // The reader catches a file too short for the fields read here, and the size test catches one
    // shorter than the 128-byte header that both modes skip.
    if (header.Failed() || bytes_.size() < kHeaderSize) {
        Logf("Animation %s is too short to be an FLC file", name.c_str());
        return false;
    }
    if (header_.magic != kFlcMagic && header_.magic != kFliMagic) {
        Logf("Animation %s is not an FLC file (magic 0x%04X)", name.c_str(), header_.magic);
        return false;
    }
    // The product is taken in 32 bits, and 65535 * 65535 still fits, so the test cannot wrap;
    // 5000x4000 = 20,000,000 is refused.
    if (uint32_t(header_.width) * header_.height > kMaxPixels) {
        Logf("Animation %s has an unreasonable size %ux%u", name.c_str(), header_.width, header_.height);
        return false;
    }
    // Only FLC headers carry frame offsets, at byte 80; for FLI both stay 0, so a restart falls
    // back to secondFrame_.
    if (header_.magic == kFlcMagic) {
        header.Seek(80);
        header.U32(header_.oframe1);
        header.U32(header_.oframe2);
    }
    inMemory_ = inMemory;
    if (inMemory) {
        // The memory source holds the header's size field less the header, as far as the file has it.
        const size_t wanted = header_.size > kHeaderSize ? header_.size - kHeaderSize : 0;
        // A header size of 1000 in a 900-byte file gives min(872, 772) = 772 bytes. The earlier
        // size check keeps the subtraction from wrapping.
        source_ = ByteReader(bytes_.data() + kHeaderSize, std::min(wanted, bytes_.size() - kHeaderSize));
    } else {
        source_ = ByteReader(bytes_);
        source_.Seek(kHeaderSize);
    }
    frameNumber_ = 0;
    // Resetting the sprite drops any earlier frame, so decoding starts on a new surface of the
    // header's size.
    frame_ = TSprite{};
    frame_.Width = header_.width;
    frame_.Height = header_.height;
    frame_.SourceFile = name;
    frame_.Surface = std::make_shared<Surface>(header_.width, header_.height);
    return true;
}

void tflc::DecodeOne() {
    // Past the ring frame: restart at frame 2, which the ring frame leads into.
    if (FrameCount() < frameNumber_) {
        // It is set to 1 because the caller adds one after decoding; the frame read next is then
        // counted as 2. With 10 frames, the ring frame leaves frameNumber_ at 11, which triggers
        // this.
        frameNumber_ = 1;
        size_t restart = secondFrame_;
        const size_t base = inMemory_ ? kHeaderSize : 0;
        // oframe2 is a file offset, so memory mode subtracts the header: 2000 becomes 1872. It is
        // used only if it lands inside the source.
        if (header_.oframe2 >= kHeaderSize && header_.oframe2 - base < source_.Size())
            restart = header_.oframe2 - base;
        source_.Seek(restart);
    } else if (frameNumber_ > 0 && frameNumber_ == FrameCount() && !FrameDataLeft()) {
        // Every frame shown and no ring frame after them: start again from frame 1 on a fresh picture,
        // so the second pass shows what the first did (frame 2 applied to the last frame would not).
        Rewind();
    }
    // The offsets were already set for the mode in Open, and tflc8to16 sends both paths to
    // DecodeFrame.
    if (inMemory_)
        DecodeFrameFromMemory();
    else
        DecodeFrameFromFile();
}

bool tflc::FrameDataLeft() const {
    // The first test stops the unsigned subtraction from wrapping when the position is past the
    // end.
    return source_.Size() > source_.Position() && source_.Size() - source_.Position() >= kFrameHeaderSize;
}

void tflc::Rewind() {
    frameNumber_ = 0;
    // Offset 0 of the memory source is the first byte after the header, the same place as 128 in
    // streaming mode.
    source_.Seek(inMemory_ ? 0 : kHeaderSize);
    palette_.fill(0);
    if (frame_.Surface) std::fill(frame_.Surface->pixels.begin(), frame_.Surface->pixels.end(), uint16_t(0));
}

void tflc8to16::Rewind() {
    tflc::Rewind();
    // Put reads colours_, not palette_, so the packed colours must be cleared too, or the second
    // pass would draw in the last palette.
    colours_.fill(0);
}

void tflc::DecodeNext() {
    DecodeOne();
    ++frameNumber_;
}

void tflc::NextFrame(TSprite& target, bool colourKey) {
    DecodeOne();
    if (frame_.Width > 0 && frame_.Height > 0 && target.Surface)
        DrawSpriteScaled(target, 0, 0, target.Width, target.Height, frame_, false, colourKey ? 1 : 0);
    if (present_) present_();
    // present_ runs before the count moves on.
    ++frameNumber_;
}

std::unique_ptr<tflc8to16> tflc8to16::Create(const std::string& fileName, bool inMemory, PresentFn present) {
    std::vector<uint8_t> bytes;
    if (!files::ReadAll(fileName, bytes)) {
        Logf("Animation %s not found", fileName.c_str());
        return nullptr;
    }
    return FromBytes(std::move(bytes), fileName, inMemory, std::move(present));
}

std::unique_ptr<tflc8to16> tflc8to16::FromBytes(std::vector<uint8_t> bytes, const std::string& name,
                                                bool inMemory, PresentFn present) {
    std::unique_ptr<tflc8to16> flc(new tflc8to16());
    // When Open fails it has already logged why, and the object is freed.
    if (!flc->Open(std::move(bytes), name, inMemory)) return nullptr;
    flc->present_ = std::move(present);
    return flc;
}

void tflc8to16::DecodeFrame() {
    ByteReader& src = source_;
    size_t start = 0, end = 0;
    // Blocks of other types (the prefix with its settings, for one) are skipped without drawing;
    // the frame after them is shown in the same step, so that files with a prefix still loop
    // through their ring frame.
    for (int block = 0;; ++block) {
        start = src.Position();
        uint32_t size = 0;
        uint16_t type = 0;
        // If the header is cut short or eight other blocks come in a row, the reader moves to the
        // end so FrameDataLeft reports nothing left.
        if (block == kMaxSkippedBlocks || !src.U32(size) || !src.U16(type)) {
            src.Seek(src.Size()); // the data has ended: nothing more to show
            return;
        }
        // A block ends where its size says, as far as the data goes (the last pad byte may be missing).
        end = std::min(src.Size(), start + std::max<size_t>(size, kChunkHeaderSize));
        if (type == kFlcFrameType) break;
        src.Seek(end);
    }
    uint16_t chunks = 0;
    // The chunk count is followed by 8 reserved bytes, which make up the 16-byte frame header.
    if (!src.U16(chunks) || !src.Skip(8)) {
        // When a frame header is cut short, the frame is skipped and the picture stays as it was.
        src.Seek(end);
        return;
    }
    for (uint16_t i = 0; i < chunks; ++i) {
        const size_t chunkStart = src.Position();
        if (chunkStart + kChunkHeaderSize > end) break;
        uint32_t chunkSize = 0;
        uint16_t chunkType = 0;
        src.U32(chunkSize);
        src.U16(chunkType);
        if (chunkSize < kChunkHeaderSize) break; // a chunk that does not move on cannot be trusted
        const size_t chunkEnd = std::min(end, chunkStart + size_t(chunkSize));
        // Each decoder gets its own reader over only the chunk body, so a short or failing decode
        // cannot move the outer position. With chunkStart 520, size 100 and end 600, the body is
        // 74 bytes.
        DecodeChunk(chunkType, ByteReader(src.Data().subspan(chunkStart + kChunkHeaderSize,
                                                             chunkEnd - chunkStart - kChunkHeaderSize)));
        src.Seek(chunkEnd);
    }
    // Seeking to the frame's end skips padding and any chunks beyond the count.
    src.Seek(end);
    // secondFrame_ is recorded once and Rewind keeps it.
    if (secondFrame_ == 0) secondFrame_ = end; // frame 2 follows the first full frame
}

void tflc8to16::DecodeChunk(uint16_t type, ByteReader chunk) {
    switch (type) {
    case kFlcColor256:
        Colour(chunk, 1);
        break;
    case kFlcColor64:
        // These chunks store channels 0-63; multiplying by 4 spreads them to 0-252, so 63 becomes
        // 252.
        Colour(chunk, 4);
        break;
    case kFlcBlack:
        std::fill(frame_.Surface->pixels.begin(), frame_.Surface->pixels.end(), uint16_t(0));
        break;
    case kFlcByteRun:
        ByteRun(chunk);
        break;
    case kFlcLineDelta:
        LineDelta(chunk);
        break;
    case kFlcWordDelta:
        WordDelta(chunk);
        break;
    case kFlcCopy:
        Copy(chunk);
        break;
    default:
        break; // stamps, labels and the like carry nothing to show
    }
}

void tflc8to16::Colour(ByteReader& chunk, int scale) {
    uint16_t packets = 0;
    if (!chunk.U16(packets)) return;
    int index = 0;
    for (uint16_t p = 0; p < packets; ++p) {
        uint8_t skip, count;
        if (!chunk.U8(skip) || !chunk.U8(count)) return;
        index += skip;
        // A count of 0 means 256 entries.
        int n = count == 0 ? 256 : count;
        // Only entries up to 255 are written: skip 250 with count 10 sets entries 250-255.
        for (; n > 0 && index < 256; --n, ++index) {
            uint8_t rgb[3];
            if (!chunk.Read(rgb, 3)) return;
            const uint8_t r = uint8_t(rgb[0] * scale), g = uint8_t(rgb[1] * scale),
                          b = uint8_t(rgb[2] * scale);
            palette_[size_t(index) * 4 + 0] = r;
            palette_[size_t(index) * 4 + 1] = g;
            palette_[size_t(index) * 4 + 2] = b;
            palette_[size_t(index) * 4 + 3] = 0;
            // colours_ changes at once, so later pixel chunks in this frame use the new colours,
            // while pixels already drawn keep their old words.
            colours_[size_t(index)] = RGBTo565(r, g, b);
        }
    }
}

void tflc8to16::ByteRun(ByteReader& chunk) {
    const int width = frame_.Width;
    for (int y = 0; y < frame_.Height; ++y) {
        uint8_t packetCount;
        if (!chunk.U8(packetCount)) return;
        // The packet count is unreliable in wide pictures (it wraps at 256), so a line is decoded
        // until it is full.
        int x = 0;
        while (x < width) {
            uint8_t countByte;
            if (!chunk.U8(countByte)) return;
            // The signed count works like this: 0xFD is -3 and copies three indices, 0x05 repeats
            // one index five times, and 0 only consumes the byte.
            const int count = int8_t(countByte);
            // The helpers advance x by reference. Put drops pixels past the width, so an overlong
            // run ends the line instead of wrapping.
            if (!(count < 1 ? CopyPixels(chunk, x, y, -count) : FillPixels(chunk, x, y, count))) return;
        }
    }
}

bool tflc8to16::CopyPixels(ByteReader& chunk, int& x, int y, int count) {
    for (; count > 0; --count, ++x) {
        uint8_t index;
        if (!chunk.U8(index)) return false;
        Put(x, y, index);
    }
    return true;
}

bool tflc8to16::FillPixels(ByteReader& chunk, int& x, int y, int count) {
    uint8_t index;
    // The index is read even for a count of 0.
    if (!chunk.U8(index)) return false;
    for (; count > 0; --count, ++x) Put(x, y, index);
    return true;
}

void tflc8to16::LineDelta(ByteReader& chunk) {
    uint16_t skipLines, lineCount;
    if (!chunk.U16(skipLines) || !chunk.U16(lineCount)) return;
    // Only the leading skip moves down the picture; each listed line then advances y by one.
    int y = skipLines;
    for (int line = 0; line < lineCount; ++line, ++y) {
        uint8_t packets;
        if (!chunk.U8(packets)) return;
        int x = 0;
        for (int p = 0; p < packets; ++p) {
            uint8_t skip, countByte;
            if (!chunk.U8(skip) || !chunk.U8(countByte)) return;
            x += skip;
            const int count = int8_t(countByte);
            // The signs are the reverse of ByteRun: here a positive count copies and a negative
            // one repeats.
            if (!(count > 0 ? CopyPixels(chunk, x, y, count) : FillPixels(chunk, x, y, -count))) return;
        }
    }
}

void tflc8to16::WordDelta(ByteReader& chunk) {
    uint16_t lineCount;
    if (!chunk.U16(lineCount)) return;
    int y = 0;
    for (int line = 0; line < lineCount; ++line, ++y) {
        bool hasLast = false;
        uint8_t last = 0;
        uint16_t word;
        int packets = 0;
        for (;;) {
            if (!chunk.U16(word)) return;
            // A word with both top bits set is negative as int16_t; for example, 0xFFFE gives -2,
            // which skips 2 lines.
            if (word & 0x4000) {
                y += std::abs(int(int16_t(word)));
                if (y >= frame_.Height) return;
            } else if (word & 0x8000) {
                hasLast = true;
                last = uint8_t(word & 0xFF);
            } else {
                // A word with neither of the top two bits set is the line's packet count.
                packets = word;
                break;
            }
        }
        int x = 0;
        for (int p = 0; p < packets; ++p) {
            uint8_t skip, countByte;
            if (!chunk.U8(skip) || !chunk.U8(countByte)) return;
            x += skip;
            const int count = int8_t(countByte);
            // Counts are in pixel pairs: 2 copies four bytes, and -3 repeats one pair as ABABAB.
            if (count > 0) {
                for (int n = 0; n < count; ++n, x += 2) {
                    uint8_t pair[2];
                    if (!chunk.Read(pair, 2)) return;
                    Put(x, y, pair[0]);
                    Put(x + 1, y, pair[1]);
                }
            } else {
                uint8_t pair[2];
                if (!chunk.Read(pair, 2)) return;
                for (int n = -count; n > 0; --n, x += 2) {
                    Put(x, y, pair[0]);
                    Put(x + 1, y, pair[1]);
                }
            }
        }
        // It is written after the packets, so it overrides whatever the pairs put in the last
        // column.
        if (hasLast) Put(frame_.Width - 1, y, last);
    }
}

void tflc8to16::Copy(ByteReader& chunk) {
    for (int y = 0; y < frame_.Height; ++y)
        for (int x = 0; x < frame_.Width; ++x) {
            uint8_t index;
            // A short chunk leaves the rest of the picture as it was.
            if (!chunk.U8(index)) return;
            Put(x, y, index);
        }
}

} // namespace kov
