// FLC/FLI animations: 8-bit palettised, delta-compressed frames decoded straight into a 16-bit
// frame surface, then stretched onto a target sprite. The whole file is read into memory; the two
// source modes keep their own offsets (streaming: file offsets; memory: offsets after the header).
#pragma once

#include "core/ByteReader.h"
#include "core/Surface.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kov {

struct FlcHeader {
    uint32_t size = 0;
    uint16_t magic = 0; // 0xAF12 FLC, 0xAF11 FLI
    uint16_t frames = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t oframe1 = 0; // offset of frame 1 (FLC only)
    uint32_t oframe2 = 0; // offset of frame 2, where a looping animation restarts (FLC only)
};

// Chunk types of a frame.
enum FlcChunk : uint16_t {
    kFlcColor256 = 4,
    kFlcWordDelta = 7,
    kFlcColor64 = 11,
    kFlcLineDelta = 12,
    kFlcBlack = 13,
    kFlcByteRun = 15,
    kFlcCopy = 16,
};
inline constexpr uint16_t kFlcMagic = 0xAF12;
inline constexpr uint16_t kFliMagic = 0xAF11;
inline constexpr uint16_t kFlcFrameType = 0xF1FA;
inline constexpr uint16_t kFlcPrefixType = 0xF100;

class tflc {
public:
    using PresentFn = std::function<void()>;
    virtual ~tflc() = default;

    const FlcHeader& Header() const { return header_; }
    int FrameCount() const { return header_.frames; }
    int FrameNumber() const { return frameNumber_; }
    bool InMemory() const { return inMemory_; }
    const TSprite& Frame() const { return frame_; }
    // 256 entries of red, green, blue, 0.
    const std::array<uint8_t, 1024>& Palette() const { return palette_; }
    // Where the next frame will be read, in the source's own offsets.
    size_t SourcePosition() const { return source_.Position(); }

    // Decodes one frame (restarting after the ring frame when all have been shown), stretches it
    // over the whole target (colour 0 transparent with colourKey) and presents.
    void NextFrame(TSprite& target, bool colourKey);
    // Steps 1, 2 and 5 of NextFrame without drawing: for tools and tests.
    void DecodeNext();

    void SetPresent(PresentFn present) { present_ = std::move(present); }

protected:
    tflc() = default;
    bool Open(std::vector<uint8_t> bytes, const std::string& name, bool inMemory);
    void DecodeOne();
    virtual void DecodeFrameFromFile() = 0;
    virtual void DecodeFrameFromMemory() = 0;
    // Whether a frame's header still fits in what is left of the source.
    bool FrameDataLeft() const;
    // Back to the state after opening: before frame 1, black picture, black palette.
    virtual void Rewind();

    FlcHeader header_;
    std::vector<uint8_t> bytes_; // the whole file
    ByteReader source_;          // whole file (streaming) or the bytes after the header (memory)
    bool inMemory_ = false;
    std::array<uint8_t, 1024> palette_{};
    TSprite frame_;
    int32_t frameNumber_ = 0;
    size_t secondFrame_ = 0; // where frame 2 was found, for files that do not store its offset
    PresentFn present_;
};

class tflc8to16 final : public tflc {
public:
    // Answers nullptr with one log line when the file is missing, is not FLC/FLI or is absurdly large.
    static std::unique_ptr<tflc8to16> Create(const std::string& fileName, bool inMemory,
                                             PresentFn present = {});
    static std::unique_ptr<tflc8to16> FromBytes(std::vector<uint8_t> bytes, const std::string& name,
                                                bool inMemory, PresentFn present = {});

    // The palette packed as 16-bit colours.
    const std::array<uint16_t, 256>& Colours() const { return colours_; }

protected:
    void DecodeFrameFromFile() override { DecodeFrame(); }
    void DecodeFrameFromMemory() override { DecodeFrame(); }
    void Rewind() override;

private:
    void DecodeFrame();
    void DecodeChunk(uint16_t type, ByteReader chunk);
    void Colour(ByteReader& chunk, int scale);
    void ByteRun(ByteReader& chunk);
    void LineDelta(ByteReader& chunk);
    void WordDelta(ByteReader& chunk);
    void Copy(ByteReader& chunk);
    // A packet's pixels: count indices read from the chunk, or one index repeated count times. Both
    // advance x; CopyPixels answers false when the chunk runs out.
    bool CopyPixels(ByteReader& chunk, int& x, int y, int count);
    bool FillPixels(ByteReader& chunk, int& x, int y, int count);
    void Put(int x, int y, uint8_t index) {
        if (unsigned(x) < unsigned(frame_.Width) && unsigned(y) < unsigned(frame_.Height))
            frame_.Surface->At(x, y) = colours_[index];
    }

    std::array<uint16_t, 256> colours_{};
};

} // namespace kov
