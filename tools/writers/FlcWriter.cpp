/*
 * Builds FLC animation files in memory. Free encoders turn a palette or an 8-bit picture into
 * chunk payloads (colour, byte run, raw copy, line delta, word delta), and FlcWriter wraps those
 * payloads into frames held in body_. AddFrame stores the first picture whole and each later one
 * as DeltaChunks against the previous picture, recording the file offsets of the first two frames.
 * Finish is called last: it can add a ring frame from the last picture back to the first, then
 * places the 128-byte header in front, with the total size and frame count taken from everything
 * added so far.
 */
#include "writers/FlcWriter.h"

#include "writers/ByteOut.h"

#include <algorithm>
#include <stdexcept>

namespace kov::writers {

namespace {

// Overwrites two bytes already in the buffer, little-endian. It is used to back-fill sizes and
// counts once the data they describe has been written.
void SetU16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
}
void SetU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    SetU16(out, at, v & 0xFFFF);
    SetU16(out, at + 2, v >> 16);
}

// Produces a single packet: skip 0, count 0 (meaning 256 colours), then all 768 components divided
// by divisor. With divisor 4, 255 becomes 63, which fits the 0..63 range of the 64-level chunk.
std::vector<uint8_t> EncodeColour(const std::array<uint8_t, 768>& palette, int divisor) {
    std::vector<uint8_t> out;
    PutU16(out, 1);
    out.push_back(0); // skip
    out.push_back(0); // 0 copies all 256
    for (uint8_t c : palette) out.push_back(uint8_t(c / divisor));
    return out;
}

// Packets of one line segment [x0, x1) as (signed count, bytes): runs of three or more repeat,
// the rest is copied. sign is +1 when a positive count means "copy" (line and word deltas) and -1
// when it means "repeat" (byte run).
void EncodeRuns(std::vector<uint8_t>& out, const uint8_t* row, int x0, int x1, bool positiveCopies,
                int& packets) {
    int x = x0;
    while (x < x1) {
        int run = 1;
        while (x + run < x1 && run < 127 && row[x + run] == row[x]) ++run;
        // For example, bytes 5 5 5 5 7 as a byte run give the packet (4, 5). The lone 7 then goes
        // to the literal branch and becomes (-1, 7).
        if (run >= 3) {
            out.push_back(uint8_t(int8_t(positiveCopies ? -run : run)));
            out.push_back(row[x]);
            x += run;
        } else {
            // The literal always covers at least one byte: run < 3 means no three-byte run starts
            // at x. It grows until a run of three begins ahead, until 127 bytes, or until the
            // segment ends.
            int literal = 0;
            while (x + literal < x1 && literal < 127) {
                int ahead = 1;
                while (x + literal + ahead < x1 && ahead < 3 && row[x + literal + ahead] == row[x + literal])
                    ++ahead;
                if (ahead >= 3) break;
                ++literal;
            }
            out.push_back(uint8_t(int8_t(positiveCopies ? literal : -literal)));
            out.insert(out.end(), row + x, row + x + literal);
            x += literal;
        }
        // The caller owns the count, because each format stores it in a different place.
        ++packets;
    }
}

} // namespace

std::vector<uint8_t> EncodeColor256(const std::array<uint8_t, 768>& palette) {
    return EncodeColour(palette, 1);
}
std::vector<uint8_t> EncodeColor64(const std::array<uint8_t, 768>& palette) {
    return EncodeColour(palette, 4);
}

// Each line is a placeholder count byte followed by packets in which a positive count repeats one
// byte and a negative count copies bytes.
std::vector<uint8_t> EncodeByteRun(const Image8& image) {
    std::vector<uint8_t> out;
    for (int y = 0; y < image.height; ++y) {
        const size_t countAt = out.size();
        out.push_back(0);
        int packets = 0;
        EncodeRuns(out, &image.pixels[size_t(y) * size_t(image.width)], 0, image.width, false, packets);
        out[countAt] = uint8_t(packets); // wraps in very wide pictures, as other writers' do
    }
    return out;
}

