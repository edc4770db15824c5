// The game's emblem: the hero's sword over a blue and gold shield, drawn at any size on a transparent
// background. Used for the desktop icons of an installed game.
#pragma once

#include "writers/Images.h"

namespace kov::art {

// The sizes an installed game offers its desktop (hicolor theme folders SIZExSIZE).
inline constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// A size x size picture; every shape is scaled from one 256-unit design, so small sizes stay the same
// picture, only softer.
writers::ImageRgba DrawEmblem(int size);

} // namespace kov::art
