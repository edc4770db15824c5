#include "writers/VspWriter.h"

#include "writers/ByteOut.h"

#include <cstddef>

namespace kov::writers {
void AppendVspFrame(std::vector<uint8_t>& out, const Image16& frame) {
    PutI32(out, frame.width);
    PutI32(out, frame.height);
    // Exactly width x height words, so a short pixel vector can never produce a file that lies.
    const size_t count = frame.width > 0 && frame.height > 0 ? size_t(frame.width) * size_t(frame.height) : 0;
    out.reserve(out.size() + count * 2);
    for (size_t i = 0; i < count; ++i) {
        const uint16_t p = i < frame.pixels.size() ? frame.pixels[i] : 0;
        out.push_back(uint8_t(p));
        out.push_back(uint8_t(p >> 8));
    }
}

std::vector<uint8_t> WriteVsp(const std::vector<Image16>& frames) {
    std::vector<uint8_t> out{'V', 'S', 'P', 0x10};
    for (const auto& frame : frames) AppendVspFrame(out, frame);
    return out;
}

} // namespace kov::writers