std::vector<uint8_t> EncodeCopy(const Image8& image) {
    // Raw indices, row by row, with no header or compression.
    return image.pixels;
}

// The output starts with the first changed line and the number of lines up to the last changed
// one. Each line then holds a packet count byte and packets, each a skip byte followed by a signed
// count (positive copies, negative repeats). previous is assumed to have the same size as current.
std::vector<uint8_t> EncodeLineDelta(const Image8& previous, const Image8& current) {
    const int w = current.width, h = current.height;
    auto rowDiffers = [&](int y) {
        return !std::equal(current.pixels.begin() + ptrdiff_t(y) * w,
                           current.pixels.begin() + ptrdiff_t(y + 1) * w,
                           previous.pixels.begin() + ptrdiff_t(y) * w);
    };
    int top = 0, bottom = h - 1;
    while (top < h && !rowDiffers(top)) ++top;
    // When the pictures are identical the result is empty, and DeltaChunks then adds no chunk at
    // all.
    if (top == h) return {};
    while (bottom > top && !rowDiffers(bottom)) --bottom;
    std::vector<uint8_t> out;
    PutU16(out, uint32_t(top));
    PutU16(out, uint32_t(bottom - top + 1));
    for (int y = top; y <= bottom; ++y) {
        const uint8_t* row = &current.pixels[size_t(y) * size_t(w)];
        const uint8_t* old = &previous.pixels[size_t(y) * size_t(w)];
        const size_t countAt = out.size();
        out.push_back(0);
        int packets = 0;
        int x = 0;
        while (true) {
            int next = x;
            while (next < w && row[next] == old[next]) ++next;
            if (next >= w) break;
            // Long gaps: skip 255 and copy the unchanged pixel there.
            while (next - x > 255) {
                out.push_back(255);
                out.push_back(1);
                out.push_back(row[x + 255]);
                x += 256;
                ++packets;
            }
            int end = next;
            while (end < w && (row[end] != old[end] || (end + 1 < w && row[end + 1] != old[end + 1]))) ++end;
            out.push_back(uint8_t(next - x));
            // The first packet carries the skip; later ones of the segment skip nothing.
            std::vector<uint8_t> runs;
            int runPackets = 0;
            // Encoded into a scratch buffer so that a zero skip byte can be placed before every
            // packet after the first.
            EncodeRuns(runs, row, next, end, true, runPackets);
            // Interleave: skip byte before each packet.
            size_t at = 0;
            for (int p = 0; p < runPackets; ++p) {
                if (p > 0) out.push_back(0);
                const int count = int8_t(runs[at]);
                // A copy packet is 1 + count bytes; a repeat packet is 2 bytes. A count of -5
                // therefore spans 2 bytes and a count of 4 spans 5.
                const size_t length = 1 + (count > 0 ? size_t(count) : 1);
                out.insert(out.end(), runs.begin() + ptrdiff_t(at), runs.begin() + ptrdiff_t(at + length));
                at += length;
            }
            packets += runPackets;
            x = end;
        }
        // The packet count has to fit in one byte. The fallback sends the whole line as copy
        // packets of up to 127 pixels each; a width of 640 takes 6 packets (5×127 + 5).
        if (packets > 255) {
            // Too many small changes: copy the whole line instead.
            out.resize(countAt + 1);
            packets = 0;
            for (int x0 = 0; x0 < w; x0 += 127) {
                const int n = std::min(127, w - x0);
                out.push_back(0);
                out.push_back(uint8_t(n));
                out.insert(out.end(), row + x0, row + x0 + n);
                ++packets;
            }
            // This happens only when the width exceeds 255×127 pixels.
            if (packets > 255) throw std::runtime_error("FLC line too wide for a line delta");
        }
        out[countAt] = uint8_t(packets);
    }
    return out;
}

