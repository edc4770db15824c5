// The town's people as the people step paints them, for other steps that show them (the shop's portrait
// of its keeper).
#pragma once

#include "writers/Images.h"

#include <optional>
#include <string>

namespace kov::pipeline {

// The standing frame (24 x 32, word 0 transparent) of the person of that name; nothing for an unknown name.
std::optional<writers::Image16> PaintPersonStanding(const std::string& name);

} // namespace kov::pipeline
