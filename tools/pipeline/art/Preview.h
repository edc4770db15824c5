// Optional PNG previews of generated art: when KOVRANT_ART_PREVIEW names a folder, each picture the build
// makes is also written there as PNG, exactly as the game will show it (after palette reduction).
#pragma once

#include "writers/Images.h"

#include <string>

namespace kov::art {

void Preview(const std::string& name, const writers::Image8& image);
void Preview(const std::string& name, const writers::Image16& image);

} // namespace kov::art