// The output starts with a word counting the encoded lines. Each encoded line may be preceded by a
// negative skip word for unchanged lines and, for odd widths, a 0x8000-tagged word carrying the
// last pixel. Then come a packet count word and packets of skip byte, pair count and raw pairs.
// Only positive (copy) counts are ever written.
std::vector<uint8_t> EncodeWordDelta(const Image8& previous, const Image8& current) {
    const int w = current.width, h = current.height;
    const int pairs = w / 2;
    std::vector<uint8_t> out;
    PutU16(out, 0); // line count, set at the end
    int lines = 0, skipped = 0;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = &current.pixels[size_t(y) * size_t(w)];
        const uint8_t* old = &previous.pixels[size_t(y) * size_t(w)];
        // In an odd-width picture the last pixel belongs to no pair, so it is checked and sent
        // separately.
        const bool lastDiffers = (w & 1) && row[w - 1] != old[w - 1];
        bool pairDiffers = false;
        for (int p = 0; p < pairs && !pairDiffers; ++p)
            pairDiffers = row[2 * p] != old[2 * p] || row[2 * p + 1] != old[2 * p + 1];
        if (!pairDiffers && !lastDiffers) {
            ++skipped;
            continue;
        }
        // For example, 3 unchanged lines give the word 0xFFFD. Unchanged lines after the last
        // changed one are never written.
        if (skipped) PutU16(out, uint32_t(uint16_t(int16_t(-skipped))));
        skipped = 0;
        if (lastDiffers) PutU16(out, 0x8000u | row[w - 1]);
        const size_t countAt = out.size();
        PutU16(out, 0);
        int packets = 0, p = 0;
        while (true) {
            int next = p;
            while (next < pairs && row[2 * next] == old[2 * next] && row[2 * next + 1] == old[2 * next + 1])
                ++next;
            if (next >= pairs) break;
            // The skip byte counts pixels, so a gap of 128 pairs or more does not fit. Each filler
            // skips 127 pairs (254 pixels), copies the 128th pair and advances 128 pairs.
            while ((next - p) * 2 > 255) {
                // Skip 254 pixels and copy the unchanged pair there.
                out.push_back(254);
                out.push_back(1);
                out.push_back(row[2 * (p + 127)]);
                out.push_back(row[2 * (p + 127) + 1]);
                p += 128;
                ++packets;
            }
            int end = next;
            // Unlike the line delta, the segment stops at the first unchanged pair, and it is
            // capped at 127 pairs so the count stays a positive signed byte.
            while (end < pairs && end - next < 127 &&
                   (row[2 * end] != old[2 * end] || row[2 * end + 1] != old[2 * end + 1]))
                ++end;
            out.push_back(uint8_t((next - p) * 2));
            out.push_back(uint8_t(end - next));
            out.insert(out.end(), row + 2 * next, row + 2 * end);
            ++packets;
            p = end;
        }
        SetU16(out, countAt, uint32_t(packets));
        ++lines;
    }
    // When no line changed the result is empty, and the frame then gets no chunk.
    if (lines == 0) return {};
    SetU16(out, 0, uint32_t(lines));
    return out;
}

FlcWriter::FlcWriter(int width, int height, int msPerFrame)
    : width_(width), height_(height), msPerFrame_(msPerFrame) {}

// A frame is a 16-byte header (size back-filled, type, chunk count, 8 zero bytes) followed by
// chunks. Each chunk is its size (6 + payload padded to even), its type and its data. A 301-byte
// payload gets size 308 and one pad byte.
void FlcWriter::AppendFrame(uint16_t type, const std::vector<FlcChunkBytes>& chunks) {
    const size_t start = body_.size();
    PutU32(body_, 0);
    PutU16(body_, type);
    PutU16(body_, uint32_t(chunks.size()));
    body_.insert(body_.end(), 8, 0);
    for (const auto& chunk : chunks) {
        const size_t padded = chunk.data.size() + (chunk.data.size() & 1);
        PutU32(body_, uint32_t(6 + padded));
        PutU16(body_, chunk.type);
        body_.insert(body_.end(), chunk.data.begin(), chunk.data.end());
        if (chunk.data.size() & 1) body_.push_back(0);
    }
    SetU32(body_, start, uint32_t(body_.size() - start));
}

