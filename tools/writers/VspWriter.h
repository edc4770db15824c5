// Writes VSP sprite sets: the magic "VSP" 0x10, then frames back to back (width, height, 565 pixels).
#pragma once

#include "writers/Images.h"

#include <cstdint>
#include <vector>

namespace kov::writers {

std::vector<uint8_t> WriteVsp(const std::vector<Image16>& frames);

// One frame record (header and pixels) without the file magic; tile sets embed frames this way.
void AppendVspFrame(std::vector<uint8_t>& out, const Image16& frame);

} // namespace kov::writers
