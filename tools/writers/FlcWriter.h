// Writes FLC animations (Autodesk Animator Pro format): the first frame as a palette and a byte-run
// picture, later frames as line deltas, and a ring frame that leads from the last frame back to the
// first so a player can loop. Tests also build frames chunk by chunk.
#pragma once

#include "writers/Images.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kov::writers {

struct FlcChunkBytes {
    uint16_t type = 0;
    std::vector<uint8_t> data; // without the 6-byte chunk header
};

// Chunk payload encoders.
std::vector<uint8_t> EncodeColor256(const std::array<uint8_t, 768>& palette); // all 256 colours, one packet
std::vector<uint8_t> EncodeColor64(const std::array<uint8_t, 768>& palette);  // components divided by 4
std::vector<uint8_t> EncodeByteRun(const Image8& image);
std::vector<uint8_t> EncodeCopy(const Image8& image);
// Line delta from previous to current; empty when nothing changed.
std::vector<uint8_t> EncodeLineDelta(const Image8& previous, const Image8& current);
// Word delta (pairs of pixels) from previous to current; empty when nothing changed.
std::vector<uint8_t> EncodeWordDelta(const Image8& previous, const Image8& current);

class FlcWriter {
public:
    FlcWriter(int width, int height, int msPerFrame = 70);

    // Encodes one picture: the first one complete, later ones as changes to the one before.
    // useWordDelta chooses word deltas instead of line deltas for the changes.
    void AddFrame(const Image8& image, bool useWordDelta = false);
    // A frame made of exactly these chunks (frame type 0xF1FA), counted in the header's frames.
    void AddRawFrame(const std::vector<FlcChunkBytes>& chunks);
    // A block of another type (e.g. the 0xF100 prefix) that players skip; not counted as a frame.
    void AddPrefix(uint16_t type = 0xF100, std::vector<uint8_t> payload = {});

    // The finished file. With ringFrame, a last frame leads from the last picture back to the
    // first (needs at least one AddFrame).
    std::vector<uint8_t> Finish(bool ringFrame = true);

private:
    void AppendFrame(uint16_t type, const std::vector<FlcChunkBytes>& chunks);
    std::vector<FlcChunkBytes> DeltaChunks(const Image8& previous, const Image8& current,
                                           bool useWordDelta) const;

    int width_, height_, msPerFrame_;
    std::vector<uint8_t> body_; // frames after the header
    int frames_ = 0;
    uint32_t frame1Offset_ = 0, frame2Offset_ = 0;
    Image8 first_, last_;
    bool haveImage_ = false;
};

} // namespace kov::writers