void FlcWriter::AddRawFrame(const std::vector<FlcChunkBytes>& chunks) {
    // Offsets are measured from the start of the file, including the 128-byte header that Finish
    // puts in front of body_. Prefix blocks added earlier are therefore counted.
    const uint32_t offset = uint32_t(128 + body_.size());
    // The header needs the offsets of the first two frames.
    if (frames_ == 0) frame1Offset_ = offset;
    if (frames_ == 1) frame2Offset_ = offset;
    AppendFrame(0xF1FA, chunks);
    ++frames_;
}

void FlcWriter::AddPrefix(uint16_t type, std::vector<uint8_t> payload) {
    const size_t start = body_.size();
    PutU32(body_, 0);
    PutU16(body_, type);
    body_.insert(body_.end(), payload.begin(), payload.end());
    // Blocks are padded to an even length, like chunks. The block is not counted in frames_.
    if (body_.size() & 1) body_.push_back(0);
    SetU32(body_, start, uint32_t(body_.size() - start));
}

std::vector<FlcChunkBytes> FlcWriter::DeltaChunks(const Image8& previous, const Image8& current,
                                                  bool useWordDelta) const {
    std::vector<FlcChunkBytes> chunks;
    if (previous.palette != current.palette) {
        // Players that draw into 16-bit frames do not recolour pixels already drawn, so a new
        // palette comes with the whole picture.
        chunks.push_back({4, EncodeColor256(current.palette)});
        chunks.push_back({15, EncodeByteRun(current)});
        return chunks;
    }
    auto delta = useWordDelta ? EncodeWordDelta(previous, current) : EncodeLineDelta(previous, current);
    // Chunk type 7 is the word delta and 12 the line delta. With no change, the frame is still
    // written, with zero chunks.
    if (!delta.empty()) chunks.push_back({uint16_t(useWordDelta ? 7 : 12), std::move(delta)});
    return chunks;
}

void FlcWriter::AddFrame(const Image8& image, bool useWordDelta) {
    // Only the new picture is checked against the writer's size. The first picture is then kept in
    // first_ for the ring frame.
    if (image.width != width_ || image.height != height_)
        throw std::runtime_error("FLC frame of the wrong size");
    if (!haveImage_) {
        AddRawFrame({{4, EncodeColor256(image.palette)}, {15, EncodeByteRun(image)}});
        first_ = image;
        haveImage_ = true;
    } else {
        AddRawFrame(DeltaChunks(last_, image, useWordDelta));
    }
    // Every later delta is taken against this copy.
    last_ = image;
}

std::vector<uint8_t> FlcWriter::Finish(bool ringFrame) {
    std::vector<uint8_t> ring;
    if (ringFrame && haveImage_) {
        const auto saved = body_.size();
        // The ring frame always uses line deltas. It is built in body_ and then cut back out, so
        // body_ and frames_ stay unchanged and the ring frame is not included in the header's
        // frame count.
        AppendFrame(0xF1FA, DeltaChunks(last_, first_, false));
        ring.assign(body_.begin() + ptrdiff_t(saved), body_.end());
        body_.resize(saved);
    }
    std::vector<uint8_t> out(128, 0);
    const uint32_t total = uint32_t(128 + body_.size() + ring.size());
    SetU32(out, 0, total);
    SetU16(out, 4, 0xAF12);
    SetU16(out, 6, uint32_t(frames_));
    SetU16(out, 8, uint32_t(width_));
    SetU16(out, 10, uint32_t(height_));
    SetU16(out, 12, 8); // bits per pixel
    SetU16(out, 14, 3); // flags: written completely
    SetU32(out, 16, uint32_t(msPerFrame_));
    SetU32(out, 80, frame1Offset_);
    // With a single frame, the second-frame offset points at the first frame. A recorded offset is
    // never 0, because it includes the 128-byte header.
    SetU32(out, 84, frame2Offset_ ? frame2Offset_ : frame1Offset_);
    out.insert(out.end(), body_.begin(), body_.end());
    out.insert(out.end(), ring.begin(), ring.end());
    return out;
}

} // namespace kov::writers
